#pragma once

#include <QObject>

class QDBusConnection;

// Tells when the computer wakes from sleep or suspend, from logind's PrepareForSleep(false) on the system
// bus. Where there is no such service nothing comes, and the monitor finds a resume by its clock alone.
class SleepWatcher : public QObject
{
    Q_OBJECT

public:
    // On the system bus; tests hand in a private bus.
    explicit SleepWatcher(QObject* parent = nullptr);
    SleepWatcher(const QDBusConnection& bus, QObject* parent);

signals:
    void resumed();

private slots:
    void onPrepareForSleep(bool goingToSleep);
};
