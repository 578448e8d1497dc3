/*
 * Turns logind's one D-Bus signal into two Qt signals, chosen by its boolean argument.
 */
#include "sleepwatcher.h"

#include <QDBusConnection>

SleepWatcher::SleepWatcher(QObject* parent) : SleepWatcher(QDBusConnection::systemBus(), parent) {}

SleepWatcher::SleepWatcher(const QDBusConnection& bus, QObject* parent) : QObject(parent)
{
    // connect() is not const; the copy refers to the same bus connection.
    QDBusConnection connection(bus);
    if (!connection.isConnected())
        return;
    connection.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                       this, SLOT(onPrepareForSleep(bool)));
}

void SleepWatcher::onPrepareForSleep(bool goingToSleep)
{
    // The parameter hides the signal of the same name, hence `this->`.
    if (goingToSleep)
        emit this->goingToSleep();
    else
        emit resumed();
}
