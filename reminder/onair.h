#pragma once

#include <QString>

// One row's airing in whole minutes since midnight of its own weekday, as the monitor compares them.
struct AiringMinutes
{
    int start = 0;
    int end = 0; // past 1439 for a program that runs past midnight

    // Start and end minutes both count as on the air.
    bool onAirAt(int now) const { return start <= now && now <= end; }

    // The share still to come, 0..100, halves to the even neighbour: 100 in the first minute, 0 in the last.
    // A program shorter than a minute (start == end) shows 100.
    int shareLeft(int now) const;

    // The same airing counted from the next day's midnight: yesterday's program that runs past midnight.
    AiringMinutes nextDay() const { return {start - 1440, end - 1440}; }

    // How long it has been on and when it ends, for an announcement made well after its start:
    // "começou há 10 minutos, até 21:00". Empty in its start minute.
    QString runningSinceText(int now) const;
};

// Reads a row's start and end texts. The end of a program that runs past midnight comes with its day
// ("31/12/1899 01:00:00") and is counted on from midnight, so the program stays on the air until the end
// of its weekday and the share counts toward its true end.
AiringMinutes ReadAiring(const QString& horaini, const QString& horafim);
