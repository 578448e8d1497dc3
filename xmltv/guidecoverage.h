#pragma once

#include "xmltvguide.h"

#include <QSet>
#include <QString>

#include <array>

// Which weekdays (entry d for weekday d, 1 = Sunday ... 7 = Saturday; entry 0 is unused) a guide speaks for
// on the given channels, around the clock. The guide's span on those channels runs from their first
// programme's start to their last programme's end (its stop, or 30 minutes when it has none); hours inside
// the span without a programme count as spoken for, as a channel off the air. A weekday is covered when
// every clock time of it, in the system's time zone, falls inside the span on at least one date of that
// weekday: a guide of seven days covers the week whatever hour it starts at, and one that runs from Tuesday
// 06:00 to Wednesday 06:00 covers no weekday, since it says nothing of Tuesday's early hours nor of
// Wednesday's evening.
std::array<bool, 8> CoveredWeekdays(const XmltvGuide& guide, const QSet<QString>& channelIds);
