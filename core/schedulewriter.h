#pragma once

#include <QObject>
#include <QStringList>

class Connection;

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

    // Runs the queue in order inside one transaction and empties it. When a statement fails the transaction
    // is rolled back, the queue is kept as it was (the user may mend the cause and try again) and the error
    // propagates. An empty queue writes nothing.
    void run();

signals:
    void added(const QString& statement); // appended to the queue
    void queueChanged();                  // emptied or written: read statements() again
    void written();                       // a run committed

private:
    Connection& m_connection;
    QStringList m_statements;
};
