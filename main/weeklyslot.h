#pragma once

#include <QString>
#include <QTime>

// One weekly airing of the event store: a program on a channel, every week on one weekday.
struct WeeklySlot
{
    QString program;
    QString channel;
    QString number;  // the channel's number
    int weekday = 0; // 1 = Sunday ... 7 = Saturday
    QTime start;
    int durationSecs = 0;
};
