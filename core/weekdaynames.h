#pragma once

#include <QString>

// Lower-case weekday words indexed by the weekday number used in every table: 1 = Sunday ... 7 = Saturday.
// Index 0 is unused so that WeekdayNames[d] reads as the weekday number.
QString WeekdayName(int weekday);
