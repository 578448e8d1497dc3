#pragma once

#include <QObject>
#include <QString>

class QDBusConnection;

// Notifications through the desktop's notification service (org.freedesktop.Notifications on the session
// bus): the way to reach a user whose desktop has no tray. Each notice replaces the previous one instead of
// piling up, and offers "Mostrar programação", which comes back as showRequested().
class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    static constexpr int TimeoutMs = 60000;

    // On the session bus; tests hand in a private bus.
    explicit DesktopNotifier(QObject* parent = nullptr);
    DesktopNotifier(const QDBusConnection& bus, QObject* parent);
    ~DesktopNotifier() override;

    // True when the bus has the service, or can start it on the first call.
    bool available() const;

    // Sends one notice, replacing the last one still on screen (or, with replacing false, beside it and
    // without becoming the one the next notice replaces). Never blocks on the service.
    void notify(const QString& title, const QString& body, bool replacing = true);

    // The service's id of the last notice sent (0 before its answer came).
    uint lastId() const { return m_lastId; }

signals:
    void showRequested();

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onClosed(uint id, uint reason);

private:
    struct Bus;
    Bus* m_bus;
    uint m_lastId = 0;
};
