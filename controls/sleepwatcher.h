#pragma once

#include <QObject>

class QDBusConnection;

// Tells when the computer is about to sleep or suspend and when it wakes, from logind's PrepareForSleep(true)
// and PrepareForSleep(false) on the system bus. Where there is no such service nothing comes, and the monitor
// finds a resume by its clock alone.
class SleepWatcher : public QObject
{
    Q_OBJECT

public:
    // On the system bus; tests hand in a private bus.
    explicit SleepWatcher(QObject* parent = nullptr);
    SleepWatcher(const QDBusConnection& bus, QObject* parent);

signals:
    void goingToSleep();
    void resumed();

private slots:
    void onPrepareForSleep(bool goingToSleep);
};
