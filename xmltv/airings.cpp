#include "airings.h"
#include "regional.h"

#include "channelmatch.h"
#include "guidetitle.h"

#include <QHash>
#include <QTimeZone>

#include <algorithm>

namespace {

constexpr qint64 kDaySeconds = 24 * 60 * 60;
constexpr qint64 kFallbackSeconds = 30 * 60;
constexpr qint64 kQuarterMs = 15 * 60 * 1000;

qint64 FloorDiv(qint64 value, qint64 divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// HH:MM:SS of a time of day (0 <= seconds < a day), written out by hand: a large guide's check makes tens of
// thousands of these, and QTime::toString parses its format each time.
QString ClockText(qint64 seconds)
{
    const int hours = int(seconds / 3600);
    const int minutes = int(seconds / 60 % 60);
    const int secs = int(seconds % 60);
    const char text[] = {char('0' + hours / 10),   char('0' + hours % 10),   ':',
                         char('0' + minutes / 10), char('0' + minutes % 10), ':',
                         char('0' + secs / 10),    char('0' + secs % 10)};
    return QString::fromLatin1(text, sizeof text);
}

// How long a programme lasts on the wall clock of the offsets' zone, from its start to its end: what a weekly
// slot stores, as the reminder counts a slot's end from its start on the clock, so the week the clocks change
// gives the slot of every other week. Only across the hour repeated when the clocks go back can the end show
// an earlier clock than the start; the time that passes is taken then. Not positive for an end not after the
// start.
qint64 WallClockSeconds(qint64 startMs, qint64 endMs, ZoneOffsets& offsets)
{
    const qint64 elapsed = (endMs - startMs) / 1000;
    if (elapsed <= 0)
        return elapsed;
    const qint64 wall = elapsed + offsets.at(endMs) - offsets.at(startMs);
    return wall > 0 ? wall : elapsed;
}

} // namespace

QStringList CandidateTitles(const XmltvGuide& guide, const QSet<QString>& channelIds, const QString& text)
{
    const QString wanted = NameKey(text);
    QStringList titles;
    QSet<QString> seen; // title keys: one entry for all the spellings of a title
    for (const XmltvProgramme& programme : guide.programmes) {
        if (!channelIds.contains(programme.channel))
            continue;
        const QString key = GuideTitleKey(programme.title);
        if (!seen.contains(key) && key.contains(wanted)) {
            seen.insert(key);
            titles.append(programme.title);
        }
    }
    return titles;
}

QList<Airing> WeeklyAirings(const XmltvGuide& guide, const QSet<QString>& channelIds, const QString& title)
{
    // Each channel's programme starts in time order, for airings that give no stop.
    QHash<QString, QList<QDateTime>> starts;
    for (const XmltvProgramme& programme : guide.programmes) {
        if (channelIds.contains(programme.channel))
            starts[programme.channel].append(programme.start);
    }
    for (QList<QDateTime>& list : starts)
        std::sort(list.begin(), list.end());

    const QString wanted = GuideTitleKey(title);
    QList<TimedProgramme> chosen;
    for (const XmltvProgramme& programme : guide.programmes) {
        if (channelIds.contains(programme.channel) && GuideTitleKey(programme.title) == wanted)
            chosen.append(TimedProgramme::of(programme));
    }
    const Following following = [&starts](const XmltvProgramme& programme) {
        const auto list = starts.constFind(programme.channel);
        return list != starts.constEnd() ? FollowingIn(*list, programme.start) : FollowingProgramme();
    };
    ZoneOffsets offsets(QTimeZone::systemTimeZone());
    return WeeklySlotsOf(chosen, following, offsets);
}

FollowingProgramme FollowingIn(const QList<QDateTime>& channelStarts, const QDateTime& start)
{
    const auto [first, next] = std::equal_range(channelStarts.begin(), channelStarts.end(), start);
    return {next != channelStarts.end() ? *next : QDateTime(), next - first > 1};
}

TimedProgramme TimedProgramme::of(const XmltvProgramme& programme)
{
    return {programme.start.toMSecsSinceEpoch(),
            programme.stop.isValid() ? programme.stop.toMSecsSinceEpoch() : kNoStop, &programme};
}

int ZoneOffsets::at(qint64 ms)
{
    const qint64 quarter = FloorDiv(ms, kQuarterMs);
    auto found = m_offsetOfQuarter.constFind(quarter);
    if (found == m_offsetOfQuarter.constEnd())
        found = m_offsetOfQuarter.insert(
            quarter, m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(quarter * kQuarterMs, Qt::UTC)));
    return *found;
}

QList<Airing> WeeklySlotsOf(QList<TimedProgramme> timed, const Following& following, ZoneOffsets& offsets)
{
    // Guides list a channel's programmes in time order, so the (copying) sort is seldom needed.
    const auto byStart = [](const TimedProgramme& a, const TimedProgramme& b) {
        return a.startMs < b.startMs;
    };
    if (!std::is_sorted(timed.cbegin(), timed.cend(), byStart))
        std::stable_sort(timed.begin(), timed.end(), byStart);

    QList<Airing> airings;
    QSet<qint64> seenSlots; // weekday and start, as seconds into the week
    for (const TimedProgramme& entry : timed) {
        qint64 seconds = kFallbackSeconds;
        if (entry.stopMs == entry.startMs) {
            // Of no length: a mark in the guide, or a programme given the start of one sharing it, not an
            // airing of its own; only a later start of its channel can end it.
            const FollowingProgramme next = following(*entry.programme);
            if (next.startShared || !next.nextStart.isValid())
                continue;
            seconds = WallClockSeconds(entry.startMs, next.nextStart.toMSecsSinceEpoch(), offsets);
        } else if (entry.stopMs != TimedProgramme::kNoStop) {
            seconds = WallClockSeconds(entry.startMs, entry.stopMs, offsets);
        } else if (const QDateTime next = following(*entry.programme).nextStart; next.isValid()) {
            seconds = WallClockSeconds(entry.startMs, next.toMSecsSinceEpoch(), offsets);
        }
        if (seconds <= 0 || seconds >= kDaySeconds)
            continue;
        const qint64 local = FloorDiv(entry.startMs, 1000) + offsets.at(entry.startMs);
        const qint64 day = FloorDiv(local, kDaySeconds);
        const int weekday = int((day + 4) % 7 + 7) % 7 + 1; // 1 January 1970 was a Thursday (5)
        const qint64 clock = local - day * kDaySeconds;
        if (seenSlots.contains(weekday * kDaySeconds + clock))
            continue;
        seenSlots.insert(weekday * kDaySeconds + clock);
        airings.append({weekday, ClockText(clock), ClockText(seconds)});
    }
    std::stable_sort(airings.begin(), airings.end(), [](const Airing& a, const Airing& b) {
        return a.diasemana != b.diasemana ? a.diasemana < b.diasemana : a.hora < b.hora;
    });
    return airings;
}
