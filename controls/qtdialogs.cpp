#include "qtdialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>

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
    const std::unique_ptr<QInputDialog> dialog =
        MakeInputDialog(QApplication::activeWindow(), caption, prompt, initial);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->textValue();
}

std::unique_ptr<QInputDialog> MakeInputDialog(QWidget* parent, const QString& caption, const QString& prompt,
                                              const QString& initial)
{
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setWindowTitle(caption);
    dialog->setLabelText(prompt);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextEchoMode(QLineEdit::Normal);
    dialog->setTextValue(initial);
    // The box's layout fixes its width from its contents: the text field is made as wide as the caption
    // needs.
    if (auto* field = dialog->findChild<QLineEdit*>()) {
        const int margins = dialog->style()->pixelMetric(QStyle::PM_LayoutLeftMargin) +
                            dialog->style()->pixelMetric(QStyle::PM_LayoutRightMargin);
        field->setMinimumWidth(TitleBarWidth(caption) - margins);
    }
    return dialog;
}

int TitleBarWidth(const QString& caption)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    // An icon and three buttons, each about a line and a half wide, and a line's worth of margins.
    constexpr int kTitleBarButtons = 4;
    return metrics.horizontalAdvance(caption) + kTitleBarButtons * metrics.height() * 3 / 2 +
           metrics.height();
}
