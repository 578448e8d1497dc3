#pragma once

#include "xmltvguide.h"

#include <QHash>
#include <QList>
#include <QTimeZone>

#include <functional>
#include <limits>
#include <QSet>
#include <QString>
#include <QStringList>

// One weekly slot of a program: weekday number (1 = Sunday ... 7 = Saturday), local start clock text
// HH:MM:SS and duration HH:MM:SS.
struct Airing
{
    int diasemana = 0;
    QString hora;
    QString duracao;

    bool operator==(const Airing& other) const
    {
        return diasemana == other.diasemana && hora == other.hora && duracao == other.duracao;
    }
};

// The different titles of the programmes on the given guide channels that contain the text (case- and
// accent-insensitive, as channel names are matched), in guide order; spellings of one title (see
// GuideTitleKey) are one name, offered as first met.
QStringList CandidateTitles(const XmltvGuide& guide, const QSet<QString>& channelIds, const QString& text);

// The weekly slots of the programmes with this title (as a whole, see SameGuideTitle) on the given channels,
// in local time of the system's time zone, ordered by weekday and start. The duration runs from start to
// stop or, without a stop, to the channel's next programme (30 minutes when none follows), on the local
// wall clock: a programme from 00:30 to 01:30 the night the clocks go back lasts one hour, as in every other
// week, though two pass (only when the end shows an earlier clock than the start is the time that passes
// taken). A programme of no length (its stop at its start) is no airing, as when it shares its start with
// the programme that follows or none follows, unless a later start of its channel ends it. A slot met again
// in a later week, or on a second channel of the set, counts once, with the duration of its first airing.
// Airings whose duration is not under a day (or not positive) give no slot: they cannot be stored as a time
// of day.
QList<Airing> WeeklyAirings(const XmltvGuide& guide, const QSet<QString>& channelIds, const QString& title);

// A programme with its times in milliseconds since the epoch, read once: a large guide's check reads them
// for every programme. stopMs is kNoStop when the guide gives no stop.
struct TimedProgramme
{
    static constexpr qint64 kNoStop = std::numeric_limits<qint64>::min();

    qint64 startMs = 0;
    qint64 stopMs = kNoStop;
    const XmltvProgramme* programme = nullptr;

    static TimedProgramme of(const XmltvProgramme& programme);
};

// A zone's offset from UTC, in seconds, at times in milliseconds since the epoch. Converting each start to
// the zone is the costly part of finding weekly slots on a large guide; zones change their offset at most on
// a quarter hour, so one offset per quarter hour of UTC serves every time in it, and the titles of one check
// share them.
class ZoneOffsets
{
public:
    explicit ZoneOffsets(const QTimeZone& zone) : m_zone(zone) {}
    int at(qint64 ms);

private:
    QTimeZone m_zone;
    QHash<qint64, int> m_offsetOfQuarter;
};

// What follows a programme on its channel: the next later start (invalid when none follows), and whether
// another programme of the channel starts at the same instant.
struct FollowingProgramme
{
    QDateTime nextStart;
    bool startShared = false;
};

// FollowingProgramme of a programme starting at start, from its channel's programme starts in time order
// (its own among them).
FollowingProgramme FollowingIn(const QList<QDateTime>& channelStarts, const QDateTime& start);

// The weekly slots of the given programmes of one title, by WeeklyAirings' rules, in the offsets' zone.
// following tells what follows one on its channel; it is asked only of programmes without a stop or of no
// length.
using Following = std::function<FollowingProgramme(const XmltvProgramme&)>;
QList<Airing> WeeklySlotsOf(QList<TimedProgramme> programmes, const Following& following,
                            ZoneOffsets& offsets);
