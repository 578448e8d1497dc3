/*
 * Checks that a single D-Bus signal carrying a boolean comes out of the watcher as two different
 * signals. A fake login manager emits it on a private bus, and the watcher receives it over
 * another connection. Delivery is asynchronous, so a counter on the watcher's connection tells the
 * test when to compare.
 */
#include "privatebus.h"
#include "sleepwatcher.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

// Stands in for logind on a test bus: sends PrepareForSleep as the system's login manager does.
class FakeLoginManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    explicit FakeLoginManager(QDBusConnection connection)
    {
        // The object is exported before the service name is taken, so whoever sees the name finds
        // the object there. If the export fails, the name is not requested and registered() stays
        // false.
        m_registered = connection.registerObject(QStringLiteral("/org/freedesktop/login1"), this,
                                                 QDBusConnection::ExportAllSignals) &&
                       connection.registerService(QStringLiteral("org.freedesktop.login1"));
    }
    bool registered() const { return m_registered; }

signals:
    // True announces that the system is about to sleep, false that it has woken.
    void PrepareForSleep(bool start);

private:
    bool m_registered = false;
};

class TestSleepWatcher : public QObject
{
    Q_OBJECT

private slots:
    void fallingAsleepAndWakingAreToldApart()
    {
        PrivateBus bus;
        if (!bus.isRunning())
            QSKIP("dbus-daemon could not be started");
        FakeLoginManager login(bus.connect(u"login"_qs));
        QVERIFY(login.registered());
        QDBusConnection program = bus.connect(u"program"_qs);
        SleepWatcher watcher(program, nullptr);
        QSignalSpy resumed(&watcher, &SleepWatcher::resumed);
        QSignalSpy goingToSleep(&watcher, &SleepWatcher::goingToSleep);
        // Once the counter has seen the third signal, the watcher has had the two before it.
        SignalCounter counter(program, u"org.freedesktop.login1"_qs, u"/org/freedesktop/login1"_qs,
                              u"org.freedesktop.login1.Manager"_qs, u"PrepareForSleep"_qs);
        QVERIFY(counter.connected());

        emit login.PrepareForSleep(true);
        emit login.PrepareForSleep(false);
        emit login.PrepareForSleep(true);
        QTRY_COMPARE(counter.seen(), 3);
        // Of true, false, true, only the false counts as waking.
        QCOMPARE(resumed.count(), 1);
        QCOMPARE(goingToSleep.count(), 2);
    }
};

QTEST_MAIN(TestSleepWatcher)
#include "test_sleepwatcher.moc"
