#pragma once

#include "errors.h"

#include <QString>

// The statements a guide import queues into the editor to replace a program's airings.

// A program name that is empty or only blanks: such a program could never be found, edited or told apart.
class ProgramNameError : public Error
{
public:
    using Error::Error;
};

// Throws ProgramNameError when the name is empty or only blanks; the imports call it before asking anything.
void RequireProgramName(const QString& programa);

// Deletes a program's airings (name, channel and duration text) on one weekday (1 = Sunday ... 7 = Saturday):
// an import replaces only the weekdays its guide spoke for.
QString ImportWeekdayDeleteStatement(const QString& programa, const QString& canal, const QString& duracao,
                                     int weekday);

// Inserts one airing found in a guide; the weekday goes in as a quoted number, with its weekday name.
// Throws ProgramNameError for a blank name: no import stores a program without one.
QString ImportInsertStatement(const QString& programa, const QString& modofalar, const QString& canal,
                              const QString& hora, int weekday, const QString& duracao);
