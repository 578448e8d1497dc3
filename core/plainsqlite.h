#pragma once

#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// Plain SQLite statements for the tables the statement translator does not know (xmltv_canais, guia_seguido,
// agenda_series). Every failure throws the store's own wording of it (EngineError).
namespace PlainSqlite {

struct StatementFinalizer
{
    void operator()(sqlite3_stmt* statement) const;
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

[[noreturn]] void Fail(sqlite3* db);
// Throws when db is null: the database is not open.
void Exec(sqlite3* db, const char* sql);
Statement Prepare(sqlite3* db, const char* sql);
void BindText(sqlite3* db, sqlite3_stmt* statement, int index, const QString& text);
void BindInt(sqlite3* db, sqlite3_stmt* statement, int index, int value);
QString ColumnText(sqlite3_stmt* statement, int column);
// Steps a statement that returns no rows.
void Run(sqlite3* db, sqlite3_stmt* statement);
// One step: true when it gave a row, false when the statement is done; throws on a failure.
bool Step(sqlite3* db, sqlite3_stmt* statement);
// Steps through every row of a statement, handing each to row.
template <typename Row> void ForEachRow(sqlite3* db, sqlite3_stmt* statement, Row&& row)
{
    while (Step(db, statement))
        row(statement);
}

} // namespace PlainSqlite
