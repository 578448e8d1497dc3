#include "xmltvtime.h"

namespace {

// The value of count digits from position at, or -1 when one of them is no digit.
int Digits(QStringView text, qsizetype at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[at + i];
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

// Read by hand rather than with a regular expression: a large guide has hundreds of thousands of times.
QDateTime ParseXmltvTime(const QString& text)
{
    const QStringView t = QStringView(text).trimmed();
    // Up to the minutes the digits are required; the seconds are optional.
    if (t.size() < 12)
        return {};
    qsizetype digits = 12;
    while (digits < t.size() && digits < 14 && t[digits].isDigit())
        ++digits;
    if (digits == 13)
        return {};
    const int year = Digits(t, 0, 4);
    const int month = Digits(t, 4, 2);
    const int day = Digits(t, 6, 2);
    const int hour = Digits(t, 8, 2);
    const int minute = Digits(t, 10, 2);
    const int second = digits == 14 ? Digits(t, 12, 2) : 0;
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return {};
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return {};

    QStringView rest = t.mid(digits).trimmed();
    if (rest.isEmpty())
        return QDateTime(date, time, Qt::UTC);
    if (rest.size() != 5 || (rest[0] != u'+' && rest[0] != u'-'))
        return {};
    const int offsetHours = Digits(rest, 1, 2);
    const int offsetMinutes = Digits(rest, 3, 2);
    if (offsetHours < 0 || offsetMinutes < 0 || offsetHours > 14 || offsetMinutes > 59)
        return {};
    const int offset = (offsetHours * 60 + offsetMinutes) * 60 * (rest[0] == u'-' ? -1 : 1);
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}
