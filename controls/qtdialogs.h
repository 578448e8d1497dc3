#pragma once

#include "dialogs.h"

#include <QStringList>

#include <memory>

class QInputDialog;
class QWidget;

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

// The input box QtDialogs shows: a caption, a prompt and a text field, wide enough for the caption to fit in
// the title bar beside its buttons (a short prompt would otherwise make a box narrower than its caption).
std::unique_ptr<QInputDialog> MakeInputDialog(QWidget* parent, const QString& caption, const QString& prompt,
                                              const QString& initial);

// How wide a window must be for the window manager to show the caption whole, beside the icon and the three
// buttons of the title bar (drawn in the bold application font, by guess: the title bar is not ours).
int TitleBarWidth(const QString& caption);
