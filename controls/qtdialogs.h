#pragma once

#include "dialogs.h"

#include <QStringList>

// The real message boxes and input box, parented to the window that is active when they are shown.
//
// A box runs its own event loop, so timers go on firing while it is open: a failure that repeats meanwhile
// (a refresh meeting the same lock as the OK whose error is on screen) would stack a second box with the
// same text. A notice whose text is already on screen is not shown again.
class QtDialogs final : public Dialogs
{
public:
    void message(const QString& text, const QString& caption, Icon icon) override;
    bool confirm(const QString& text, const QString& caption, Icon icon) override;
    std::optional<QString> inputBox(const QString& caption, const QString& prompt,
                                    const QString& initial) override;

private:
    QStringList m_messagesOnScreen;
};
