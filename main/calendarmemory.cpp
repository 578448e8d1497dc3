#include "calendarmemory.h"

#include "connection.h"
#include "errors.h"

#include <sqlite3.h>

#include <memory>

namespace {

struct StatementFinalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

const QString kClockFormat = QStringLiteral("HH:mm:ss");

[[noreturn]] void Fail(sqlite3* db, const char* what)
{
    throw DatabaseError(QStringLiteral("Erro na memória da agenda exportada (%1): %2")
                            .arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

Statement Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        Fail(db, "preparar");
    return Statement(raw);
}

void BindText(sqlite3* db, sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        Fail(db, "preparar");
}

void BindInt(sqlite3* db, sqlite3_stmt* statement, int index, int value)
{
    if (sqlite3_bind_int(statement, index, value) != SQLITE_OK)
        Fail(db, "preparar");
}

QString ColumnText(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

} // namespace

void CalendarMemory::ensureTable() const
{
    sqlite3* db = m_connection.handle();
    if (!db)
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto."));
    if (sqlite3_exec(db,
                     "create table if not exists agenda_series (uid text primary key not null, "
                     "programa text not null, canal text not null, numero text not null, "
                     "diasemana integer not null, hora text not null, duracao integer not null, "
                     "primeiro_dia text not null, sequencia integer not null, cancelada integer not null)",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(db, "criar a tabela");
}

QVector<CalendarSeries> CalendarMemory::load() const
{
    ensureTable();
    sqlite3* db = m_connection.handle();
    Statement statement = Prepare(db, "select uid, programa, canal, numero, diasemana, hora, duracao, "
                                      "primeiro_dia, sequencia, cancelada from agenda_series order by rowid");
    QVector<CalendarSeries> remembered;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = statement.get();
        CalendarSeries series;
        series.uid = ColumnText(row, 0).toUtf8();
        series.slot.program = ColumnText(row, 1);
        series.slot.channel = ColumnText(row, 2);
        series.slot.number = ColumnText(row, 3);
        series.slot.weekday = sqlite3_column_int(row, 4);
        series.slot.start = QTime::fromString(ColumnText(row, 5), kClockFormat);
        series.slot.durationSecs = sqlite3_column_int(row, 6);
        series.firstDay = QDate::fromString(ColumnText(row, 7), Qt::ISODate);
        series.sequence = sqlite3_column_int(row, 8);
        series.cancelled = sqlite3_column_int(row, 9) != 0;
        remembered.append(series);
    }
    if (rc != SQLITE_DONE)
        Fail(db, "ler");
    return remembered;
}

void CalendarMemory::replace(const QVector<CalendarSeries>& series) const
{
    ensureTable();
    sqlite3* db = m_connection.handle();
    m_connection.BeginTransaction();
    try {
        if (sqlite3_exec(db, "delete from agenda_series", nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(db, "gravar");
        Statement insert = Prepare(db, "insert into agenda_series (uid, programa, canal, numero, diasemana, "
                                       "hora, duracao, primeiro_dia, sequencia, cancelada) "
                                       "values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        for (const CalendarSeries& one : series) {
            sqlite3_stmt* row = insert.get();
            sqlite3_reset(row);
            BindText(db, row, 1, QString::fromUtf8(one.uid));
            BindText(db, row, 2, one.slot.program);
            BindText(db, row, 3, one.slot.channel);
            BindText(db, row, 4, one.slot.number);
            BindInt(db, row, 5, one.slot.weekday);
            BindText(db, row, 6, one.slot.start.toString(kClockFormat));
            BindInt(db, row, 7, one.slot.durationSecs);
            BindText(db, row, 8, one.firstDay.toString(Qt::ISODate));
            BindInt(db, row, 9, one.sequence);
            BindInt(db, row, 10, one.cancelled ? 1 : 0);
            if (sqlite3_step(row) != SQLITE_DONE)
                Fail(db, "gravar");
        }
        m_connection.Commit();
    } catch (...) {
        m_connection.Rollback();
        throw;
    }
}
