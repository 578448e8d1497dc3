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
struct CalendarSeries
{
    QByteArray uid;
    WeeklySlot slot;  // as last exported
    QDate firstDay;   // the date of DTSTART
    int sequence = 0; // SEQUENCE
    bool cancelled = false;
};

// What one export writes, and what it leaves for the next export to compare with.
struct CalendarPlan
{
    QVector<CalendarSeries> events;     // the slots in the order given, then the cancellations
    QVector<CalendarSeries> remembered; // every series exported so far, cancelled ones included
};

// Plans an export of the slots given what earlier exports remembered. A slot seen before keeps its UID and
// first day, and its SEQUENCE rises when its time or duration changed; a new slot starts on its first
// weekday on or after today. A series whose slot is gone is written once more, cancelled with a raised
// SEQUENCE, and is then remembered only so that a slot coming back under its UID outranks the cancellation
// (it starts afresh from today). Slots with no weekday or clock time are left out; a slot stored twice
// is one series.
CalendarPlan PlanCalendar(const QVector<WeeklySlot>& weeklySlots, const QVector<CalendarSeries>& remembered,
                          const QDate& today);
