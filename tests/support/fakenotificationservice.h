#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// Stands in for the desktop's notification service on a test bus: records each Notify call and answers
// with increasing ids; invokeAction() sends the signal a click on a notice's action sends.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call
    {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };

    explicit FakeNotificationService(QDBusConnection connection);
    bool registered() const { return m_registered; }
    const QList<Call>& calls() const { return m_calls; }
    void invokeAction(uint id, const QString& key);
    uint lastId() const { return m_lastId; } // the id the last notice was given

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_connection;
    QList<Call> m_calls;
    uint m_nextId = 1;
    uint m_lastId = 0;
    bool m_registered = false;
};
