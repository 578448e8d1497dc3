#pragma once

#include "weeklyslot.h"

#include <QByteArray>
#include <QDate>
#include <QVector>

// One weekly series as calendars hold it. Calendars that update by UID replace a series whose UID they know
// when its SEQUENCE is higher than theirs, so the UID names only what identifies the slot (program, channel,
// weekday, and which airing of that day it is) and the series keeps the first day it was exported with: a
// new time, a new duration or a cancellation then updates the appointment the calendar already has, and its
// past occurrences stay.
//
// A series is weekly (a slot of table tv) or a single airing on one date; a single one has no RRULE and its
// firstDay is its date. Each carries its alarms: the advance warning's lead times in minutes, or none (one
// alarm at the start).
struct CalendarSeries
{
    QByteArray uid;
    WeeklySlot slot;  // as last exported; a single airing's weekday is its date's
    QDate firstDay;   // the date of DTSTART
    int sequence = 0; // SEQUENCE
    bool cancelled = false;
    bool single = false;     // one airing, not a weekly series
    QVector<int> alarmLeads; // minutes before the start, largest first; empty: one alarm at the start
};

// One airing on one date, from a source other than the weekly schedule (a one-off reminder, a title rule's
// airing). key tells two airings of the same program, channel and moment apart when a source has them.
struct DatedAiring
{
    WeeklySlot slot; // weekday unused: the date says it
    QDate date;
    QString key;
};

// What a calendar is built from: the weekly slots and the single airings.
struct CalendarSources
{
    QVector<WeeklySlot> weekly;
    QVector<DatedAiring> single;
};

// What one export writes, and what it leaves for the next export to compare with.
struct CalendarPlan
{
    QVector<CalendarSeries> events;     // the slots in the order given, then the cancellations
    QVector<CalendarSeries> remembered; // every series exported so far, cancelled ones included
    QVector<CalendarSeries> expired;    // single airings gone from their source after their date: forgotten
};

// Plans an export of the slots given what earlier exports remembered. A slot seen before keeps its UID and
// first day, and its SEQUENCE rises when its time, duration or alarms changed; a new slot starts on its
// first weekday on or after today. A series whose slot is gone is written once more, cancelled with a raised
// SEQUENCE, and is then remembered only so that a slot coming back under its UID outranks the cancellation
// (it starts afresh from today). Slots with no weekday or clock time are left out; a slot stored twice
// is one series. Single airings follow the weekly ones, each its own event; one that is gone from its source
// after its date is not cancelled but forgotten (expired).
// alarmLeads are the lead times every event is given.
CalendarPlan PlanCalendar(const CalendarSources& sources, const QVector<CalendarSeries>& remembered,
                          const QDate& today, const QVector<int>& alarmLeads = {});
inline CalendarPlan PlanCalendar(const QVector<WeeklySlot>& weeklySlots,
                                 const QVector<CalendarSeries>& remembered, const QDate& today,
                                 const QVector<int>& alarmLeads = {})
{
    return PlanCalendar(CalendarSources{weeklySlots, {}}, remembered, today, alarmLeads);
}
