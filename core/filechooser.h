#pragma once

#include <QString>

// The program's file dialogs, handed to every window so tests can answer them from a script.
class FileChooser
{
public:
    virtual ~FileChooser() = default;

    // An existing file to read; empty when the user cancelled. filter is in Qt's form ("Guias (*.xml)").
    virtual QString openFileName(const QString& caption, const QString& folder, const QString& filter) = 0;

    // Where to write a file, starting at suggestedPath; empty when the user cancelled.
    virtual QString saveFileName(const QString& caption, const QString& suggestedPath,
                                 const QString& filter) = 0;
};

// For unattended runs (benchmarks, the screenshot tool): every dialog is cancelled.
class NoFileChooser final : public FileChooser
{
public:
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
};
