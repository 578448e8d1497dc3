#pragma once

#include <QString>
#include <QVector>

struct sqlite3;

// Turns the program's statement dialect (the Access/Jet SQL the windows build as text) into SQLite SQL.
// Only the statement forms the program issues are understood; anything else is a DatabaseError with a
// Portuguese message naming the piece that failed, never run half-understood.

// How a result value is to be read back.
enum class ValueKind {
    Text,
    Integer,
    DateTime, // whole seconds since 30/12/1899 00:00:00; read as text it is "HH:MM:SS" or "dd/MM/yyyy
              // HH:MM:SS"
};

struct ResultColumn
{
    QString name; // the result name the windows read: "programa", "tv.canal", "horaini" ...
    ValueKind kind = ValueKind::Text;
};

struct TranslatedStatement
{
    QString sql;                   // one SQLite statement, no trailing text
    bool returnsRows = false;      // SELECT (or a UNION of them)
    QVector<ResultColumn> columns; // for a read: the result columns in order
};

// Throws DatabaseError for anything outside the dialect or any invalid literal.
TranslatedStatement TranslateJet(const QString& statement);

// Registers on a connection the SQL functions the translated statements call.
void RegisterJetFunctions(sqlite3* db);
