#pragma once

#include "calendarseries.h"
#include "weeklyslots.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

// The calendar of slots never exported before as iCalendar text: one weekly recurring VEVENT per distinct
// slot, starting on its first weekday on or after firstDay, at its clock time in the time zone timeZoneId
// (an IANA name, given with its VTIMEZONE). A zone the library does not know leaves the times floating
// (local wherever the file is opened). stamp is the DTSTAMP of every event. Each event carries a display
// alarm per lead time in alarmLeads (minutes before the start), or one at the start when there is none.
QByteArray WeeklyCalendarText(const QVector<WeeklySlot>& weeklySlots, const QByteArray& timeZoneId,
                              const QDate& firstDay, const QDateTime& stamp,
                              const QVector<int>& alarmLeads = {});

// One series alone as a calendar (with its VTIMEZONE): what a calendar server keeps as one resource.
QByteArray SeriesCalendarText(const CalendarSeries& series, const QByteArray& timeZoneId,
                              const QDateTime& stamp);

// Writes the calendar of the stored slots to path, replacing the file only once all of it is written, and
// then records in the store what it exported, so that each series keeps its UID and first day across
// exports, and a slot deleted since the last export is written once as cancelled (see calendarseries.h).
// firstDay is the day a slot never exported before starts from. Throws Error; a file that could not be
// written records nothing.
// single: the single airings, each written as an event of its own after the weekly ones.
void WriteWeeklyCalendar(const QString& path, const StoredWeeklySlots& stored, const QByteArray& timeZoneId,
                         const QDate& firstDay, const QDateTime& stamp, const QVector<int>& alarmLeads = {},
                         const QVector<DatedAiring>& single = {});
