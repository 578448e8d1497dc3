#include "startupreport.h"

#include <QDateTime>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class FirstPaintReporter : public QObject
{
public:
    FirstPaintReporter(QWidget& window, bool thenToTray)
        : QObject(&window), m_window(window), m_toTray(thenToTray)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            std::printf("shown %lld\n", QDateTime::currentMSecsSinceEpoch());
            std::fflush(stdout);
            // Hidden, as closing leaves it where the desktop has a tray (offscreen has none, and closing
            // there would only minimise the window, which still paints).
            if (m_toTray)
                QTimer::singleShot(0, &m_window, [this] { m_window.hide(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_window;
    bool m_toTray;
    bool m_reported = false;
};

} // namespace

void InstallStartupReport(QWidget& mainWindow)
{
    const QByteArray mode = qgetenv("ZELINTO_REPORT_SHOWN");
    if (mode.isEmpty())
        return;
    mainWindow.installEventFilter(new FirstPaintReporter(mainWindow, mode == "tray"));
}
