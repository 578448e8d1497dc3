#include "datetime.h"

#include <QDate>

namespace {

constexpr qint64 secondsPerDay = 86400;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

// "HH:MM:SS" of a second within a day.
QString clockText(qint64 ofDay)
{
    const int fields[] = {int(ofDay / 3600), int(ofDay / 60 % 60), int(ofDay % 60)};
    QString text(8, QLatin1Char(':'));
    for (int i = 0; i < 3; ++i) {
        text[3 * i] = QLatin1Char(char('0' + fields[i] / 10));
        text[3 * i + 1] = QLatin1Char(char('0' + fields[i] % 10));
    }
    return text;
}

// Reads exactly `count` ASCII digits at `pos`; -1 when any of them is not a digit.
int digitsAt(const QString& text, int pos, int count)
{
    if (pos < 0 || pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = pos; i < pos + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "H:MM", "HH:MM", "H:MM:SS" or "HH:MM:SS" as seconds of a day.
std::optional<qint64> parseClock(const QString& text)
{
    const int firstColon = text.indexOf(QLatin1Char(':'));
    if (firstColon != 1 && firstColon != 2)
        return std::nullopt;
    const int hours = digitsAt(text, 0, firstColon);
    const int minutes = digitsAt(text, firstColon + 1, 2);
    int seconds = 0;
    const int afterMinutes = firstColon + 3;
    if (text.size() == afterMinutes + 3 && text.at(afterMinutes) == QLatin1Char(':'))
        seconds = digitsAt(text, afterMinutes + 1, 2);
    else if (text.size() != afterMinutes)
        return std::nullopt;
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    return hours * 3600 + minutes * 60 + seconds;
}

// "dd/MM/yyyy HH:MM:SS" as seconds since the epoch.
std::optional<qint64> parseDateAndClock(const QString& text)
{
    if (text.size() != 19 || text.at(2) != QLatin1Char('/') || text.at(5) != QLatin1Char('/') ||
        text.at(10) != QLatin1Char(' ') || text.at(13) != QLatin1Char(':'))
        return std::nullopt;
    const QDate date(digitsAt(text, 6, 4), digitsAt(text, 3, 2), digitsAt(text, 0, 2));
    const std::optional<qint64> clock = parseClock(text.mid(11));
    if (!date.isValid() || !clock)
        return std::nullopt;
    return epoch().daysTo(date) * secondsPerDay + *clock;
}

} // namespace

QString JetDateTimeText(qint64 seconds)
{
    // Floor division, so a value before the epoch still has its time of day counted forward from midnight.
    qint64 days = seconds / secondsPerDay;
    qint64 ofDay = seconds % secondsPerDay;
    if (ofDay < 0) {
        ofDay += secondsPerDay;
        --days;
    }
    const QString clock = clockText(ofDay);
    if (days == 0)
        return clock;
    return epoch().addDays(days).toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + clock;
}

std::optional<qint64> ParseJetDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() > 8)
        return parseDateAndClock(trimmed);
    return parseClock(trimmed);
}
