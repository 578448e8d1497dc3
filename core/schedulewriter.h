#pragma once

#include <QObject>
#include <QStringList>

class Connection;
class LockWait;

// The statements of one unit of work and the transaction that writes them. The editor, the two imports and
// the guide check queue their statements here; run() writes all of them or none, so no window has to press
// another window's OK to write.
class ScheduleWriter : public QObject
{
    Q_OBJECT

public:
    explicit ScheduleWriter(Connection& connection, QObject* parent = nullptr);

    void clear();
    void add(const QString& statement);
    const QStringList& statements() const { return m_statements; }
    bool isEmpty() const { return m_statements.isEmpty(); }

    // How run() waits for a lock another program holds: without one, inside the engine (the thread stands
    // still for up to the connection's busy time-out); with one, through its pauses, which may stop the wait.
    void setLockWait(LockWait* wait) { m_lockWait = wait; }

    // Runs the queue in order inside one transaction and empties it. When a statement fails the transaction
    // is rolled back, the queue is kept as it was (the user may mend the cause and try again) and the error
    // propagates; a lock that is not had in time, or whose wait the user stopped, fails as the engine's
    // "in use" error. An empty queue writes nothing. A run asked for while another waits for its lock (from
    // work the wait let through) fails without writing.
    void run();

signals:
    void added(const QString& statement); // appended to the queue
    void queueChanged();                  // emptied or written: read statements() again
    void written();                       // a run committed

private:
    template <typename Step> void waitingForLock(Step&& step);

    Connection& m_connection;
    LockWait* m_lockWait = nullptr;
    QStringList m_statements;
    bool m_running = false;
};
