#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// A start in the tray (--bandeja, as at login): the main window stays hidden behind the tray icon where a
// tray shows it, the rule the window follows whenever it hides. At login the tray host may come up just after
// the program, so a tray that does not show the icon yet is given a few seconds to do so; where none has by
// then, the window is shown minimised, which is what hiding it does where there is no tray, so that the
// program is never left running with nothing to click.
class TrayStart : public QObject
{
    Q_OBJECT

public:
    static constexpr int CheckEveryMs = 250;
    static constexpr int WaitMs = 5000; // the tray host's chance

    // iconShown: whether a tray shows the program's icon now (TrayIcon::iconShown).
    TrayStart(QWidget& window, std::function<bool()> iconShown, QObject* parent = nullptr);

    // Leaves the window hidden where the icon is shown, else starts waiting for the tray.
    void start();
    bool waiting() const { return m_timer.isActive(); }

    // One look at the tray, as the timer takes it every CheckEveryMs while waiting. The wait also ends when
    // the window was shown meanwhile (from a later start, a notice or the icon).
    void check();

private:
    QWidget& m_window;
    std::function<bool()> m_iconShown;
    QTimer m_timer;
    int m_checksLeft = 0;
};
