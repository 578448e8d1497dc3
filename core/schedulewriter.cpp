#include "schedulewriter.h"

#include "connection.h"
#include "query.h"

ScheduleWriter::ScheduleWriter(Connection& connection, QObject* parent)
    : QObject(parent), m_connection(connection)
{
}

void ScheduleWriter::clear()
{
    if (m_statements.isEmpty())
        return;
    m_statements.clear();
    emit queueChanged();
}

void ScheduleWriter::add(const QString& statement)
{
    m_statements.append(statement);
    emit added(statement);
}

void ScheduleWriter::run()
{
    if (m_statements.isEmpty())
        return;
    Query query(m_connection);
    m_connection.BeginTransaction();
    try {
        for (const QString& statement : std::as_const(m_statements)) {
            query.Close();
            query.SQL.Clear();
            query.SQL.Add(statement);
            query.ExecSQL();
        }
        m_connection.Commit();
    } catch (...) {
        m_connection.Rollback();
        throw;
    }
    m_statements.clear();
    emit queueChanged();
    emit written();
}
