#pragma once

#include "weeklyslot.h"

#include <QVector>

class Connection;

// The weekly slots of the event store, with the store they were read from: an export records there what it
// gave the calendar (see calendarmemory.h).
struct StoredWeeklySlots
{
    QVector<WeeklySlot> weeklySlots;
    Connection& store;
};

// Every event of table tv with its channel's number, ordered by weekday and time. Throws DatabaseError.
StoredWeeklySlots ReadWeeklySlots(Connection& connection);
