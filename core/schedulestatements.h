#pragma once

#include <QDateTime>
#include <QStringList>

// The main window's two statements, as pure functions of the moment: the window, the tests and the
// benchmarks all build them here, so none of them can drift from what the window really runs.

// Today's remaining schedule (the lines of tvqry): the programs of today that have not ended yet, and from
// 18:00 on also tomorrow's programs up to 06:00, joined by a Union.
QStringList TodayScheduleStatement(const QDateTime& now);

// Yesterday's programs that run past midnight, with the same columns as today's schedule: after midnight
// they are still on the air until their end.
QString OvernightStatement(const QDateTime& now);

// Today's programs that have not ended yet and yesterday's that run past midnight, for the pie (anim_qry).
QString OnAirStatement(const QDateTime& now);
