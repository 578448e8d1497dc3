#pragma once

#include "translator.h"

#include <QString>

// The two tables of tv.mdb as the translator and the schema builder know them: the one place that names the
// columns, the kind each value is read as and the SQLite type it is stored with.

struct JetColumn
{
    QString name;
    ValueKind kind;
    QString qualifiedName; // "tv.canal"
};

struct JetTable
{
    QString name;
    const JetColumn* columns;
    int columnCount;

    const JetColumn* begin() const { return columns; }
    const JetColumn* end() const { return columns + columnCount; }
    const JetColumn* find(const QString& columnName) const; // case-insensitive; null when absent
};

// Both tables, tv first.
const JetTable* JetTablesBegin();
const JetTable* JetTablesEnd();

// Case-insensitive; null when there is no such table.
const JetTable* FindJetTable(const QString& name);

// The SQLite column type a kind is stored as (date/times are whole seconds, so INTEGER).
QLatin1String SqliteTypeOf(ValueKind kind);
