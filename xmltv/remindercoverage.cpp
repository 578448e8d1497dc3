/*
 * Reduces weekly slots and one-off reminders to minute numbers grouped by channel, so that
 * checking an airing is a hash lookup and a search of one short list. The constructor builds those
 * lists once; covering then turns an airing's start into the same units and combines the matches
 * as bits, which ReminderKindsText words for display. Title rules stay a list and are tried in
 * turn.
 */
#include "remindercoverage.h"

#include "guidetitle.h"
#include "xmltvguide.h"

#include <QDateTime>
#include <QStringList>

namespace {

// Weekday 1 = Sunday ... 7 = Saturday, as the schedule counts them, and the minute of the day.
int WeeklyMinute(const QDateTime& local)
{
    // Qt counts Monday as 1 and Sunday as 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 6 + 1 = 7.
    // Sunday 20:30 then becomes 1440 + 1230 = 2670.
    const int weekday = local.date().dayOfWeek() % 7 + 1;
    return weekday * 1440 + local.time().hour() * 60 + local.time().minute();
}

} // namespace

ReminderCoverage::ReminderCoverage(const QVector<WeeklySlot>& weeklySlots, QList<TitleRule> rules,
                                   const QList<OneOffReminder>& oneOffs, const QTimeZone& zone)
    : m_zone(zone), m_rules(std::move(rules))
{
    // Must use the same formula as WeeklyMinute, or no weekly slot would match.
    for (const WeeklySlot& slot : weeklySlots)
        m_weeklyMinutes[slot.channel].append(slot.weekday * 1440 + slot.start.hour() * 60 +
                                             slot.start.minute());
    for (const OneOffReminder& reminder : oneOffs)
        m_oneOffMinutes[reminder.channel].append(reminder.start.toMSecsSinceEpoch() / 60000);
}

int ReminderCoverage::covering(const XmltvProgramme& programme, qint64 startMs, const QString& canal) const
{
    if (canal.isEmpty())
        return NoReminder;
    int kinds = NoReminder;
    const auto weekly = m_weeklyMinutes.constFind(canal);
    if (weekly != m_weeklyMinutes.constEnd() &&
        weekly->contains(WeeklyMinute(QDateTime::fromMSecsSinceEpoch(startMs, m_zone))))
        kinds |= WeeklyReminder;
    // Both sides are divided down to whole minutes, so differing seconds don't prevent a match.
    const auto oneOff = m_oneOffMinutes.constFind(canal);
    if (oneOff != m_oneOffMinutes.constEnd() && oneOff->contains(startMs / 60000))
        kinds |= OneOffReminderKind;
    for (const TitleRule& rule : m_rules) {
        if (RuleCovers(rule, programme, canal)) {
            kinds |= RuleReminder;
            break;
        }
    }
    return kinds;
}

bool ReminderCoverage::hasRule(const TitleRule& rule) const
{
    // Titles are compared by their reduced keys; the wanted one is computed once, before the loop.
    const QString key = GuideTitleKey(rule.title);
    for (const TitleRule& kept : m_rules) {
        if (kept.channel == rule.channel && kept.prefix == rule.prefix && kept.newOnly == rule.newOnly &&
            GuideTitleKey(kept.title) == key)
            return true;
    }
    return false;
}

QString ReminderKindsText(int kinds)
{
    // The order is fixed by these tests: kinds 5 (1 + 4) gives "semanal, avulso".
    QStringList words;
    if (kinds & WeeklyReminder)
        words << QStringLiteral("semanal");
    if (kinds & RuleReminder)
        words << QStringLiteral("regra");
    if (kinds & OneOffReminderKind)
        words << QStringLiteral("avulso");
    return words.join(QStringLiteral(", "));
}
