/*
 * Turns a programme guide into reminders: it picks the airings that title rules cover, keeps them
 * in SQLite between runs, and looks up where one-off reminders now stand in a newer guide.
 * RuleAiringsInGuide and FollowOneOffs only read the guide in memory and return their findings.
 * RuleAiringStore holds a list of airings as a whole: replace rewrites the table, load reads it
 * back, and keepOnlyRules goes through both. Both walks over the guide use the same mapping from
 * guide channel to registered channel, match titles by their GuideTitleKey, and give starts in
 * local time.
 */
#include "ruleairings.h"

#include "connection.h"
#include "errors.h"
#include "guidetitle.h"
#include "plainsqlite.h"
#include "regional.h"
#include "xmltvguide.h"

#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace PlainSqlite;

namespace {

// Holds no zone, so a stored start is read back as local time. Its fixed-width fields, largest
// first, make the text order of the column the order in time, which load's "order by inicio"
// relies on.
const QString kStartFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
constexpr int kUnknownLengthSecs = 30 * 60;

int LengthOf(const XmltvProgramme& programme)
{
    if (!programme.stop.isValid())
        return kUnknownLengthSecs;
    // Keeps the length between one second and one second short of a day: a stop at or before the
    // start gives 1, and a stop 30 hours later gives 86399.
    return int(std::clamp<qint64>(programme.start.secsTo(programme.stop), 1, 86399));
}

qint64 MinuteOf(qint64 secs)
{
    // Rounds down on both sides of 1970, where plain division would round towards zero: -1 gives
    // -(60 / 60) = -1, not 0, and -61 gives -(120 / 60) = -2. Each minute thus spans exactly 60
    // seconds.
    return secs >= 0 ? secs / 60 : -((-secs + 59) / 60);
}

// The registered channel of a programme, or empty where its guide channel is mapped to none.
QString RegisteredChannelOf(const XmltvProgramme& programme, const QHash<QString, QString>& mapping)
{
    return mapping.value(programme.channel);
}

} // namespace

void RuleAiringStore::ensureTable()
{
    Exec(m_connection.handle(),
         "create table if not exists lembretes_guia (regra integer not null, inicio text not null, "
         "duracao integer not null, canal text not null, canal_guia text not null, titulo text not null, "
         "modofalar text not null)");
}

QVector<ExtraAiring> RuleAiringStore::load() const
{
    sqlite3* db = m_connection.handle();
    if (!db)
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto."));
    // Reading must not create the table, so its absence, as before the first replace, is checked
    // for and counts as no airings.
    Statement exists =
        Prepare(db, "select 1 from sqlite_master where type = 'table' and name = 'lembretes_guia'");
    if (!Step(db, exists.get()))
        return {};
    Statement statement = Prepare(db, "select regra, inicio, duracao, canal, canal_guia, titulo, modofalar "
                                      "from lembretes_guia order by inicio");
    QVector<ExtraAiring> airings;
    ForEachRow(db, statement.get(), [&airings](sqlite3_stmt* row) {
        ExtraAiring airing;
        airing.origin = ExtraAiring::Origin::Guide;
        airing.sourceId = sqlite3_column_int64(row, 0);
        airing.start = QDateTime::fromString(ColumnText(row, 1), kStartFormat);
        airing.durationSecs = sqlite3_column_int(row, 2);
        airing.channel = ColumnText(row, 3);
        airing.guideChannelId = ColumnText(row, 4);
        airing.title = ColumnText(row, 5);
        airing.speech = ColumnText(row, 6);
        // A start that does not parse would have no place in time, so its row is left out.
        if (airing.start.isValid())
            airings.append(airing);
    });
    return airings;
}

void RuleAiringStore::replace(const QVector<ExtraAiring>& airings)
{
    sqlite3* db = m_connection.handle();
    // A savepoint, unlike "begin", also works inside a transaction the caller has already opened.
    // The table's creation, the delete and the inserts then stand or fall together.
    Exec(db, "savepoint lembretes_guia");
    try {
        ensureTable();
        Exec(db, "delete from lembretes_guia");
        Statement insert =
            Prepare(db, "insert into lembretes_guia (regra, inicio, duracao, canal, canal_guia, "
                        "titulo, modofalar) values (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        for (const ExtraAiring& airing : airings) {
            sqlite3_stmt* row = insert.get();
            // SQLite refuses new bindings on a statement that has been stepped and not reset; on
            // the first round the reset changes nothing.
            sqlite3_reset(row);
            if (sqlite3_bind_int64(row, 1, airing.sourceId) != SQLITE_OK)
                Fail(db);
            BindText(db, row, 2, airing.start.toString(kStartFormat));
            BindInt(db, row, 3, airing.durationSecs);
            BindText(db, row, 4, airing.channel);
            BindText(db, row, 5, airing.guideChannelId);
            BindText(db, row, 6, airing.title);
            BindText(db, row, 7, airing.speech);
            Run(db, row);
        }
        // The insert is let go before the release, because SQLite will not release a savepoint
        // while a write statement is still in progress.
        insert.reset();
        Exec(db, "release lembretes_guia");
    } catch (...) {
        // "rollback to" undoes the changes but leaves the savepoint open, so the release must
        // follow to close it. Both go through plain sqlite3_exec with the result ignored, so that
        // the first error is the one that reaches the caller.
        sqlite3_exec(db, "rollback to lembretes_guia", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "release lembretes_guia", nullptr, nullptr, nullptr);
        throw;
    }
}

void RuleAiringStore::keepOnlyRules(const QList<TitleRule>& rules)
{
    QVector<ExtraAiring> kept = load();
    // With an empty rule list none_of holds for every airing, so all of them go.
    const auto gone = std::remove_if(kept.begin(), kept.end(), [&rules](const ExtraAiring& airing) {
        return std::none_of(rules.cbegin(), rules.cend(),
                            [&airing](const TitleRule& rule) { return rule.id == airing.sourceId; });
    });
    // Nothing to drop means no write at all, and also that a table not yet there is not created.
    if (gone == kept.end())
        return;
    kept.erase(gone, kept.end());
    replace(kept);
}

QVector<ExtraAiring> RuleAiringsInGuide(const XmltvGuide& guide, const QHash<QString, QString>& mapping,
                                        const QList<TitleRule>& rules, const QDateTime& from)
{
    QVector<ExtraAiring> airings;
    if (rules.isEmpty())
        return airings;
    // Runs parallel to rules: the key at an index belongs to the rule at that index, so the two
    // must be filled in the same order.
    QStringList ruleKeys;
    for (const TitleRule& rule : rules)
        ruleKeys.append(GuideTitleKey(rule.title));
    // A guide that lists one airing under two of its channels mapped to the same registered one gives it
    // once.
    QSet<QString> found; // registered channel and start minute
    const qint64 fromSecs = from.toSecsSinceEpoch();
    for (const XmltvProgramme& programme : guide.programmes) {
        // The channel first: most of a large guide's are mapped to none.
        const QString channel = RegisteredChannelOf(programme, mapping);
        if (channel.isEmpty() || !programme.start.isValid())
            continue;
        const int length = LengthOf(programme);
        const qint64 startSecs = programme.start.toSecsSinceEpoch();
        // An airing that ends exactly at `from` is over: 20:00 with 1800 seconds is dropped at
        // 20:30:00 and still kept at 20:29:59.
        if (startSecs + length <= fromSecs)
            continue;
        const QString titleKey = GuideTitleKey(programme.title);
        qsizetype rule = 0;
        // Stops at the first rule that covers the programme, so the order of the list decides
        // whose id and speech form the airing carries.
        while (rule < rules.size() &&
               !RuleCoversKeyed(rules.at(rule), ruleKeys.at(rule), programme, titleKey, channel))
            ++rule;
        if (rule == rules.size())
            continue;
        // Starts at 20:00:10 and 20:00:40 on one channel give the same identity. The title is not
        // part of it, so the first covered programme in guide order takes the minute; programmes
        // no rule covers never get here and take none.
        const QString identity = channel + u'|' + QString::number(MinuteOf(startSecs));
        if (found.contains(identity))
            continue;
        found.insert(identity);
        ExtraAiring airing;
        airing.origin = ExtraAiring::Origin::Guide;
        airing.sourceId = rules.at(rule).id;
        // Must be local before it is stored, since kStartFormat would drop the zone and load would
        // read the digits as local time.
        airing.start = programme.start.toLocalTime();
        airing.durationSecs = length;
        airing.channel = channel;
        airing.guideChannelId = programme.channel;
        airing.title = programme.title;
        airing.speech =
            rules.at(rule).speechForm.trimmed().isEmpty() ? programme.title : rules.at(rule).speechForm;
        airings.append(airing);
    }
    // Stable, so airings with the same start stay in guide order.
    std::stable_sort(airings.begin(), airings.end(),
                     [](const ExtraAiring& a, const ExtraAiring& b) { return a.start < b.start; });
    return airings;
}

OneOffFollowUp FollowOneOffs(const XmltvGuide& guide, const QHash<QString, QString>& mapping,
                             const QList<OneOffReminder>& reminders, const QDateTime& now)
{
    // What each reminder still to come looks for, worked out once for the walk over the guide.
    struct Sought
    {
        // Points into the caller's reminders, as nearest points into the guide's programmes; both
        // lists must stay unchanged during the call.
        const OneOffReminder* reminder;
        qint64 startSecs;
        QString titleKey;
        const XmltvProgramme* nearest = nullptr;
        // Starts at the largest value so that the first title match is always nearer.
        qint64 nearestDistance = std::numeric_limits<qint64>::max();
        bool before = false; // the guide lists the channel within the window before the start
        bool after = false;  // and after it
    };
    QVector<Sought> sought;
    for (const OneOffReminder& reminder : reminders) {
        if (reminder.start > now)
            sought.append({&reminder, reminder.start.toSecsSinceEpoch(), GuideTitleKey(reminder.title)});
    }
    OneOffFollowUp followUp;
    if (sought.isEmpty())
        return followUp;
    // The guide channels any of them can be on: most of a large guide's are none of these.
    QSet<QString> channels;
    for (const Sought& one : std::as_const(sought)) {
        if (!one.reminder->guideChannelId.isEmpty())
            channels.insert(one.reminder->guideChannelId);
    }
    // Walks the mapping backwards: a reminder without a guide channel may be on any guide channel
    // mapped to its registered one, so all of those are let in.
    for (auto it = mapping.cbegin(); it != mapping.cend(); ++it) {
        if (std::any_of(sought.cbegin(), sought.cend(), [&](const Sought& one) {
                return one.reminder->guideChannelId.isEmpty() && one.reminder->channel == it.value();
            }))
            channels.insert(it.key());
    }
    // One span around all the windows, to pass over most programmes cheaply. Reminders at 20:00
    // and 23:00 give 16:00 to 03:00; each reminder's own window is still checked below.
    qint64 earliest = std::numeric_limits<qint64>::max();
    qint64 latest = std::numeric_limits<qint64>::min();
    for (const Sought& one : std::as_const(sought)) {
        earliest = std::min(earliest, one.startSecs - FollowWindowSecs);
        latest = std::max(latest, one.startSecs + FollowWindowSecs);
    }

    for (const XmltvProgramme& programme : guide.programmes) {
        if (!channels.contains(programme.channel) || !programme.start.isValid())
            continue;
        const qint64 startSecs = programme.start.toSecsSinceEpoch();
        if (startSecs < earliest || startSecs > latest)
            continue;
        QString titleKey; // worked out for the first reminder that needs it
        bool keyed = false;
        for (Sought& one : sought) {
            const qint64 distance = startSecs - one.startSecs;
            if (std::abs(distance) > FollowWindowSecs)
                continue;
            const OneOffReminder& reminder = *one.reminder;
            const bool onItsChannel = reminder.guideChannelId.isEmpty()
                                          ? RegisteredChannelOf(programme, mapping) == reminder.channel
                                          : programme.channel == reminder.guideChannelId;
            if (!onItsChannel)
                continue;
            // Set by any programme on the channel, whatever its title, as a sign that the guide
            // covers that side. One that starts at the very same second counts for both sides.
            one.before = one.before || distance <= 0;
            one.after = one.after || distance >= 0;
            if (!keyed) {
                titleKey = GuideTitleKey(programme.title);
                keyed = true;
            }
            // The strict comparison keeps the earlier one in guide order on a tie: for a reminder
            // at 20:00, starts at 19:30 and 20:30 are equally near, and the first listed stays.
            if (titleKey == one.titleKey && std::abs(distance) < one.nearestDistance) {
                one.nearest = &programme;
                one.nearestDistance = std::abs(distance);
            }
        }
    }

    for (const Sought& one : std::as_const(sought)) {
        const OneOffReminder& reminder = *one.reminder;
        if (const XmltvProgramme* nearest = one.nearest) {
            OneOffReminder moved = reminder;
            moved.start = nearest->start.toLocalTime();
            moved.guideChannelId = nearest->channel;
            if (nearest->stop.isValid()) // a guide that gives no end leaves the length the user gave
                moved.durationSecs = LengthOf(*nearest);
            // A changed length alone counts as moved: a reminder at 20:00 for 1800 seconds, listed
            // as 20:00 to 20:45, comes back with 2700. When start, length and guide channel all
            // agree, the reminder goes into no list.
            if (moved.start != reminder.start || moved.durationSecs != reminder.durationSecs)
                followUp.moved.append(moved);
            else if (moved.guideChannelId != reminder.guideChannelId)
                followUp.matched.append(moved);
        } else if (one.before && one.after && !reminder.guideChannelId.isEmpty()) {
            // Programmes on both sides are asked for because a guide that ends before the airing,
            // or begins after it, says nothing about whether it was dropped.
            followUp.vanished.append(reminder);
        }
    }
    return followUp;
}

QString VanishedOneOffsText(const QList<OneOffReminder>& vanished)
{
    if (vanished.isEmpty())
        return {};
    QStringList each;
    // The four texts go in through a single arg call, so a title that itself holds "%2" is not
    // filled in again.
    for (const OneOffReminder& reminder : vanished)
        each.append(QStringLiteral("%1 (%2, %3 às %4)")
                        .arg(reminder.title, reminder.channel, DateText(reminder.start.date()),
                             reminder.start.time().toString(QStringLiteral("HH:mm"))));
    return QStringLiteral("Lembretes avulsos que o guia não traz mais: ") + each.join(QStringLiteral("; ")) +
           u'.';
}
