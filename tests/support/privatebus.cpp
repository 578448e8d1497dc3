/*
 * Starts a dbus-daemon child on a configuration written to a temporary folder and opens named
 * connections to the address it prints. The constructor reports nothing: a failed step returns
 * early and leaves the address empty, which is what isRunning() looks at. Names given to connect()
 * are remembered, so that the destructor can drop those connections before it kills the daemon.
 */
#include "privatebus.h"

#include <QDBusMessage>
#include <QFile>

namespace {

// A session bus with no service files: nothing is started on demand, so a service exists only when a test
// registers it.
const char* const BusConfig =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateBus::PrivateBus()
{
    const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!m_folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(BusConfig) < 0)
        return;
    // Flushes the buffered text; the daemon opens the file by its path and could otherwise find it
    // empty.
    file.close();
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000))
        return;
    // Output may arrive in pieces, so this waits for a whole line; the ten seconds apply to each
    // wait, not to the loop.
    while (!m_daemon.canReadLine()) {
        if (!m_daemon.waitForReadyRead(10000))
            return;
    }
    m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
}

PrivateBus::~PrivateBus()
{
    // Qt keeps a connection under its name for the whole process, and connectToBus() would hand
    // the old one back to a later bus using the same name.
    for (const QString& name : m_names)
        QDBusConnection::disconnectFromBus(name);
    m_daemon.kill();
    m_daemon.waitForFinished(10000);
}

QDBusConnection PrivateBus::connect(const QString& name)
{
    m_names.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

SignalCounter::SignalCounter(QDBusConnection connection, const QString& service, const QString& path,
                             const QString& interface, const QString& name)
{
    m_connected = connection.connect(service, path, interface, name, this, SLOT(count()));
}

bool RoundTrip(QDBusConnection connection)
{
    // The daemon answers Ping itself, so no service has to be registered; an error or a timeout
    // gives another message type.
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    return connection.call(ping).type() == QDBusMessage::ReplyMessage;
}
