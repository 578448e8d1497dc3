/*
 * Builds the schedule queries as text from the given moment, without running them. The weekday
 * number selects the day, and duracao + hora gives a program's end, which is compared with the
 * clock or with the day's last second. The opening and the midnight condition are shared, so the
 * statements built on them stay alike.
 */
#include "schedulestatements.h"

#include "regional.h"
#include "strgeneralutils.h"

namespace {

// Ends in "and ", so a condition has to follow it directly.
const QString ScheduleOpening = QStringLiteral("select *,trim(hora) as horaini,hora,trim(duracao) as dur,"
                                               "trim(duracao + hora) as horafim from tv,canais where "
                                               "tv.canal = canais.canal and ");
// An end past the last second of the start's day.
const QString EndsAfterMidnight = QStringLiteral("(duracao + hora) > #23:59:59#");

} // namespace

QStringList TodayScheduleStatement(const QDateTime& now)
{
    const int d = WeekdayNumber(now.date());
    const QString& b = ScheduleOpening;
    const QString q = TimeLiteral(ClockText(now.time()));
    // At 17:59 the result is a single line. From 18:00 it is three: today's query, the Union and
    // tomorrow's query. On a Saturday (7) the last one asks for weekday 1.
    if (now.time().hour() < 18)
        return {b + QStringLiteral("(duracao+hora) >= ") + q + QStringLiteral(" and diasemana = ") +
                QString::number(d) + QStringLiteral(" order by diasemana,hora")};
    return {b + QStringLiteral("(duracao + hora) >= ") + q + QStringLiteral(" and diasemana = ") +
                QString::number(d) + QStringLiteral(" order by diasemana,hora"),
            QStringLiteral("Union"),
            b + QStringLiteral("hora <= #6:00#") + QStringLiteral(" and diasemana = ") +
                QString::number(NextWeekday(d)) + QStringLiteral(" order by diasemana,hora")};
}

// On a Sunday (1) this asks for weekday 7, Saturday's programs.
QString OvernightStatement(const QDateTime& now)
{
    return ScheduleOpening + EndsAfterMidnight + QStringLiteral(" and diasemana = ") +
           QString::number(PreviousWeekday(WeekdayNumber(now.date()))) +
           QStringLiteral(" order by diasemana,hora");
}

QString OnAirStatement(const QDateTime& now)
{
    // Both halves of the Union start with this text, because a Union needs the same number of
    // columns on each side.
    const QString opening =
        QStringLiteral("select duracao,hora,diasemana,programa,trim(hora) as horaini,"
                       "trim(duracao) as dur,trim(duracao + hora) as horafim from tv where ");
    const int d = WeekdayNumber(now.date());
    return opening + QStringLiteral("(duracao + hora) >=") + TimeLiteral(ClockText(now.time())) +
           QStringLiteral(" and diasemana=") + QString::number(d) + QStringLiteral("\nUnion\n") + opening +
           EndsAfterMidnight + QStringLiteral(" and diasemana=") + QString::number(PreviousWeekday(d)) +
           QStringLiteral(" order by diasemana,hora");
}
