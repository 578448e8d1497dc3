#include "schema.h"

#include "errors.h"
#include "jet/tables.h"

#include <sqlite3.h>

#include <QStringList>

namespace {

void exec(sqlite3* db, const QString& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        throw DatabaseError(QStringLiteral("Não foi possível criar as tabelas: ") + text);
    }
}

QString createTable(const JetTable& table)
{
    QStringList columns;
    for (const JetColumn& column : table)
        columns << column.name + QLatin1Char(' ') + QString(SqliteTypeOf(column.kind));
    return QLatin1String("CREATE TABLE ") + table.name + QLatin1String(" (") +
           columns.join(QLatin1String(", ")) + QLatin1String(")");
}

// Today's schedule and the on-air check run every ten seconds, filtered by weekday and ordered by start. Led
// by (diasemana, hora) and holding every other column of tv, this index answers them without reading the
// table; an index of the two leading columns alone made them slower than none at all.
QString createScheduleIndex()
{
    const QStringList leading = {QStringLiteral("diasemana"), QStringLiteral("hora")};
    QStringList columns = leading;
    for (const JetColumn& column : *FindJetTable(QStringLiteral("tv"))) {
        if (!leading.contains(column.name))
            columns << column.name;
    }
    return QLatin1String("CREATE INDEX tv_schedule ON tv (") + columns.join(QLatin1String(", ")) +
           QLatin1Char(')');
}

// The schedule joins every event to its channel by name; without this index SQLite builds a temporary one on
// every run. It holds the columns the joins read, so the table itself is never visited.
QString createChannelIndex()
{
    return QStringLiteral("CREATE INDEX canais_canal ON canais (canal, numero, idcanal)");
}

} // namespace

void CreateSchema(sqlite3* db)
{
    // All or nothing: a half-made schema would only fail later, further from the cause.
    exec(db, QStringLiteral("SAVEPOINT create_schema"));
    try {
        for (const JetTable* table = JetTablesBegin(); table != JetTablesEnd(); ++table)
            exec(db, createTable(*table));
        exec(db, createScheduleIndex());
        exec(db, createChannelIndex());
        exec(db, QStringLiteral("RELEASE create_schema"));
    } catch (const DatabaseError&) {
        sqlite3_exec(db, "ROLLBACK TO create_schema; RELEASE create_schema", nullptr, nullptr, nullptr);
        throw;
    }
}
