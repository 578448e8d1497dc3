#pragma once

#include "noticeaction.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>
#include <optional>

class BalloonPopup;
class DesktopNotifier;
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
    // How often, and for how long, the popup looks for the place of an icon that is still docking.
    static constexpr int PopupPlacementStepMs = 100;
    static constexpr int PopupPlacementSteps = 30;

    // What the desktop offers, asked each time it matters (a tray host may start after the program); tests
    // hand in their own answers.
    struct Desktop
    {
        std::function<bool()> trayAvailable = &TrayIcon::trayAvailable;
        std::function<bool()> notificationService = {}; // unset: the notifier asks its bus
        std::function<QRect()> iconGeometry = {};       // unset: where the tray says the icon is
    };

    explicit TrayIcon(QObject* parent = nullptr);
    TrayIcon(const Desktop& desktop, QObject* parent);
    ~TrayIcon() override;

    // The animation frames, the first the resting icon: each is made into pixmaps here, once, so that a step
    // only hands the tray an icon it already holds, with nothing read, decoded or scaled on the way.
    void setIcons(const QVector<QIcon>& icons);
    void setMenu(QMenu* menu);
    QMenu* menu() const;
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    // True while the icon is really in a tray: only then may the main window hide behind it.
    bool iconShown() const;
    void setDesktop(const Desktop& desktop) { m_desktop = desktop; }

    void setHint(const QString& hint);
    QString hint() const { return m_hint; }

    // Steps through the icons from the first, every 200 ms. Given a length, the step at its end is the last:
    // the animation stops by itself there, back on the first icon; without one it runs until stopped.
    void startAnimation(int lengthMs = 0);
    void stopAnimation();
    bool animating() const { return m_animation.isActive(); }
    void showFirstIcon();
    int iconIndex() const { return m_iconIndex; }
    // What the tray holds now, and how often it was handed another icon (each time it repaints it): a step
    // to the frame already shown hands it nothing.
    QIcon shownIcon() const;
    int iconChanges() const { return m_iconChanges; }

    // Title (cut at 63 characters), body (cut at 255), information icon, 60 s. It goes to the desktop's
    // notification service where there is one (replacing the previous notice), else to the program's own
    // popup.
    // A notice about the program itself (not a program on the air) goes beside the announcements: replacing
    // false keeps it from taking the place of the one on screen. The own popup holds one notice at a time,
    // so there it waits until the popup is free, and comes back after an announcement that took its place.
    void showBalloon(const QString& title, const QString& body, bool replacing = true);
    // An announcement whose notice says more than its balloon text: detail is a further line of the notice's
    // body only, and action a further choice on it (its key comes back through actionRequested()).
    void showNotice(const QString& title, const QString& body, const QString& detail,
                    const NoticeAction& action = {}, bool replacing = true);
    // Where balloons go to the notification service; the tray icon owns it. Tests hand in one on a private
    // bus.
    void setNotifier(DesktopNotifier* notifier);
    QString lastBalloonTitle() const { return m_balloonTitle; }
    QString lastBalloonBody() const { return m_balloonBody; }
    QString lastNoticeDetail() const { return m_noticeDetail; }
    NoticeAction lastNoticeAction() const { return m_noticeAction; }
    int balloonCount() const { return m_balloonCount; }

    // True when the desktop shows a tray now: without one, hiding the main window would leave nothing to
    // click.
    static bool trayAvailable();

    // The popup that stood in for the system's balloon; null while none was needed.
    BalloonPopup* balloonPopup() const;

    // For tests: one animation step, as the 200 ms timer does.
    void stepAnimation();

    // True while the popup waits in a corner for the place of an icon still docking.
    bool placingPopup() const { return m_popupPlacement.isActive(); }
    // That wait's 100 ms tick (for tests, as its timer does): moves the popup beside the icon once the tray
    // gives a real place for it; gives up after 3 s.
    void placePopupBesideIcon();

signals:
    void doubleClicked();
    // The user asked, from a notice, to see the schedule.
    void showRequested();
    // The user chose a notice's extra action, on the service's notice or on the program's popup.
    void actionRequested(const QString& key);

private:
    struct PopupNotice
    {
        QString title;
        QString body;
        NoticeAction action;
        bool operator==(const PopupNotice& other) const
        {
            return title == other.title && body == other.body && action.key == other.action.key;
        }
    };

    void applyIcon();
    QRect iconGeometry() const;
    void showOnPopup(const PopupNotice& notice, bool replacing);
    void popupClosed();

    QSystemTrayIcon* m_tray = nullptr; // made whatever the tray's state: it docks when a tray appears
    DesktopNotifier* m_notifier = nullptr;
    Desktop m_desktop;
    QPointer<BalloonPopup> m_popup; // made on first use, deleted with this object
    // The notice about the program on the popup, if that is what it shows; the ones waiting for it, in turn.
    std::optional<PopupNotice> m_popupAside;
    QVector<PopupNotice> m_waitingAside;
    QPointer<QMenu> m_menu;
    QVector<QIcon> m_icons;
    QTimer m_animation;
    QTimer m_popupPlacement;
    int m_popupPlacementSteps = 0;
    QString m_hint;
    QString m_balloonTitle;
    QString m_balloonBody;
    QString m_noticeDetail;
    NoticeAction m_noticeAction;
    int m_iconIndex = 0;
    int m_shownIndex = -1; // the frame the tray holds; -1 before the first
    int m_iconChanges = 0;
    int m_stepsLeft = 0; // of an animation with a length; 0 runs on until stopped
    int m_balloonCount = 0;
    bool m_visible = false;
};
