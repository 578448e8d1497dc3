/*
 * Finds in a guide the airings the title rules want, lets the one-off reminders follow theirs, and
 * carries the result into the store. A guide comes in through guideRead, or from the loader, which
 * tick starts on the kept copy; both ways meet in findIn, which leaves the rule airings in
 * m_pending for storePending to write. Work a busy store refuses is carried to a later tick by
 * m_pending and m_rulesChanged. The ruleAiringsGuide setting names the kept copy last dealt with;
 * when it differs from the present one, tick reads again.
 */
#include "guidereminders.h"

#include "clock.h"
#include "errors.h"
#include "keptguide.h"
#include "missedairings.h"
#include "oneoffreminders.h"
#include "plainsqlite.h"
#include "regional.h"
#include "ruleairings.h"
#include "settingskeys.h"
#include "titlerules.h"
#include "xmltvloader.h"
#include "xmltvmapping.h"

#include <QFileInfo>

#include <algorithm>
#include <tuple>
#include <utility>

#include <QSettings>
#include <sqlite3.h>

#include <utility>

namespace {

// Whether two lists of kept rule airings say the same to a calendar: the same airings at the same moments.
bool SameAiringsKept(const QVector<ExtraAiring>& a, const QVector<ExtraAiring>& b)
{
    // Number, speech and guide channel id are not compared: a change in those alone is stored
    // without airingsChanged.
    const auto key = [](const ExtraAiring& airing) {
        return std::make_tuple(airing.sourceId, airing.start, airing.durationSecs, airing.channel,
                               airing.title);
    };
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [&](const ExtraAiring& x, const ExtraAiring& y) { return key(x) == key(y); });
}

QString KeptAtText(const QSettings& settings)
{
    const QDateTime keptAt = KeptGuide::read(settings).keptAt;
    return keptAt.isValid() ? keptAt.toString(Qt::ISODate) : QString();
}

QString VanishedKey(const OneOffReminder& reminder)
{
    // The start is part of the key, so a reminder set to another time counts as a new one and can
    // be told of again.
    return QString::number(reminder.id) + u'|' + reminder.start.toString(Qt::ISODate);
}

} // namespace

GuideReminders::GuideReminders(Connection& connection, QSettings& settings, const Clock& clock,
                               QString keptCopyPath, QObject* parent)
    : QObject(parent), m_connection(connection), m_settings(settings), m_clock(clock),
      m_keptCopyPath(std::move(keptCopyPath)), m_loader(std::make_unique<XmltvLoader>())
{
    connect(m_loader.get(), &XmltvLoader::loaded, this, [this] {
        try {
            findIn(m_loader->guide(), KeptAtText(m_settings));
        } catch (const Error&) {
            m_rulesChanged = true; // the store is busy: read again at a later tick
        }
        m_loader->releaseGuide();
    });
    // A kept copy that cannot be read has nothing to find; the refresh keeps a new one.
    connect(m_loader.get(), &XmltvLoader::failed, this,
            [this] { SettingKeys::ruleAiringsGuide.setValue(m_settings, KeptAtText(m_settings)); });
}

// Defined here because the header only declares XmltvLoader, and the unique_ptr needs the whole
// type to delete it.
GuideReminders::~GuideReminders() = default;

bool GuideReminders::reading() const
{
    return m_loader->running();
}

void GuideReminders::guideRead(const XmltvGuide& guide)
{
    try {
        findIn(guide, KeptAtText(m_settings));
    } catch (const Error&) {
        m_rulesChanged = true; // the kept copy is read again once the store answers
    }
}

void GuideReminders::findIn(const XmltvGuide& guide, const QString& keptAt)
{
    const QDateTime now = m_clock.now();
    const QHash<QString, QString> mapping = GuideMapping(guide, m_connection);
    const QList<TitleRule> rules = TitleRules(m_connection).all();
    m_pending = RuleAiringsInGuide(guide, mapping, rules, now.addDays(-MissedAiringsList::KeptDays));
    // Kept beside m_pending until the store has taken the airings; only then does it become the
    // setting that marks this copy as dealt with.
    m_pendingKeptAt = keptAt;
    // A store error further down sets it again, in the catch of whoever called.
    m_rulesChanged = false;

    OneOffReminders oneOffs(m_connection);
    const OneOffFollowUp followUp = FollowOneOffs(guide, mapping, oneOffs.all(), now);
    // Set before the updates: if one of them throws after others were written, the next
    // storePending still knows that something moved.
    if (!followUp.moved.isEmpty())
        m_oneOffsMoved = true;
    for (const OneOffReminder& moved : followUp.moved) {
        // Written first, told after: a write that throws sends no news of a move the store does
        // not hold.
        oneOffs.update(moved);
        emit oneOffNews(QStringLiteral("O guia mudou o horário de \"%1\" (%2): o lembrete avulso passou para "
                                       "%3 às %4.")
                            .arg(moved.title, moved.channel, DateText(moved.start.date()),
                                 moved.start.time().toString(QStringLiteral("HH:mm"))));
    }
    for (const OneOffReminder& matched : followUp.matched)
        oneOffs.update(matched); // silently: nothing the user sees changed
    tellVanished(QVector<OneOffReminder>(followUp.vanished.cbegin(), followUp.vanished.cend()));
    storePending();
}

void GuideReminders::tellVanished(const QVector<OneOffReminder>& vanished)
{
    const SettingKey& told = SettingKeys::oneOffsVanishedTold;
    QStringList toldKeys = told.value(m_settings).toStringList();
    QStringList stillVanished;
    // With A and B told before and B and C missing now, C alone is told, and B and C are
    // remembered. A is forgotten.
    for (const OneOffReminder& reminder : vanished) {
        const QString key = VanishedKey(reminder);
        stillVanished.append(key);
        if (toldKeys.contains(key))
            continue;
        emit oneOffNews(QStringLiteral("O guia não traz mais \"%1\" (%2) em %3 às %4: confira o lembrete "
                                       "avulso em Evento → Lembretes avulsos.")
                            .arg(reminder.title, reminder.channel, DateText(reminder.start.date()),
                                 reminder.start.time().toString(QStringLiteral("HH:mm"))));
    }
    // Only what is still missing stays remembered: an airing that comes back and goes again is told again.
    if (stillVanished != toldKeys) {
        told.setValue(m_settings, stillVanished);
        m_settings.sync();
    }
}

void GuideReminders::storePending()
{
    // An empty list is not the same as none: it goes on and clears the airings stored before.
    if (!m_pending)
        return;
    RuleAiringStore store(m_connection);
    // Compared before replace, while the store still holds the old airings. After a one-off moved,
    // the comparison is skipped, since the calendar has changed anyway.
    const bool changed = std::exchange(m_oneOffsMoved, false) || !SameAiringsKept(store.load(), *m_pending);
    store.replace(*m_pending);
    // After the store write, so that a write that throws leaves the copy marked as not dealt with.
    SettingKeys::ruleAiringsGuide.setValue(m_settings, m_pendingKeptAt);
    m_settings.sync();
    m_pending.reset();
    if (changed)
        emit airingsChanged();
}

void GuideReminders::tick(bool guideBusy)
{
    try {
        tickGuarded(guideBusy);
    } catch (const DatabaseError& e) {
        if (!e.storeBusy())
            throw;
        // Another program holds the file: the monitor tells of it; this is tried again at the next tick.
    }
}

GuideReminders::ChannelsSeen GuideReminders::channelsNow() const
{
    sqlite3* db = m_connection.handle();
    ChannelsSeen seen;
    seen.mapping = XmltvMapping(db).load();
    // Sorted, because ChannelsSeen compares the names in order: the same channels in another order
    // would pass for a change.
    PlainSqlite::Statement canais = PlainSqlite::Prepare(db, "select canal from canais order by canal");
    PlainSqlite::ForEachRow(db, canais.get(), [&seen](sqlite3_stmt* row) {
        seen.registered.append(PlainSqlite::ColumnText(row, 0));
    });
    return seen;
}

// Looked at only when the store changed since the last look: most ticks find it as it was.
void GuideReminders::noticeChannelChanges()
{
    // Taken before the channels are read: a write that comes in between makes the next stamp
    // differ, and they are looked at again.
    const Connection::ChangeStamp stamp = m_connection.changeStamp();
    if (m_channelsStamp && *m_channelsStamp == stamp)
        return;
    ChannelsSeen seen = channelsNow();
    // The first look has nothing to compare with and is just recorded.
    if (m_channelsSeen && !(*m_channelsSeen == seen))
        m_rulesChanged = true;
    m_channelsSeen = std::move(seen);
    m_channelsStamp = stamp;
}

void GuideReminders::tickGuarded(bool guideBusy)
{
    storePending();
    // Done even while another guide read runs: the change stays noted in m_rulesChanged until the
    // copy can be read.
    noticeChannelChanges();
    if (guideBusy || m_loader->running())
        return;
    const QString keptAt = KeptAtText(m_settings);
    // Any difference counts, not just a later time.
    const bool newerCopy = keptAt != SettingKeys::ruleAiringsGuide.value(m_settings).toString();
    if (!(newerCopy || m_rulesChanged) || !QFileInfo::exists(m_keptCopyPath))
        return;
    if (TitleRules(m_connection).all().isEmpty() && OneOffReminders(m_connection).all().isEmpty()) {
        // Nothing to find: the copy need not be read.
        if (!RuleAiringStore(m_connection).load().isEmpty())
            RuleAiringStore(m_connection).replace({});
        SettingKeys::ruleAiringsGuide.setValue(m_settings, keptAt);
        m_rulesChanged = false;
        return;
    }
    // Cleared after the store reads above: had one of them found the store busy, the next tick
    // would still see the change.
    m_rulesChanged = false;
    m_loader->start(m_keptCopyPath);
}

void GuideReminders::rulesChanged()
{
    RuleAiringStore store(m_connection);
    // Loaded before keepOnlyRules drops the deleted rules' airings, to tell afterwards whether any
    // went.
    const QVector<ExtraAiring> before = store.load();
    store.keepOnlyRules(TitleRules(m_connection).all());
    m_rulesChanged = true;
    if (!SameAiringsKept(before, store.load()))
        emit airingsChanged();
}
