/*
 * Answers the desktop notification interface over D-Bus, keeping the arguments of each Notify call
 * for the test to read.
 */
#include "fakenotificationservice.h"

FakeNotificationService::FakeNotificationService(QDBusConnection connection) : m_connection(connection)
{
    // The object goes up before the name is claimed, so a client that sees the name finds the
    // object; both must succeed.
    m_registered =
        m_connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
        m_connection.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

uint FakeNotificationService::Notify(const QString& appName, uint replacesId, const QString& appIcon,
                                     const QString& summary, const QString& body, const QStringList& actions,
                                     const QVariantMap& hints, int timeout)
{
    m_calls.append({appName, replacesId, appIcon, summary, body, actions, hints, timeout});
    // A replacing notice keeps its id and leaves the counter alone: replacesId 0, 1, 0 gives ids
    // 1, 1, 2.
    m_lastId = replacesId != 0 ? replacesId : m_nextId++;
    return m_lastId;
}

void FakeNotificationService::invokeAction(uint id, const QString& key)
{
    emit ActionInvoked(id, key);
}
