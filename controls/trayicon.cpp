#include "trayicon.h"

#include "balloonpopup.h"
#include "desktopnotifier.h"
#include "logging.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <algorithm>

namespace {

// The notification area takes at most this many characters of a balloon's title and body.
constexpr int BalloonTitleLength = 63;
constexpr int BalloonBodyLength = 255;

// The first `length` characters, never splitting a surrogate pair in two.
QString CutAt(const QString& text, int length)
{
    if (text.size() <= length)
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace

TrayIcon::TrayIcon(QObject* parent) : TrayIcon(Desktop{}, parent) {}

TrayIcon::TrayIcon(const Desktop& desktop, QObject* parent)
    : QObject(parent), m_desktop(desktop), m_animation(this), m_popupPlacement(this)
{
    m_animation.setInterval(AnimationStepMs);
    connect(&m_animation, &QTimer::timeout, this, &TrayIcon::stepAnimation);
    m_popupPlacement.setInterval(PopupPlacementStepMs);
    connect(&m_popupPlacement, &QTimer::timeout, this, &TrayIcon::placePopupBesideIcon);

    // Made even where no tray runs yet (a tray host starting after the program at login): Qt docks the icon
    // as soon as one appears.
    m_tray = new QSystemTrayIcon(this);
    setNotifier(new DesktopNotifier(this));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            emit doubleClicked();
    });
}

TrayIcon::~TrayIcon()
{
    delete m_popup; // a top-level widget of its own, not a child of this object
}

bool TrayIcon::trayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

BalloonPopup* TrayIcon::balloonPopup() const
{
    return m_popup;
}

void TrayIcon::setIcons(const QVector<QIcon>& icons)
{
    m_icons.clear();
    for (const QIcon& icon : icons) {
        QIcon frame;
        for (const QSize& size : icon.availableSizes())
            frame.addPixmap(icon.pixmap(size));
        m_icons.append(frame.isNull() ? icon : frame);
    }
    if (m_iconIndex >= m_icons.size())
        m_iconIndex = 0;
    m_shownIndex = -1;
    applyIcon();
}

void TrayIcon::setMenu(QMenu* menu)
{
    m_menu = menu;
    m_tray->setContextMenu(menu);
}

QMenu* TrayIcon::menu() const
{
    return m_menu;
}

void TrayIcon::setVisible(bool visible)
{
    m_visible = visible;
    m_tray->setVisible(visible);
}

bool TrayIcon::iconShown() const
{
    return m_visible && m_desktop.trayAvailable();
}

void TrayIcon::setNotifier(DesktopNotifier* notifier)
{
    if (m_notifier)
        m_notifier->deleteLater();
    m_notifier = notifier;
    if (!m_notifier)
        return;
    m_notifier->setParent(this);
    connect(m_notifier, &DesktopNotifier::showRequested, this, &TrayIcon::showRequested);
    connect(m_notifier, &DesktopNotifier::actionInvoked, this, &TrayIcon::actionRequested);
}

// Handed the same hint at every refresh; the tray is told only of a new one.
void TrayIcon::setHint(const QString& hint)
{
    if (hint == m_hint && hint == m_tray->toolTip())
        return;
    m_hint = hint;
    m_tray->setToolTip(hint);
}

void TrayIcon::startAnimation(int lengthMs)
{
    m_iconIndex = 0;
    applyIcon();
    m_stepsLeft = lengthMs > 0 ? std::max(1, lengthMs / AnimationStepMs) : 0;
    m_animation.start();
}

void TrayIcon::stopAnimation()
{
    m_animation.stop();
    m_stepsLeft = 0;
}

void TrayIcon::showFirstIcon()
{
    m_iconIndex = 0;
    applyIcon();
}

void TrayIcon::stepAnimation()
{
    if (m_icons.isEmpty())
        return;
    if (m_stepsLeft > 0 && --m_stepsLeft == 0) {
        // The animation's length is over: it rests on the first icon, and its timer wakes no more.
        m_animation.stop();
        m_iconIndex = 0;
    } else {
        m_iconIndex = (m_iconIndex + 1) % m_icons.size();
    }
    applyIcon();
}

void TrayIcon::showBalloon(const QString& title, const QString& body, bool replacing)
{
    showNotice(title, body, QString(), NoticeAction{}, replacing);
}

void TrayIcon::showNotice(const QString& title, const QString& body, const QString& detail,
                          const NoticeAction& action, bool replacing)
{
    m_balloonTitle = CutAt(title, BalloonTitleLength);
    m_balloonBody = CutAt(body, BalloonBodyLength);
    m_noticeDetail = CutAt(detail, BalloonBodyLength);
    m_noticeAction = action;
    ++m_balloonCount;
    const QString noticeBody =
        m_noticeDetail.isEmpty() ? m_balloonBody : m_balloonBody + QLatin1Char('\n') + m_noticeDetail;
    const bool service = m_desktop.notificationService ? m_desktop.notificationService()
                                                       : m_notifier && m_notifier->available();
    if (m_notifier && service) {
        qCDebug(lcNotifications) << "notice to the desktop's notification service:" << m_balloonTitle;
        m_notifier->notify(m_balloonTitle, noticeBody, replacing, action);
        return;
    }
    qCDebug(lcNotifications) << "notice on the program's own popup:" << m_balloonTitle;
    // Without the service a tray's own balloon is sent there too and lost without a word (Qt's tray on a
    // StatusNotifier host does so), so the program's popup shows the notice, near the icon when there is one.
    if (!m_popup) {
        m_popup = new BalloonPopup;
        connect(m_popup, &BalloonPopup::actionChosen, this, &TrayIcon::actionRequested);
        connect(m_popup, &BalloonPopup::closed, this, &TrayIcon::popupClosed);
    }
    showOnPopup(PopupNotice{m_balloonTitle, noticeBody, action}, replacing);
}

// An announcement takes the popup at once. A notice about the program never hides what the popup shows: it
// waits its turn, and one an announcement interrupted is shown again after it.
void TrayIcon::showOnPopup(const PopupNotice& notice, bool replacing)
{
    if (!replacing) {
        if (m_popup->isVisible()) {
            const bool onScreen = m_popupAside && *m_popupAside == notice;
            if (!onScreen && !m_waitingAside.contains(notice))
                m_waitingAside.append(notice);
            return;
        }
        m_popupAside = notice;
    } else {
        if (m_popup->isVisible() && m_popupAside)
            m_waitingAside.prepend(*m_popupAside);
        m_popupAside.reset();
    }
    const bool icon = iconShown();
    m_popup->showMessage(notice.title, notice.body, BalloonTimeoutMs, icon ? iconGeometry() : QRect(),
                         notice.action);
    // An icon still docking (a notice at start-up) has no place yet: the popup waits in the panel's corner
    // and moves beside the icon as soon as the tray tells where it is.
    m_popupPlacementSteps = 0;
    if (icon && !m_popup->besideIcon())
        m_popupPlacement.start();
    else
        m_popupPlacement.stop();
}

void TrayIcon::popupClosed()
{
    m_popupAside.reset();
    if (!m_waitingAside.isEmpty())
        showOnPopup(m_waitingAside.takeFirst(), false);
}

void TrayIcon::placePopupBesideIcon()
{
    if (!m_popup || !m_popup->isVisible() || !iconShown() || m_popup->placeNear(iconGeometry()) ||
        ++m_popupPlacementSteps >= PopupPlacementSteps)
        m_popupPlacement.stop();
}

QRect TrayIcon::iconGeometry() const
{
    return m_desktop.iconGeometry ? m_desktop.iconGeometry() : m_tray->geometry();
}

QIcon TrayIcon::shownIcon() const
{
    return m_tray->icon();
}

// The tray repaints its icon whenever it is handed one: only a frame it does not show already is handed.
void TrayIcon::applyIcon()
{
    if (m_iconIndex >= m_icons.size() || m_iconIndex == m_shownIndex)
        return;
    m_tray->setIcon(m_icons.at(m_iconIndex));
    m_shownIndex = m_iconIndex;
    ++m_iconChanges;
}
