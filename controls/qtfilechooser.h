#pragma once

#include "filechooser.h"

// The desktop's file dialogs, over the window that is active when they are shown.
class QtFileChooser final : public FileChooser
{
public:
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& suggestedPath,
                         const QString& filter) override;
};
