#pragma once

#include "connection.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>

struct MissedAiring;
struct ScheduledAiring;

// An airing the weekly list does not hold: a one-off reminder's, or one a title rule found in the kept guide.
// The monitor reminds of it as of a weekly one.
struct ExtraAiring
{
    enum class Origin { OneOff, Guide };
    Origin origin = Origin::OneOff;
    qint64 sourceId = 0; // the reminder's or the rule's row id
    QDateTime start;     // local time
    int durationSecs = 0;
    QString channel; // a registered channel's name
    QString number;  // the channel's number, from table canais; empty for a channel not registered
    QString title;
    QString speech; // what the voice says: the speech form, or the title when none was given
    QString guideChannelId;
    qint64 startSecs = 0; // start and end as seconds since the epoch, for the tick's comparisons
    qint64 endSecs = 0;

    QDateTime end() const { return start.addSecs(durationSecs); }
    // "avulso" or "do guia", as the lists mark it.
    QString originText() const;
    // The airing as the advance warnings and the snoozes handle it.
    ScheduledAiring scheduled() const;
    // Sets startSecs and endSecs from start and durationSecs.
    void settle();
};

// Whether two airings are the same one: the same channel at the same start minute. Such an airing covered
// twice (a weekly slot and a rule, a rule and a one-off) is reminded of once.
bool SameAiring(const QString& channel, const QDateTime& start, const QString& otherChannel,
                const QDateTime& otherStart);

// The one-off reminders and the rule airings kept in tv.mdb, read again only when the store changed: each
// tick of the monitor asks, and most find the rows read last.
class ExtraAirings
{
public:
    explicit ExtraAirings(Connection& connection);

    // Reads the airings again when the store has changed since the last read. Throws DatabaseError.
    void refresh();
    // Every airing, by start; one of them where a one-off and a rule airing are the same (the one-off).
    const QVector<ExtraAiring>& all() const { return m_airings; }
    // Counts the reads that replaced the airings: pointers into all() hold while it stays the same.
    quint64 generation() const { return m_generation; }

    // The airings on the air at now, counted in whole clock minutes as the weekly ones are: from the start
    // minute through the minute the airing ends in.
    QVector<const ExtraAiring*> onAirAt(const QDateTime& now) const;
    // The airings of the today list: not ended by now, starting today or, from 18:00, before 06:00 tomorrow
    // (as the weekly list shows the next day's early programs).
    QVector<const ExtraAiring*> todayAt(const QDateTime& now) const;
    // The first airing to start after now (its start minute later than now's); null when none.
    const ExtraAiring* nextAfter(const QDateTime& now) const;
    // The airings that begin from now's minute on and up to `within` seconds later.
    QVector<const ExtraAiring*> startingWithin(const QDateTime& now, qint64 within) const;
    // The airings that began and ended while nobody watched: their start minute after from's and their end
    // before to, as the weekly airings missed are found; those the weekly airings missed (besides) hold
    // too are left out.
    QVector<MissedAiring> missedBetween(const QDateTime& from, const QDateTime& to,
                                        const QVector<MissedAiring>& besides) const;

    // The moment an airing leaves the air, in seconds since the epoch: the minute after the one it ends in.
    static qint64 offAirSecs(const ExtraAiring& airing);

private:
    Connection& m_connection;
    bool m_read = false;
    Connection::ChangeStamp m_stamp;
    QVector<ExtraAiring> m_airings;
    quint64 m_generation = 0;
};
