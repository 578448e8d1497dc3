#pragma once

#include <QList>
#include <QString>

#include <array>

// Lower-case weekday words indexed by the weekday number used in every table: 1 = Sunday ... 7 = Saturday.
// Entry 0 is empty so that WeekdayNames[d] reads with the weekday number itself.
extern const std::array<QString, 8> WeekdayNames;

// The words of the given weekday numbers joined for a sentence, in the order given: "segunda, quarta".
QString WeekdayNameList(const QList<int>& weekdays);
