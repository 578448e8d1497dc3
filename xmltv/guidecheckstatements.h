#pragma once

#include "guidecheck.h"

#include <QString>

// The statement that brings table tv in line with the guide for one row of the check, in the program's
// dialect, for the editor's statement queue: a move or a new duration updates the one event (program,
// channel, weekday, old start and duration), an event that does not air is deleted, a new airing is inserted
// as a guide import inserts it. A confirmed row needs nothing and gives an empty text.
QString GuideChangeStatement(const GuideDifference& row);
