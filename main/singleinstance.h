#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <set>

class QDeadlineTimer;
class QSocketNotifier;

// One running program per data folder: a second start hands the first a request to show its window and
// ends, instead of giving a second tray icon and speaking everything twice.
//
// The lock file in the data folder decides who runs, atomically, however many start at the same instant;
// a local socket (in the temporary folder, this user's alone) only carries the show request to the one
// holding it, and each side takes it only from a peer of the same user. A lock left by a program that
// crashed (its process gone) is taken over. Plain POSIX sockets: the network module is not loaded for it.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // How long a later start keeps trying to reach the running program, which may itself be starting (the
    // lock taken, the server not yet listening, the window not yet answering) or ending.
    static constexpr int HandOverMs = 10000;

    // folder: the data folder (where tv.mdb is); one program per folder and user.
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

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
    void acceptClients();
    void answer(int client);
    void closeClient(int client, QSocketNotifier* notifier);

    QString m_name;
    QLockFile m_lock;
    int m_listening = -1;    // the socket later starts connect to, while this program answers them
    QByteArray m_socketPath; // where it is bound
    QSocketNotifier* m_accept = nullptr;
    std::set<int> m_clients; // connections of later starts still open
    bool m_handedOver = false;
};
