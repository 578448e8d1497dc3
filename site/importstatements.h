#pragma once

#include <QString>

// The statements a guide import queues into the editor to replace a program's airings.

// Deletes every airing of a program (name, channel and duration text), as the import writes it: no blank
// between the quoted channel and "and".
QString ImportDeleteStatement(const QString& programa, const QString& canal, const QString& duracao);

// Inserts one airing found in a guide; the weekday goes in as a quoted number, with its weekday name.
QString ImportInsertStatement(const QString& programa, const QString& modofalar, const QString& canal,
                              const QString& hora, int weekday, const QString& duracao);
