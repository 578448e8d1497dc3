#pragma once

#include "filechooser.h"

#include <QList>
#include <QString>

// File dialogs that answer with what the test set, and record what they were asked.
class ScriptedFileChooser final : public FileChooser
{
public:
    struct Asked
    {
        QString caption;
        QString path; // the folder or suggested file the dialog would start at
        QString filter;
    };

    QString answer; // the chosen file; empty is a cancel
    QList<Asked> asked;

    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override
    {
        asked.append({caption, folder, filter});
        return answer;
    }
    QString saveFileName(const QString& caption, const QString& suggestedPath, const QString& filter) override
    {
        asked.append({caption, suggestedPath, filter});
        return answer;
    }
};
