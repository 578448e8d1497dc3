#pragma once

#include "icsexport.h"

class Connection;

// Every event of table tv with its channel's number, ordered by weekday and time. Throws DatabaseError.
QVector<WeeklySlot> ReadWeeklySlots(Connection& connection);
