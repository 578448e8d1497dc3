#pragma once

#include "calendarseries.h"

#include <QVector>

class Connection;

// What the calendar exports gave calendars, kept in tv.mdb's table agenda_series (created on first use)
// beside the events they came from. Only the export uses the table, so it is reached through plain SQLite
// rather than the statement translator. Failures throw DatabaseError.
class CalendarMemory
{
public:
    explicit CalendarMemory(Connection& connection) : m_connection(connection) {}

    QVector<CalendarSeries> load() const;
    // Replaces what is remembered, in one transaction.
    void replace(const QVector<CalendarSeries>& series) const;

private:
    void ensureTable() const;

    Connection& m_connection;
};
