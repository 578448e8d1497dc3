/*
 * Turns an airing's start and end texts into minutes and gives the percentage of it still to run.
 */
#include "onair.h"

#include "jet/datetime.h"
#include "strgeneralutils.h"

#include <cmath>

int AiringMinutes::shareLeft(int now) const
{
    if (end == start)
        return 100;
    // With start 600, end 660 and now 615 this gives 45 * 100 / 60 = 75.
    return int(std::nearbyint(double(end - now) * 100.0 / double(end - start)));
}

AiringMinutes ReadAiring(const QString& horaini, const QString& horafim)
{
    AiringMinutes airing;
    airing.start = TimeTextToMinutes(horaini);
    if (horafim.contains(QLatin1Char('/'))) {
        if (const auto seconds = ParseJetDateTime(horafim)) {
            airing.end = int(*seconds / 60);
            return airing;
        }
    }
    airing.end = TimeTextToMinutes(horafim);
    return airing;
}
