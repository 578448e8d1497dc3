/*
 * Wraps the raw SQLite calls so that a failing result code becomes an exception. A statement is
 * prepared into an owning pointer, bound, then stepped until done. Fail reads the connection's
 * last error, so it has to run before another call on that connection.
 */
#include "plainsqlite.h"

#include "errors.h"
#include "sqliteerror.h"

#include <sqlite3.h>

namespace PlainSqlite {

void StatementFinalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

void Fail(sqlite3* db)
{
    throw EngineError(db, sqlite3_extended_errcode(db));
}

void Exec(sqlite3* db, const char* sql)
{
    if (!db)
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto."));
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(db);
}

Statement Prepare(sqlite3* db, const char* sql)
{
    // Stays null when preparing fails, so there is nothing to finalize before the throw.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        Fail(db);
    return Statement(raw);
}

void BindText(sqlite3* db, sqlite3_stmt* statement, int index, const QString& text)
{
    // SQLITE_TRANSIENT makes SQLite copy these bytes, which are gone once this function returns.
    const QByteArray utf8 = text.toUtf8();
    if (sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        Fail(db);
}

QString ColumnText(sqlite3_stmt* statement, int column)
{
    // A NULL column gives a null pointer and zero bytes, which read as an empty string.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

void BindInt(sqlite3* db, sqlite3_stmt* statement, int index, int value)
{
    if (sqlite3_bind_int(statement, index, value) != SQLITE_OK)
        Fail(db);
}

bool Step(sqlite3* db, sqlite3_stmt* statement)
{
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        Fail(db);
    return false;
}

void Run(sqlite3* db, sqlite3_stmt* statement)
{
    if (sqlite3_step(statement) != SQLITE_DONE)
        Fail(db);
}

} // namespace PlainSqlite
