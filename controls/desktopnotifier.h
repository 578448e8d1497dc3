#pragma once

#include "noticeaction.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

class QDBusConnection;

// Notifications through the desktop's notification service (org.freedesktop.Notifications on the session
// bus): the way to reach a user whose desktop has no tray. Each notice replaces the previous one instead of
// piling up, and offers "Mostrar programação", which comes back as showRequested() from any notice of ours
// still on screen, beside ones included; a notice may offer one action more, which comes back as
// actionInvoked().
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
    void notify(const QString& title, const QString& body, bool replacing = true,
                const NoticeAction& extra = {});

    // The service's id of the last notice sent (0 before its answer came).
    uint lastId() const { return m_lastId; }

signals:
    void showRequested();
    // The extra action of a notice of ours still on screen was chosen.
    void actionInvoked(const QString& key);

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onClosed(uint id, uint reason);

private:
    struct Bus;
    Bus* m_bus;
    uint m_lastId = 0;
    QSet<uint> m_shownIds;                    // our notices the service has not closed
    QHash<uint, NoticeAction> m_extraActions; // the extra action of each notice of ours on screen
};
