#include "calendarmemory.h"

#include "connection.h"
#include "plainsqlite.h"

#include <sqlite3.h>

using namespace PlainSqlite;

namespace {

const QString kClockFormat = QStringLiteral("HH:mm:ss");

} // namespace

void CalendarMemory::ensureTable() const
{
    Exec(m_connection.handle(),
         "create table if not exists agenda_series (uid text primary key not null, "
         "programa text not null, canal text not null, numero text not null, "
         "diasemana integer not null, hora text not null, duracao integer not null, "
         "primeiro_dia text not null, sequencia integer not null, cancelada integer not null)");
}

QVector<CalendarSeries> CalendarMemory::load() const
{
    ensureTable();
    sqlite3* db = m_connection.handle();
    Statement statement = Prepare(db, "select uid, programa, canal, numero, diasemana, hora, duracao, "
                                      "primeiro_dia, sequencia, cancelada from agenda_series order by rowid");
    QVector<CalendarSeries> remembered;
    ForEachRow(db, statement.get(), [&remembered](sqlite3_stmt* row) {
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
    });
    return remembered;
}

void CalendarMemory::replace(const QVector<CalendarSeries>& series) const
{
    ensureTable();
    sqlite3* db = m_connection.handle();
    m_connection.BeginTransaction();
    try {
        Exec(db, "delete from agenda_series");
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
            Run(db, row);
        }
        m_connection.Commit();
    } catch (...) {
        m_connection.Rollback();
        throw;
    }
}
