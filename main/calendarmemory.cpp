/*
 * Keeps the calendar series already handed to calendars in one of two SQLite tables, so that the
 * next plan can be compared with them. Both load and replace first bring the table to its present
 * shape, then work through the handle of the shared connection. The object holds no rows itself:
 * load builds a new list in the order of writing, and replace swaps the whole content, so its
 * caller passes the full list and not a difference.
 */
#include "calendarmemory.h"

#include "connection.h"
#include "plainsqlite.h"

#include <QStringList>

#include <sqlite3.h>

using namespace PlainSqlite;

namespace {

// Rows are written and read with this one pattern. A time stored in another form would read back
// invalid, and PlanCalendar would take that for a changed start.
const QString kClockFormat = QStringLiteral("HH:mm:ss");

// A row written before alarms were exported reads as this, which no plan gives: the next export raises its
// SEQUENCE, as its alarms are new to the calendar.
const QVector<int> kAlarmsUnknown{-1};

// The order is kept, as PlanCalendar compares the lists as they stand: {15, 5} is written as
// "15,5".
QString LeadsText(const QVector<int>& leads)
{
    QStringList texts;
    for (int lead : leads)
        texts.append(QString::number(lead));
    return texts.join(u',');
}

QVector<int> LeadsFrom(sqlite3_stmt* row, int column)
{
    if (sqlite3_column_type(row, column) == SQLITE_NULL)
        return kAlarmsUnknown;
    QVector<int> leads;
    // Without skipping empty parts, an empty text would give one empty part, which toInt turns
    // into a lead of 0.
    for (const QString& text : ColumnText(row, column).split(u',', Qt::SkipEmptyParts))
        leads.append(text.toInt());
    return leads;
}

bool HasColumn(sqlite3* db, const QByteArray& table, const char* column)
{
    // The table name is joined into the statement and not bound, so it must come from sql, which
    // knows two fixed names. Each row describes one column, with its name at index 1.
    Statement info = Prepare(db, QByteArray("pragma table_info(" + table + ")").constData());
    bool found = false;
    ForEachRow(db, info.get(), [&](sqlite3_stmt* row) {
        if (ColumnText(row, 1) == QLatin1String(column))
            found = true;
    });
    return found;
}

} // namespace

QByteArray CalendarMemory::sql(const char* text) const
{
    const char* name = m_table == Table::FileExport ? "agenda_series" : "agenda_caldav_series";
    return QByteArray(text).replace("%1", name);
}

void CalendarMemory::ensureTable() const
{
    sqlite3* db = m_connection.handle();
    Exec(db, sql("create table if not exists %1 (uid text primary key not null, "
                 "programa text not null, canal text not null, numero text not null, "
                 "diasemana integer not null, hora text not null, duracao integer not null, "
                 "primeiro_dia text not null, sequencia integer not null, cancelada integer not null, "
                 "avisos text, unica integer not null default 0)")
                 .constData());
    // A table of a version that exported no alarms gains the columns it lacks.
    const QByteArray table = sql("%1");
    // The new column has no default, so rows already there hold NULL, which LeadsFrom reads as
    // kAlarmsUnknown.
    if (!HasColumn(db, table, "avisos"))
        Exec(db, sql("alter table %1 add column avisos text").constData());
    // SQLite adds a "not null" column only with a default; 0 makes the older rows weekly series.
    if (!HasColumn(db, table, "unica"))
        Exec(db, sql("alter table %1 add column unica integer not null default 0").constData());
}

QVector<CalendarSeries> CalendarMemory::load() const
{
    ensureTable();
    sqlite3* db = m_connection.handle();
    // The order of the selected columns must match the indexes read below.
    Statement statement =
        Prepare(db, sql("select uid, programa, canal, numero, diasemana, hora, duracao, primeiro_dia, "
                        "sequencia, cancelada, avisos, unica from %1 order by rowid")
                        .constData());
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
        series.alarmLeads = LeadsFrom(row, 10);
        series.single = sqlite3_column_int(row, 11) != 0;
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
        Exec(db, sql("delete from %1").constData());
        Statement insert = Prepare(db, sql("insert into %1 (uid, programa, canal, numero, diasemana, hora, "
                                           "duracao, primeiro_dia, sequencia, cancelada, avisos, unica) "
                                           "values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)")
                                           .constData());
        for (const CalendarSeries& one : series) {
            sqlite3_stmt* row = insert.get();
            // A statement that has run must be reset before it takes new values. Old bindings stay
            // until overwritten, so each pass binds all twelve.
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
            BindText(db, row, 11, LeadsText(one.alarmLeads));
            BindInt(db, row, 12, one.single ? 1 : 0);
            Run(db, row);
        }
        m_connection.Commit();
    } catch (...) {
        // The insert statement is already destroyed here, as it lives inside the try block. The
        // rollback brings back the rows deleted above, and the caller still gets the exception.
        m_connection.Rollback();
        throw;
    }
}
