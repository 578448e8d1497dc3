#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A D-Bus session bus of the test's own (a dbus-daemon child), so notices go to a fake service and never to
// the desktop the tests happen to run on.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }

    // A new connection to the bus under its own name (a second program on the same bus).
    QDBusConnection connect(const QString& name);

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

// Counts the signals of one name that reached a connection, whatever their arguments. A signal's deliveries
// to every receiver on a connection are queued together, and signals in the order they came: once the
// counter has seen a later signal, every receiver has handled the earlier ones.
class SignalCounter : public QObject
{
    Q_OBJECT

public:
    SignalCounter(QDBusConnection connection, const QString& service, const QString& path,
                  const QString& interface, const QString& name);
    bool connected() const { return m_connected; }
    int seen() const { return m_seen; }

private slots:
    void count() { ++m_seen; }

private:
    int m_seen = 0;
    bool m_connected = false;
};

// A blocking call to the bus daemon. When it returns, what the connection sent before has reached the
// daemon, and what the daemon had routed to the connection before has arrived (its deliveries queued for
// the event loop). False when the bus did not answer.
bool RoundTrip(QDBusConnection connection);
