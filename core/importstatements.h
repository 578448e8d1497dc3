#pragma once

#include <QString>

// The statements a guide import queues into the editor to replace a program's airings.

// Deletes a program's airings (name, channel and duration text) on one weekday (1 = Sunday ... 7 = Saturday):
// an import replaces only the weekdays its guide spoke for.
QString ImportWeekdayDeleteStatement(const QString& programa, const QString& canal, const QString& duracao,
                                     int weekday);

// Inserts one airing found in a guide; the weekday goes in as a quoted number, with its weekday name.
QString ImportInsertStatement(const QString& programa, const QString& modofalar, const QString& canal,
                              const QString& hora, int weekday, const QString& duracao);
