#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>

class BalloonPopup;
class QMenu;
class QSystemTrayIcon;

// The notification-area icon: hint, popup menu, double click, an animation over a list of icons and a
// balloon. Its state is kept readable so it can be checked where the desktop has no tray at all.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    static constexpr int AnimationStepMs = 200;
    static constexpr int BalloonTimeoutMs = 60000;

    // What the desktop offers; tests hand in their own answers.
    struct Desktop
    {
        std::function<bool()> trayAvailable = &TrayIcon::trayAvailable;
        std::function<bool()> notificationService = &TrayIcon::notificationServiceAvailable;
    };

    explicit TrayIcon(QObject* parent = nullptr);
    TrayIcon(const Desktop& desktop, QObject* parent);
    ~TrayIcon() override;

    void setIcons(const QVector<QIcon>& icons); // the animation frames; the first is the resting icon
    void setMenu(QMenu* menu);
    QMenu* menu() const;
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

    void setHint(const QString& hint);
    QString hint() const { return m_hint; }

    void startAnimation(); // steps through the icons from the first, every 200 ms
    void stopAnimation();
    bool animating() const { return m_animation.isActive(); }
    void showFirstIcon();
    int iconIndex() const { return m_iconIndex; }

    // Title (cut at 63 characters), body (cut at 255), information icon, 60 s. Where the tray has no
    // notification service to show it, the program's own popup shows it near the icon instead.
    void showBalloon(const QString& title, const QString& body);
    QString lastBalloonTitle() const { return m_balloonTitle; }
    QString lastBalloonBody() const { return m_balloonBody; }
    int balloonCount() const { return m_balloonCount; }

    // True when the desktop shows a tray: without one, hiding the main window would leave nothing to click.
    static bool trayAvailable();
    // True when something on the desktop displays notifications (on Linux: org.freedesktop.Notifications on
    // the session bus). Builds without D-Bus leave the balloon to the system and answer true.
    static bool notificationServiceAvailable();

    // The popup that stood in for the system's balloon; null while none was needed.
    BalloonPopup* balloonPopup() const;

    // For tests: one animation step, as the 200 ms timer does.
    void stepAnimation();

signals:
    void doubleClicked();

private:
    void applyIcon();

    QSystemTrayIcon* m_tray = nullptr; // null where the desktop has no tray
    Desktop m_desktop;
    QPointer<BalloonPopup> m_popup; // made on first use, deleted with this object
    QPointer<QMenu> m_menu;
    QVector<QIcon> m_icons;
    QTimer m_animation;
    QString m_hint;
    QString m_balloonTitle;
    QString m_balloonBody;
    int m_iconIndex = 0;
    int m_balloonCount = 0;
    bool m_visible = false;
};
