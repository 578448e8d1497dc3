#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class QDeadlineTimer;

// One running program per data folder: a second start hands the first a request to show its window and
// ends, instead of giving a second tray icon and speaking everything twice.
//
// The lock file in the data folder decides who runs, atomically, however many start at the same instant;
// the local server only carries the show request to the one holding it. A lock left by a program that
// crashed (its process gone) is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // How long a later start keeps trying to reach the running program, which may itself be starting (the
    // lock taken, the server not yet listening, the window not yet answering) or ending.
    static constexpr int HandOverMs = 10000;

    // folder: the data folder (where tv.mdb is); one program per folder and user.
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);

    // True when this is the only program for the folder (it then answers later starts); false when another
    // one runs, which has then been asked to show itself (or did not answer in time: see handedOver()).
    bool becomePrimary();

    // After becomePrimary() returned false: whether the running program took the request.
    bool handedOver() const { return m_handedOver; }

    // Stops answering later starts, while the lock is still held: called as the program ends, so that a
    // start meanwhile waits for the lock instead of handing its request to a program that is going away.
    void stopAnswering();

    QString serverName() const { return m_name; }
    QString lockPath() const { return m_lock.fileName(); }

signals:
    // A later start asked to see the window.
    void showRequested();

private:
    // One attempt at handing the show request over; true when the running program acknowledged it.
    bool handOver(const QDeadlineTimer& deadline);
    void listen();

    QString m_name;
    QLockFile m_lock;
    QLocalServer m_server;
    bool m_handedOver = false;
};
