#include "maskedtimeedit.h"

namespace {

// Qt's mask letters: '0' an optional digit, '9' a required one; '_' shows an unfilled position.
const QString kTimeMask = QStringLiteral("09:99:99;_");
constexpr QChar kBlank = u'_';
constexpr QChar kSpace = u' ';

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

MaskedTimeEdit::MaskedTimeEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(kTimeMask);
}

QString MaskedTimeEdit::text() const
{
    QString shown = displayText();
    shown.replace(kBlank, kSpace);
    return shown;
}

void MaskedTimeEdit::setText(const QString& text)
{
    // Qt skips a space where the mask wants a digit, which would shift the digits after it.
    QString masked = text;
    masked.replace(kSpace, kBlank);
    QLineEdit::setText(masked);
}

std::optional<QString> MaskedTimeEdit::validTime() const
{
    return ValidTime(text());
}

std::optional<QString> MaskedTimeEdit::ValidTime(const QString& text)
{
    if (text.size() != 8 || text[2] != u':' || text[5] != u':')
        return std::nullopt;
    QString time = text;
    if (time[0] == kSpace)
        time[0] = u'0';
    for (int i : {0, 1, 3, 4, 6, 7}) {
        if (!IsDigit(time[i]))
            return std::nullopt;
    }
    const int hours = time.mid(0, 2).toInt();
    const int minutes = time.mid(3, 2).toInt();
    const int seconds = time.mid(6, 2).toInt();
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    return time;
}
