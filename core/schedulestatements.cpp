#include "schedulestatements.h"

#include "regional.h"
#include "strgeneralutils.h"

QStringList TodayScheduleStatement(const QDateTime& now)
{
    const int d = WeekdayNumber(now.date());
    const QString b = QStringLiteral("select *,trim(hora) as horaini,hora,trim(duracao) as dur,"
                                     "trim(duracao + hora) as horafim from tv,canais where "
                                     "tv.canal = canais.canal and ");
    const QString q = QuotedWith(ClockText(now.time()), QStringLiteral("#"));
    if (now.time().hour() < 18)
        return {b + QStringLiteral("(duracao+hora) >= ") + q + QStringLiteral(" and diasemana = ") +
                QString::number(d) + QStringLiteral(" order by diasemana,hora")};
    return {b + QStringLiteral("(duracao + hora) >= ") + q + QStringLiteral(" and diasemana = ") +
                QString::number(d) + QStringLiteral(" order by diasemana,hora"),
            QStringLiteral("Union"),
            b + QStringLiteral("hora <= #6:00#") + QStringLiteral(" and diasemana = ") +
                QString::number(NextWeekday(d)) + QStringLiteral(" order by diasemana,hora")};
}

QString OnAirStatement(const QDateTime& now)
{
    return QStringLiteral("select duracao,hora,diasemana,programa,trim(hora) as horaini,"
                          "trim(duracao) as dur,trim(duracao + hora) as horafim from tv "
                          "where (duracao + hora) >=") +
           QuotedWith(ClockText(now.time()), QStringLiteral("#")) + QStringLiteral(" and diasemana=") +
           QString::number(WeekdayNumber(now.date())) + QStringLiteral(" order by diasemana,hora");
}
