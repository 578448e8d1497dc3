#pragma once

#include "extraairings.h"
#include "weeklyslots.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

// The calendar of slots never exported before as iCalendar text: one weekly recurring VEVENT per distinct
// slot, starting on its first weekday on or after firstDay, at its clock time in the time zone timeZoneId
// (an IANA name, given with its VTIMEZONE). A zone the library does not know leaves the times floating
// (local wherever the file is opened). stamp is the DTSTAMP of every event.
QByteArray WeeklyCalendarText(const QVector<WeeklySlot>& weeklySlots, const QByteArray& timeZoneId,
                              const QDate& firstDay, const QDateTime& stamp);

// The UID of a single airing's event: a one-off's follows its row (an edit or a move of its airing updates
// the appointment), a guide airing's its rule, channel and start.
QByteArray SingleEventUid(const ExtraAiring& airing);

// Writes the calendar of the stored slots to path, replacing the file only once all of it is written, and
// then records in the store what it exported, so that each series keeps its UID and first day across
// exports, and a slot deleted since the last export is written once as cancelled (see calendarseries.h).
// firstDay is the day a slot never exported before starts from. The singles (the one-off and guide reminders'
// airings) follow as one VEVENT each, without recurrence; those that ended before stamp are left out. Throws
// Error; a file that could not be written records nothing.
void WriteWeeklyCalendar(const QString& path, const StoredWeeklySlots& stored, const QByteArray& timeZoneId,
                         const QDate& firstDay, const QDateTime& stamp,
                         const QVector<ExtraAiring>& singles = {});
