#include "schedulewriter.h"

#include "connection.h"
#include "errors.h"
#include "lockwait.h"
#include "query.h"

#include <QScopedValueRollback>
#include <QScopeGuard>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// The engine's own steps between tries: short at first (most locks are let go of at once), then 100 ms.
constexpr int kPauseMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

// One try with no wait inside the engine: a locked file fails at once, for the writer to pause and try again.
class NoEngineWait
{
public:
    explicit NoEngineWait(Connection& connection)
        : m_connection(connection), m_previous(connection.busyTimeoutMs())
    {
        m_connection.SetBusyTimeoutMs(0);
    }
    ~NoEngineWait() { m_connection.SetBusyTimeoutMs(m_previous); }
    NoEngineWait(const NoEngineWait&) = delete;
    NoEngineWait& operator=(const NoEngineWait&) = delete;

private:
    Connection& m_connection;
    int m_previous;
};

} // namespace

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

// Runs step (which takes the file's lock) until it gets through, pausing between tries for at most the
// connection's busy time-out. A failure other than a lock held elsewhere, the time running out, or a pause
// the user stopped ends the wait with the step's own error.
template <typename Step> void ScheduleWriter::waitingForLock(Step&& step)
{
    if (!m_lockWait) {
        step();
        return;
    }
    const int timeoutMs = m_connection.busyTimeoutMs();
    int waitedMs = 0;
    bool paused = false;
    const auto finish = qScopeGuard([&] {
        if (paused)
            m_lockWait->finished();
    });
    for (int attempt = 0;; ++attempt) {
        std::optional<DatabaseError> locked;
        try {
            // Restored before any pause: work the pause lets through reads with the connection's own wait.
            const NoEngineWait once(m_connection);
            step();
            return;
        } catch (const DatabaseError& e) {
            if (!e.storeBusy())
                throw;
            locked = e;
        }
        if (waitedMs >= timeoutMs)
            throw *locked;
        const int ms =
            std::min(kPauseMs[std::min(attempt, int(std::size(kPauseMs)) - 1)], timeoutMs - waitedMs);
        paused = true;
        if (!m_lockWait->pause(waitedMs, ms))
            throw *locked;
        waitedMs += ms;
    }
}

void ScheduleWriter::run()
{
    if (m_statements.isEmpty())
        return;
    if (m_running)
        throw DatabaseError(
            QStringLiteral("Uma gravação anterior ainda aguarda o banco de dados; tente de novo "
                           "quando ela terminar"));
    const QScopedValueRollback<bool> running(m_running, true);
    // What is written is what was queued when OK was pressed; anything queued during a wait stays queued.
    const QStringList statements = m_statements;
    Query query(m_connection);
    waitingForLock([this] { m_connection.BeginTransaction(); });
    try {
        for (const QString& statement : statements) {
            query.Close();
            query.SQL.Clear();
            query.SQL.Add(statement);
            query.ExecSQL();
        }
        // Another program reading the file holds the commit back (not the statements before it).
        waitingForLock([this] { m_connection.Commit(); });
    } catch (...) {
        m_connection.Rollback();
        throw;
    }
    m_statements.remove(0, statements.size());
    emit queueChanged();
    emit written();
}
