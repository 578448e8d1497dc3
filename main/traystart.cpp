/*
 * Polls after a start in the tray until the icon shows, the window is visible or the checks run
 * out.
 */
#include "traystart.h"

#include <QWidget>

TrayStart::TrayStart(QWidget& window, std::function<bool()> iconShown, QObject* parent)
    : QObject(parent), m_window(window), m_iconShown(std::move(iconShown))
{
    m_timer.setInterval(CheckEveryMs);
    connect(&m_timer, &QTimer::timeout, this, &TrayStart::check);
}

void TrayStart::start()
{
    if (m_iconShown())
        return;
    // 5000 / 250 gives 20 checks, the first 250 ms after the start.
    m_checksLeft = WaitMs / CheckEveryMs;
    m_timer.start();
}

void TrayStart::check()
{
    if (m_window.isVisible() || m_iconShown()) {
        m_timer.stop();
        return;
    }
    if (--m_checksLeft > 0)
        return;
    m_timer.stop();
    m_window.showMinimized();
}
