#pragma once

#include "dialogs.h"

// The real message boxes and input box, parented to the window that is active when they are shown.
class QtDialogs final : public Dialogs
{
public:
    void message(const QString& text, const QString& caption, Icon icon) override;
    bool confirm(const QString& text, const QString& caption, Icon icon) override;
    std::optional<QString> inputBox(const QString& caption, const QString& prompt, const QString& initial) override;
};
