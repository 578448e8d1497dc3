#include "desktopnotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// Clicking the notice itself is the "default" action; the label is what servers that list actions show.
const QString ShowAction = QStringLiteral("default");

} // namespace

// Held by pointer so the header needs no QtDBus include.
struct DesktopNotifier::Bus
{
    QDBusConnection connection;
};

DesktopNotifier::DesktopNotifier(QObject* parent) : DesktopNotifier(QDBusConnection::sessionBus(), parent) {}

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(new Bus{bus})
{
    if (!m_bus->connection.isConnected())
        return;
    m_bus->connection.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                              SLOT(onActionInvoked(uint, QString)));
    m_bus->connection.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                              SLOT(onClosed(uint, uint)));
}

DesktopNotifier::~DesktopNotifier()
{
    delete m_bus;
}

bool DesktopNotifier::available() const
{
    const QDBusConnectionInterface* bus =
        m_bus->connection.isConnected() ? m_bus->connection.interface() : nullptr;
    if (!bus)
        return false;
    return bus->isServiceRegistered(Service).value() ||
           bus->activatableServiceNames().value().contains(Service);
}

void DesktopNotifier::notify(const QString& title, const QString& body, bool replacing)
{
    if (!m_bus->connection.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("zelinto")}};
    // Bodies may be read as markup by the server; ours are plain text.
    QString plainBody = body.toHtmlEscaped();
    plainBody.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    call << QStringLiteral("Zelinto") << (replacing ? m_lastId : 0u) << QStringLiteral("zelinto") << title
         << plainBody << QStringList{ShowAction, QStringLiteral("Mostrar programação")} << hints << TimeoutMs;
    auto* watcher = new QDBusPendingCallWatcher(m_bus->connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, replacing](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                if (!reply.isError() && replacing)
                    m_lastId = reply.value();
                finished->deleteLater();
            });
}

void DesktopNotifier::onActionInvoked(uint id, const QString& actionKey)
{
    if (id == m_lastId && actionKey == ShowAction)
        emit showRequested();
}

void DesktopNotifier::onClosed(uint id, uint)
{
    // A closed notice cannot be replaced; the next one is a new notice.
    if (id == m_lastId)
        m_lastId = 0;
}
