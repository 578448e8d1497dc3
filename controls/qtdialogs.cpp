#include "qtdialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

namespace {

QMessageBox::Icon BoxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Runs a box with OK (Enter) and, when asked for, Cancel (Escape); true when OK was chosen.
bool RunBox(const QString& text, const QString& caption, Dialogs::Icon icon, bool withCancel)
{
    const QMessageBox::StandardButtons buttons =
        withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::StandardButtons(QMessageBox::Ok);
    QMessageBox box(BoxIcon(icon), caption, text, buttons, QApplication::activeWindow());
    // Texts carry names and page content; never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Ok);
}

} // namespace

void QtDialogs::message(const QString& text, const QString& caption, Icon icon)
{
    if (m_messagesOnScreen.contains(text))
        return;
    m_messagesOnScreen.append(text);
    const auto closed = qScopeGuard([this] { m_messagesOnScreen.removeLast(); });
    RunBox(text, caption, icon, false);
}

bool QtDialogs::confirm(const QString& text, const QString& caption, Icon icon)
{
    return RunBox(text, caption, icon, true);
}

std::optional<QString> QtDialogs::inputBox(const QString& caption, const QString& prompt,
                                           const QString& initial)
{
    bool ok = false;
    const QString value =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}
