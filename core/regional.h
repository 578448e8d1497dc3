#pragma once

#include <QDateTime>

#include <QDate>
#include <QString>
#include <QTime>

// The Brazilian regional formats the statements and the minute arithmetic rely on.

// "HH:MM:SS", 24-hour clock, two digits per field.
QString ClockText(const QTime& time);

// "dd/MM/yyyy".
QString DateText(const QDate& date);

// 1 = Sunday ... 7 = Saturday.
int WeekdayNumber(const QDate& date);

// The weekday after d, Saturday (7) followed by Sunday (1).
int NextWeekday(int weekday);

// The moment with its seconds dropped: the monitor counts in whole clock minutes.
QDateTime StartOfMinute(const QDateTime& moment);
// The weekday before (Saturday before Sunday).
int PreviousWeekday(int weekday);
