#pragma once

#include "calendarseries.h"

#include <QVector>

class Connection;

// What the calendar exports gave calendars, kept in tv.mdb beside the events they came from: the file
// export in table agenda_series, the publishing to a CalDAV calendar in agenda_caldav_series (each has
// its own SEQUENCEs and cancellations to remember). Tables are created on first use, and the columns added
// since (the alarms, single airings) to a table made before them. Only the calendar code uses these tables,
// so they are reached through plain SQLite rather than the statement translator. Failures throw
// DatabaseError.
class CalendarMemory
{
public:
    enum class Table { FileExport, Published };

    explicit CalendarMemory(Connection& connection, Table table = Table::FileExport)
        : m_connection(connection), m_table(table)
    {
    }

    QVector<CalendarSeries> load() const;
    // Replaces what is remembered, in one transaction.
    void replace(const QVector<CalendarSeries>& series) const;

private:
    void ensureTable() const;

    QByteArray sql(const char* text) const; // text with %1 as the table's name

    Connection& m_connection;
    Table m_table;
};
