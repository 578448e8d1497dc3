#include "xmltvtime.h"

#include "xmltvzones.h"

#include <optional>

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

qsizetype LeadingDigits(QStringView text)
{
    qsizetype count = 0;
    while (count < text.size() && text[count] >= u'0' && text[count] <= u'9')
        ++count;
    return count;
}

// The offset in seconds of what follows the digits: nothing (UTC), "+HHMM"/"-HHMM", or a zone name.
std::optional<int> ZoneOffsetSeconds(QStringView zone)
{
    if (zone.isEmpty())
        return 0;
    if (zone[0] != u'+' && zone[0] != u'-')
        return XmltvZoneOffsetSeconds(zone);
    if (zone.size() != 5)
        return std::nullopt;
    const int hours = Digits(zone, 1, 2);
    const int minutes = Digits(zone, 3, 2);
    if (hours < 0 || minutes < 0 || hours > 14 || minutes > 59)
        return std::nullopt;
    return (hours * 60 + minutes) * 60 * (zone[0] == u'-' ? -1 : 1);
}

} // namespace

// Read by hand rather than with a regular expression: a large guide has hundreds of thousands of times.
QDateTime ParseXmltvTime(const QString& text)
{
    const QStringView t = QStringView(text).trimmed();
    const qsizetype digits = LeadingDigits(t);
    if (digits != 8 && digits != 10 && digits != 12 && digits != 14)
        return {};
    const int year = Digits(t, 0, 4);
    const int month = Digits(t, 4, 2);
    const int day = Digits(t, 6, 2);
    const int hour = digits >= 10 ? Digits(t, 8, 2) : 0;
    const int minute = digits >= 12 ? Digits(t, 10, 2) : 0;
    const int second = digits == 14 ? Digits(t, 12, 2) : 0;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return {};

    const std::optional<int> offset = ZoneOffsetSeconds(t.mid(digits).trimmed());
    if (!offset)
        return {};
    if (*offset == 0)
        return QDateTime(date, time, Qt::UTC);
    return QDateTime(date, time, Qt::OffsetFromUTC, *offset);
}
