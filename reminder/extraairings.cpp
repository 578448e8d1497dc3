/*
 * Merges the one-off reminders and the airings found by rules into one list sorted by start, and
 * answers from it what is on the air, coming up or missed. Only refresh reads the database; the
 * queries see the list as it last left it. Several of them stop at the first airing that starts
 * too late, so they depend on that order. The pointers they return lead into the list and do not
 * survive a refresh that reads it anew.
 */
#include "extraairings.h"

#include "advancewarning.h"
#include "missedairings.h"
#include "oneoffreminders.h"
#include "plainsqlite.h"
#include "regional.h"
#include "ruleairings.h"

#include <sqlite3.h>

#include <algorithm>

using namespace PlainSqlite;

namespace {

QHash<QString, QString> ChannelNumbers(sqlite3* db)
{
    Statement statement = Prepare(db, "select canal, numero from canais");
    QHash<QString, QString> numbers;
    ForEachRow(db, statement.get(), [&numbers](sqlite3_stmt* row) {
        // If a channel name occurs in several rows, the first row's number stays.
        if (!numbers.contains(ColumnText(row, 0)))
            numbers.insert(ColumnText(row, 0), ColumnText(row, 1));
    });
    return numbers;
}

// Rounds down for times before 1970 too, where plain division would round towards zero: -1 gives
// minute -1, not 0, and -61 gives -2.
qint64 MinuteOf(qint64 secs)
{
    return secs >= 0 ? secs / 60 : -((-secs + 59) / 60);
}

} // namespace

QString ExtraAiring::originText() const
{
    return origin == Origin::OneOff ? QStringLiteral("avulso") : QStringLiteral("do guia");
}

ScheduledAiring ExtraAiring::scheduled() const
{
    // The order must follow the fields of ScheduledAiring. Title, channel and speech are all
    // strings, so a swap would still compile.
    return {start.time(), title, channel, speech, WeekdayNumber(start.date()), start.date()};
}

// Must run after start and durationSecs are set and again if either changes: sorting and most
// queries compare these seconds, not the QDateTime.
void ExtraAiring::settle()
{
    startSecs = start.toSecsSinceEpoch();
    endSecs = startSecs + durationSecs;
}

bool SameAiring(const QString& channel, const QDateTime& start, const QString& otherChannel,
                const QDateTime& otherStart)
{
    // The title plays no part, and seconds are ignored: 20:00:00 and 20:00:40 on one channel are
    // the same airing.
    return channel == otherChannel && StartOfMinute(start) == StartOfMinute(otherStart);
}

ExtraAirings::ExtraAirings(Connection& connection) : m_connection(connection) {}

void ExtraAirings::refresh()
{
    // Taken before the reads, so a change made while they run differs from the stored stamp and
    // leads to another read next time.
    const Connection::ChangeStamp stamp = m_connection.changeStamp();
    if (m_read && stamp == m_stamp)
        return;
    m_read = false; // a failed read is tried again on the next refresh
    const QHash<QString, QString> numbers = ChannelNumbers(m_connection.handle());
    QVector<ExtraAiring> airings;
    for (const OneOffReminder& reminder : OneOffReminders(m_connection).all()) {
        ExtraAiring airing;
        airing.origin = ExtraAiring::Origin::OneOff;
        airing.sourceId = reminder.id;
        airing.start = reminder.start;
        airing.durationSecs = reminder.durationSecs;
        airing.channel = reminder.channel;
        airing.title = reminder.title;
        // A blank spoken form falls back to the title.
        airing.speech = reminder.speechForm.trimmed().isEmpty() ? reminder.title : reminder.speechForm;
        airing.guideChannelId = reminder.guideChannelId;
        airings.append(airing);
    }
    // Fixes the end of the one-offs before rule airings join the list. A one-off wins over a rule
    // airing of the same channel and minute, while rule airings are not compared with each other.
    const qsizetype oneOffs = airings.size();
    for (ExtraAiring& airing : RuleAiringStore(m_connection).load()) {
        const bool covered =
            std::any_of(airings.cbegin(), airings.cbegin() + oneOffs, [&](const auto& other) {
                return SameAiring(airing.channel, airing.start, other.channel, other.start);
            });
        if (!covered)
            airings.append(std::move(airing));
    }
    for (ExtraAiring& airing : airings) {
        // A channel with no row in the table gets an empty number.
        airing.number = numbers.value(airing.channel);
        airing.settle();
    }
    // Needs the seconds that settle has just filled in. Being stable, it leaves a one-off ahead of
    // a rule airing that starts in the same second.
    std::stable_sort(airings.begin(), airings.end(),
                     [](const ExtraAiring& a, const ExtraAiring& b) { return a.startSecs < b.startSecs; });
    // Members are replaced only once everything has been read, so a read that throws leaves the
    // previous list and generation in place.
    m_airings = std::move(airings);
    m_stamp = stamp;
    m_read = true;
    ++m_generation;
}

QVector<const ExtraAiring*> ExtraAirings::onAirAt(const QDateTime& now) const
{
    const qint64 minute = MinuteOf(now.toSecsSinceEpoch());
    QVector<const ExtraAiring*> onAir;
    for (const ExtraAiring& airing : m_airings) {
        if (MinuteOf(airing.startSecs) > minute)
            break; // by start: the rest begin later still
        // The end minute still counts: an airing that ends at 20:30:00 is on the air until
        // 20:30:59, in step with offAirSecs.
        if (MinuteOf(airing.endSecs) >= minute)
            onAir.append(&airing);
    }
    return onAir;
}

QVector<const ExtraAiring*> ExtraAirings::todayAt(const QDateTime& now) const
{
    // From 18:00 on, "today" reaches to 06:00 tomorrow; before that it ends at midnight. An airing
    // that starts exactly at the limit is left out.
    const QDateTime until = now.time().hour() >= 18 ? QDateTime(now.date().addDays(1), QTime(6, 0))
                                                    : now.date().addDays(1).startOfDay();
    const qint64 nowSecs = now.toSecsSinceEpoch();
    const qint64 untilSecs = until.toSecsSinceEpoch();
    QVector<const ExtraAiring*> today;
    for (const ExtraAiring& airing : m_airings) {
        if (airing.startSecs >= untilSecs)
            break;
        if (airing.endSecs >= nowSecs)
            today.append(&airing);
    }
    return today;
}

const ExtraAiring* ExtraAirings::nextAfter(const QDateTime& now) const
{
    const qint64 minute = MinuteOf(now.toSecsSinceEpoch());
    for (const ExtraAiring& airing : m_airings) {
        // An airing that starts within the current minute counts as begun, so it is not the next
        // one.
        if (MinuteOf(airing.startSecs) > minute)
            return &airing;
    }
    return nullptr;
}

QVector<const ExtraAiring*> ExtraAirings::startingWithin(const QDateTime& now, qint64 within) const
{
    // The lower bound is cut to the minute, the upper is not: at 20:00:30 with 600 seconds, starts
    // from 20:00:00 to 20:10:30 are included.
    const qint64 from = MinuteOf(now.toSecsSinceEpoch()) * 60;
    const qint64 to = now.toSecsSinceEpoch() + within;
    QVector<const ExtraAiring*> starting;
    for (const ExtraAiring& airing : m_airings) {
        if (airing.startSecs > to)
            break;
        if (airing.startSecs >= from)
            starting.append(&airing);
    }
    return starting;
}

QVector<MissedAiring> ExtraAirings::missedBetween(const QDateTime& from, const QDateTime& to,
                                                  const QVector<MissedAiring>& besides) const
{
    const QDateTime watchedUntil = StartOfMinute(from);
    const QDateTime oldest = to.date().addDays(-MissedAiringsList::KeptDays).startOfDay();
    QVector<MissedAiring> missed;
    for (const ExtraAiring& airing : m_airings) {
        if (airing.start < oldest)
            continue;
        const QDateTime ends = airing.end();
        // Missed means started after the minute of from and over before to. With from at 20:00:30,
        // a 20:00 airing counts as seen and a 20:01 one can be missed; one still running at to is
        // left out.
        if (StartOfMinute(airing.start) <= watchedUntil || ends >= to)
            continue;
        // Airings the caller already has in besides are not listed twice.
        const bool listed = std::any_of(besides.cbegin(), besides.cend(), [&](const MissedAiring& other) {
            return SameAiring(other.channel, other.start, airing.channel, airing.start);
        });
        if (!listed)
            missed.append({airing.start, ends, airing.title, airing.channel, airing.number});
    }
    return missed;
}

qint64 ExtraAirings::offAirSecs(const ExtraAiring& airing)
{
    // The first second after the end minute: ends of 20:30:00 and 20:30:45 both give 20:31:00.
    return MinuteOf(airing.endSecs) * 60 + 60;
}
