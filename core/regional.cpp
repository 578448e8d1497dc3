/*
 * Turns dates and times into fixed text, weekday numbers and whole minutes.
 */
#include "regional.h"

QString ClockText(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString DateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

int WeekdayNumber(const QDate& date)
{
    // Sunday gives 7 % 7 + 1 = 1 and Saturday 6 % 7 + 1 = 7.
    return date.dayOfWeek() % 7 + 1; // Qt counts Monday = 1 ... Sunday = 7
}

int NextWeekday(int weekday)
{
    return weekday == 7 ? 1 : weekday + 1;
}

int PreviousWeekday(int weekday)
{
    return weekday == 1 ? 7 : weekday - 1;
}

QDateTime StartOfMinute(const QDateTime& moment)
{
    const QTime t = moment.time();
    return QDateTime(moment.date(), QTime(t.hour(), t.minute()));
}
