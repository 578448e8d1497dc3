/*
 * Works out, in whole minutes, the share left and the running-since text of an airing, which
 * ReadAiring builds from a row's start and end texts.
 */
#include "onair.h"

#include "jet/datetime.h"
#include "strgeneralutils.h"

#include <cmath>

int AiringMinutes::shareLeft(int now) const
{
    if (end == start)
        return 100;
    // nearbyint rounds halves to even in the default rounding mode: with 5 of 40 minutes left,
    // 12.5 gives 12.
    return int(std::nearbyint(double(end - now) * 100.0 / double(end - start)));
}

QString AiringMinutes::runningSinceText(int now) const
{
    if (now <= start)
        return {};
    // Brings the end back to a clock time: 1500 becomes 60, shown as 01:00. The second modulo
    // keeps an end before midnight, negative after nextDay(), from giving a negative time.
    const int endOfDay = ((end % 1440) + 1440) % 1440;
    return QStringLiteral("começou há ") + MinutesToHoursText(now - start) + QStringLiteral(", até ") +
           QStringLiteral("%1:%2")
               .arg(endOfDay / 60, 2, 10, QLatin1Char('0'))
               .arg(endOfDay % 60, 2, 10, QLatin1Char('0'));
}

AiringMinutes ReadAiring(const QString& horaini, const QString& horafim)
{
    AiringMinutes airing;
    airing.start = TimeTextToMinutes(horaini);
    if (horafim.contains(QLatin1Char('/'))) {
        // An end with a date that cannot be parsed falls through to the plain time reading below.
        if (const auto seconds = ParseJetDateTime(horafim)) {
            airing.end = int(*seconds / 60);
            return airing;
        }
    }
    airing.end = TimeTextToMinutes(horafim);
    return airing;
}
