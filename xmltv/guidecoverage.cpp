/*
 * Joins a guide's programmes on the given channels into one span, from earliest start to latest
 * end, and cuts it at local midnights. Each piece is filed under its weekday. A weekday counts
 * when its pieces, which may come from different dates, together leave no gap from midnight to
 * midnight.
 */
#include "guidecoverage.h"

#include "regional.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

#include <algorithm>
#include <utility>

namespace {

constexpr int kDaySeconds = 24 * 60 * 60;
constexpr qint64 kFallbackSeconds = 30 * 60;

using ClockInterval = std::pair<int, int>; // [from, to) in seconds since midnight

int SecondsOfDay(const QDateTime& moment)
{
    return moment.time().msecsSinceStartOfDay() / 1000;
}

bool CoversTheDay(QList<ClockInterval> intervals)
{
    // Once sorted by start, a piece that begins past coveredUntil proves a gap no later piece can
    // fill: 06:00-24:00 alone fails at once, while 00:00-06:00 with 06:00-24:00 passes.
    std::sort(intervals.begin(), intervals.end());
    int coveredUntil = 0;
    for (const ClockInterval& interval : intervals) {
        if (interval.first > coveredUntil)
            return false;
        coveredUntil = std::max(coveredUntil, interval.second);
    }
    return coveredUntil >= kDaySeconds;
}

} // namespace

std::array<bool, 8> CoveredWeekdays(const XmltvGuide& guide, const QSet<QString>& channelIds)
{
    std::array<bool, 8> covered{};
    QDateTime first;
    QDateTime last;
    for (const XmltvProgramme& programme : guide.programmes) {
        if (!channelIds.contains(programme.channel))
            continue;
        // A programme without a stop ends at its channel's next start, which lies inside the span anyway,
        // unless it is the last one.
        const QDateTime end =
            programme.stop.isValid() ? programme.stop : programme.start.addSecs(kFallbackSeconds);
        if (!first.isValid() || programme.start < first)
            first = programme.start;
        if (!last.isValid() || end > last)
            last = end;
    }
    if (!first.isValid())
        return covered;

    const QTimeZone local = QTimeZone::systemTimeZone();
    const QDateTime from = first.toTimeZone(local);
    const QDateTime to = last.toTimeZone(local);
    // More than seven dates apart leaves at least seven whole days in between. At exactly seven,
    // the first and last dates share a weekday whose two partial pieces must still be joined.
    if (from.daysTo(to) > 7) {
        covered.fill(true);
        covered[0] = false;
        return covered;
    }

    std::array<QList<ClockInterval>, 8> spans;
    for (QDate day = from.date(); day <= to.date(); day = day.addDays(1)) {
        const int start = day == from.date() ? SecondsOfDay(from) : 0;
        const int end = day == to.date() ? SecondsOfDay(to) : kDaySeconds;
        // A span that ends at midnight gives its last date an empty piece, which is left out.
        if (end > start)
            spans[std::size_t(WeekdayNumber(day))].append({start, end});
    }
    for (int d = 1; d <= 7; ++d)
        covered[std::size_t(d)] = CoversTheDay(spans[std::size_t(d)]);
    return covered;
}
