#include "desktopnotifier.h"

#include "logging.h"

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

void DesktopNotifier::notify(const QString& title, const QString& body, bool replacing,
                             const NoticeAction& extra)
{
    if (!m_bus->connection.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("zelinto")}};
    // Bodies may be read as markup by the server; ours are plain text.
    QString plainBody = body.toHtmlEscaped();
    plainBody.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A click on the notice is labelled with what it does: show the schedule, or the notice's own action
    // where that stands for the notice.
    const bool clickChoosesExtra = extra.offered() && extra.onClick;
    QStringList actions{ShowAction, clickChoosesExtra ? extra.label : QStringLiteral("Mostrar programação")};
    if (extra.offered())
        actions << extra.key << extra.label;
    call << QStringLiteral("Zelinto") << (replacing ? m_lastId : 0u) << QStringLiteral("zelinto") << title
         << plainBody << actions << hints << TimeoutMs;
    auto* watcher = new QDBusPendingCallWatcher(m_bus->connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, replacing, extra](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError())
                    qCInfo(lcNotifications) << "the notice was refused:" << reply.error().message();
                else
                    qCDebug(lcNotifications) << "notice" << reply.value() << "shown";
                if (!reply.isError()) {
                    m_shownIds.insert(reply.value());
                    if (replacing)
                        m_lastId = reply.value();
                    // A replaced notice keeps its id: its actions are now those of the new one.
                    if (extra.offered())
                        m_extraActions.insert(reply.value(), extra);
                    else
                        m_extraActions.remove(reply.value());
                }
                finished->deleteLater();
            });
}

void DesktopNotifier::onActionInvoked(uint id, const QString& actionKey)
{
    if (!m_shownIds.contains(id))
        return; // another program's notice
    qCDebug(lcNotifications) << "notice" << id << "action" << actionKey;
    const NoticeAction extra = m_extraActions.value(id);
    if (actionKey == ShowAction && extra.onClick)
        emit actionInvoked(extra.key);
    else if (actionKey == ShowAction)
        emit showRequested();
    else if (extra.offered() && extra.key == actionKey)
        emit actionInvoked(actionKey);
}

void DesktopNotifier::onClosed(uint id, uint reason)
{
    if (m_shownIds.contains(id))
        qCDebug(lcNotifications) << "notice" << id << "closed, reason" << reason;
    m_shownIds.remove(id);
    m_extraActions.remove(id);
    // A closed notice cannot be replaced; the next one is a new notice.
    if (id == m_lastId)
        m_lastId = 0;
}
