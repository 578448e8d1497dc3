#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVector>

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

// The calendar of the slots as iCalendar text: one weekly recurring VEVENT per distinct slot, starting on its
// first weekday on or after firstDay, at its clock time in the time zone timeZoneId (an IANA name, given with
// its VTIMEZONE). A zone the library does not know leaves the times floating (local wherever the file is
// opened). stamp is the DTSTAMP of every event.
QByteArray WeeklyCalendarText(const QVector<WeeklySlot>& weeklySlots, const QByteArray& timeZoneId,
                              const QDate& firstDay, const QDateTime& stamp);

// Writes WeeklyCalendarText to path, replacing the file only once all of it is written. Throws Error.
void WriteWeeklyCalendar(const QString& path, const QVector<WeeklySlot>& weeklySlots,
                         const QByteArray& timeZoneId, const QDate& firstDay, const QDateTime& stamp);
