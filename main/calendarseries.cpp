#include "calendarseries.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <tuple>

namespace {

QDate FirstOnWeekday(const QDate& from, int weekday)
{
    const int qtDay = weekday == 1 ? 7 : weekday - 1; // Qt counts Monday = 1 ... Sunday = 7
    return from.addDays((qtDay - from.dayOfWeek() + 7) % 7);
}

// ordinal: which airing of the program on that channel and weekday it is, counted in time order, so that a
// program shown twice a day has two series.
QByteArray SeriesUid(const WeeklySlot& slot, int ordinal)
{
    const QString key =
        QStringList{QString::number(slot.weekday), slot.program, slot.channel, QString::number(ordinal)}.join(
            u'\x1f');
    return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex() + "@zelinto";
}

// A single airing is named by its moment as well, so each date is an event of its own.
QByteArray SingleUid(const DatedAiring& airing)
{
    const QString key = QStringList{QStringLiteral("single"),
                                    airing.date.toString(Qt::ISODate),
                                    airing.slot.start.toString(u"HH:mm:ss"),
                                    airing.slot.program,
                                    airing.slot.channel,
                                    airing.key}
                            .join(u'\x1f');
    return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex() + "@zelinto";
}

int WeekdayOf(const QDate& date)
{
    return date.dayOfWeek() % 7 + 1; // Sunday = 1
}

QVector<WeeklySlot> DistinctUsableSlots(const QVector<WeeklySlot>& weeklySlots)
{
    QVector<WeeklySlot> usable;
    QSet<QString> seen;
    for (const WeeklySlot& slot : weeklySlots) {
        if (slot.weekday < 1 || slot.weekday > 7 || !slot.start.isValid())
            continue; // no weekly rule can be said for it
        const QString key = QStringList{QString::number(slot.weekday), slot.start.toString(u"HH:mm:ss"),
                                        QString::number(slot.durationSecs), slot.program, slot.channel}
                                .join(u'\x1f');
        if (seen.contains(key))
            continue;
        seen.insert(key);
        usable.append(slot);
    }
    return usable;
}

// Entry i: the ordinal of weeklySlots[i] among the slots of its program, channel and weekday.
QVector<int> DailyOrdinals(const QVector<WeeklySlot>& weeklySlots)
{
    const auto day = [](const WeeklySlot& s) { return std::tie(s.weekday, s.program, s.channel); };
    QVector<int> order(weeklySlots.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const WeeklySlot& x = weeklySlots[a];
        const WeeklySlot& y = weeklySlots[b];
        return std::tie(x.weekday, x.program, x.channel, x.start, x.durationSecs) <
               std::tie(y.weekday, y.program, y.channel, y.start, y.durationSecs);
    });
    QVector<int> ordinals(weeklySlots.size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        const bool sameDay = i > 0 && day(weeklySlots[order[i]]) == day(weeklySlots[order[i - 1]]);
        ordinals[order[i]] = sameDay ? ordinals[order[i - 1]] + 1 : 1;
    }
    return ordinals;
}

} // namespace

CalendarPlan PlanCalendar(const CalendarSources& sources, const QVector<CalendarSeries>& remembered,
                          const QDate& today, const QVector<int>& alarmLeads)
{
    QHash<QByteArray, CalendarSeries> before;
    for (const CalendarSeries& series : remembered)
        before.insert(series.uid, series);

    CalendarPlan plan;
    // A series known before keeps its first day, and its SEQUENCE rises when what a calendar shows of it
    // changed; one that was cancelled comes back with a SEQUENCE above the cancellation's.
    const auto add = [&](CalendarSeries series) {
        const auto known = before.constFind(series.uid);
        if (known != before.constEnd()) {
            if (known->cancelled) {
                series.sequence = known->sequence + 1;
            } else {
                const bool changed = known->slot.start != series.slot.start ||
                                     known->slot.durationSecs != series.slot.durationSecs ||
                                     known->alarmLeads != series.alarmLeads;
                if (!series.single)
                    series.firstDay = known->firstDay;
                series.sequence = known->sequence + (changed ? 1 : 0);
            }
            before.remove(series.uid);
        }
        plan.events.append(series);
        plan.remembered.append(series);
    };

    const QVector<WeeklySlot> usable = DistinctUsableSlots(sources.weekly);
    const QVector<int> ordinals = DailyOrdinals(usable);
    for (qsizetype i = 0; i < usable.size(); ++i) {
        const WeeklySlot& slot = usable[i];
        add(CalendarSeries{SeriesUid(slot, ordinals[i]), slot, FirstOnWeekday(today, slot.weekday), 0, false,
                           false, alarmLeads});
    }
    QSet<QByteArray> singles;
    for (const DatedAiring& airing : sources.single) {
        if (!airing.date.isValid() || !airing.slot.start.isValid())
            continue;
        CalendarSeries series{SingleUid(airing), airing.slot, airing.date, 0, false, true, alarmLeads};
        series.slot.weekday = WeekdayOf(airing.date);
        if (singles.contains(series.uid))
            continue; // the same airing twice
        singles.insert(series.uid);
        add(series);
    }

    for (const CalendarSeries& series : remembered) {
        if (!before.contains(series.uid))
            continue; // exported again above
        if (series.cancelled) {
            plan.remembered.append(series);
            continue;
        }
        if (series.single && series.firstDay < today) {
            plan.expired.append(series); // it aired: the calendar keeps it as it was
            continue;
        }
        CalendarSeries cancellation = series;
        cancellation.cancelled = true;
        ++cancellation.sequence;
        plan.events.append(cancellation);
        plan.remembered.append(cancellation);
    }
    return plan;
}
