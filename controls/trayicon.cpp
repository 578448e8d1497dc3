#include "trayicon.h"

#include "balloonpopup.h"

#include <QMenu>
#include <QSystemTrayIcon>

#ifdef ZELINTO_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#endif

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
    : QObject(parent), m_desktop(desktop), m_animation(this)
{
    m_animation.setInterval(AnimationStepMs);
    connect(&m_animation, &QTimer::timeout, this, &TrayIcon::stepAnimation);

    if (!m_desktop.trayAvailable())
        return;
    m_tray = new QSystemTrayIcon(this);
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

bool TrayIcon::notificationServiceAvailable()
{
#ifdef ZELINTO_HAVE_DBUS
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    const QDBusConnection session = QDBusConnection::sessionBus();
    const QDBusConnectionInterface* bus = session.isConnected() ? session.interface() : nullptr;
    if (!bus)
        return false;
    // A service the bus starts on the first call counts as present.
    return bus->isServiceRegistered(service).value() ||
           bus->activatableServiceNames().value().contains(service);
#else
    return true;
#endif
}

void TrayIcon::setIcons(const QVector<QIcon>& icons)
{
    m_icons = icons;
    if (m_iconIndex >= m_icons.size())
        m_iconIndex = 0;
    applyIcon();
}

void TrayIcon::setMenu(QMenu* menu)
{
    m_menu = menu;
    if (m_tray)
        m_tray->setContextMenu(menu);
}

QMenu* TrayIcon::menu() const
{
    return m_menu;
}

void TrayIcon::setVisible(bool visible)
{
    m_visible = visible;
    if (m_tray)
        m_tray->setVisible(visible);
}

void TrayIcon::setHint(const QString& hint)
{
    m_hint = hint;
    if (m_tray)
        m_tray->setToolTip(hint);
}

void TrayIcon::startAnimation()
{
    m_iconIndex = 0;
    applyIcon();
    m_animation.start();
}

void TrayIcon::stopAnimation()
{
    m_animation.stop();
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
    m_iconIndex = (m_iconIndex + 1) % m_icons.size();
    applyIcon();
}

void TrayIcon::showBalloon(const QString& title, const QString& body)
{
    m_balloonTitle = CutAt(title, BalloonTitleLength);
    m_balloonBody = CutAt(body, BalloonBodyLength);
    ++m_balloonCount;
    if (!m_tray)
        return;
    if (m_desktop.notificationService()) {
        m_tray->showMessage(m_balloonTitle, m_balloonBody, QSystemTrayIcon::Information, BalloonTimeoutMs);
        return;
    }
    if (!m_popup)
        m_popup = new BalloonPopup;
    m_popup->showMessage(m_balloonTitle, m_balloonBody, BalloonTimeoutMs, m_tray->geometry());
}

void TrayIcon::applyIcon()
{
    if (m_tray && m_iconIndex < m_icons.size())
        m_tray->setIcon(m_icons.at(m_iconIndex));
}
