#include "appfixture.h"
#include "balloonpopup.h"
#include "desktopnotifier.h"
#include "fakenotificationservice.h"
#include "main_tv.h"
#include "privatebus.h"
#include "snooze.h"
#include "trayicon.h"

#include <QPushButton>
#include <QTest>

namespace {

const QDate kWednesday(2026, 12, 16);

QTime at(const QString& clock)
{
    return QTime::fromString(clock, QStringLiteral("HH:mm:ss"));
}

const QString kOnAir = QStringLiteral("No ar, neste momento: Jornal no canal: Globo (5)   ");

} // namespace

// "Lembrar em 5 min" on an advance warning: the warning again 5 minutes later, never once the program has
// started.
class TestSnooze : public QObject, public AppFixture
{
    Q_OBJECT

    Tmain_frm& main() { return *windows->main_frm; }
    TrayIcon& tray() { return *main().systrayicon; }
    int pending() { return PendingSnoozes(settings).count(); }

    void start(const QString& time)
    {
        windows.reset();
        clock.set(kWednesday, at(time));
        windows = CreateWindows(*services);
        QVERIFY(windows);
    }
    void refreshAt(const QTime& time)
    {
        clock.set(kWednesday, time);
        main().timer_atualizaTimer();
    }
    // The snooze button of the program's own popup, where no notification service runs.
    void pressSnooze()
    {
        QPushButton* button = tray().balloonPopup()->actionButton();
        QVERIFY(button->isVisibleTo(tray().balloonPopup()));
        QCOMPARE(button->text(), u"Lembrar em 5 min"_qs);
        button->click();
    }
    // The balloon texts shown by the refreshes every 5 s from `from` to `until`.
    QStringList bodiesBetween(const QTime& from, const QTime& until)
    {
        QStringList bodies;
        for (QTime t = from; t <= until; t = t.addSecs(5)) {
            const int before = tray().balloonCount();
            refreshAt(t);
            if (tray().balloonCount() > before)
                bodies.append(tray().lastBalloonBody());
        }
        return bodies;
    }

private slots:
    void init()
    {
        setUpProgram();
        db->exec(QStringLiteral("insert into canais (canal, numero) values ('Globo', 5)"));
        db->exec(QStringLiteral("insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, "
                                "duracao) values ('Jornal', 'jor nau', 'Globo', %1, 4, 'x', 1800)")
                     .arg(at(u"21:30:00"_qs).msecsSinceStartOfDay() / 1000));
    }
    void cleanup() { tearDownProgram(); }

    void snoozeWarnsAgainBeforeTheStart_data()
    {
        QTest::addColumn<int>("lead");
        QTest::addColumn<QString>("snoozeAt");
        QTest::addColumn<QStringList>("afterSnooze");
        QTest::addColumn<QStringList>("spoken");
        QTest::newRow("well ahead") << 15 << u"21:15:00"_qs
                                    << QStringList{u"Em 10 minutos: Jornal no canal: Globo"_qs, kOnAir}
                                    << QStringList{u"Em 15 minutos, jor nau . Globo"_qs,
                                                   u"Em 10 minutos, jor nau . Globo"_qs};
        // Shown at 21:23:00, pressed as its minute on screen ends.
        QTest::newRow("fires in the last minute before the start")
            << 7 << u"21:24:00"_qs << QStringList{u"Em 1 minuto: Jornal no canal: Globo"_qs, kOnAir}
            << QStringList{u"Em 7 minutos, jor nau . Globo"_qs, u"Em 1 minuto, jor nau . Globo"_qs};
    }
    void snoozeWarnsAgainBeforeTheStart()
    {
        QFETCH(int, lead);
        QFETCH(QString, snoozeAt);
        QFETCH(QStringList, afterSnooze);
        QFETCH(QStringList, spoken);
        settings.settings().setValue(QStringLiteral("aviso/minutos"), lead);
        start(u"21:10:00"_qs);
        const QTime snoozed = at(snoozeAt);
        QCOMPARE(bodiesBetween(at(u"21:10:05"_qs), snoozed).size(), 1);
        pressSnooze();
        QCOMPARE(pending(), afterSnooze.size() - 1);

        QCOMPARE(bodiesBetween(snoozed.addSecs(5), at(u"21:30:10"_qs)), afterSnooze);
        QCOMPARE(voice.spoken, spoken); // the on-air announcement is spoken by its own timer
        QCOMPARE(pending(), 0);
        // The on-air announcement offers no snooze.
        QVERIFY(!tray().balloonPopup()->actionButton()->isVisibleTo(tray().balloonPopup()));
    }

    // The snooze is offered only where pressing it at any moment the notice is on screen (its 60 s) brings
    // the warning back before the start.
    void snoozeIsOfferedOnlyWhereItComesBeforeTheStart_data()
    {
        QTest::addColumn<int>("lead");
        QTest::addColumn<bool>("offered");
        QTest::newRow("5 minutes: it would come at the start") << 5 << false;
        QTest::newRow("6 minutes: pressed late, it would come at the start") << 6 << false;
        QTest::newRow("7 minutes") << 7 << true;
        QTest::newRow("15 minutes") << 15 << true;
    }
    void snoozeIsOfferedOnlyWhereItComesBeforeTheStart()
    {
        QFETCH(int, lead);
        QFETCH(bool, offered);
        settings.settings().setValue(QStringLiteral("aviso/minutos"), lead);
        start(u"21:10:00"_qs);
        QCOMPARE(bodiesBetween(at(u"21:10:05"_qs), at(u"21:29:55"_qs)).size(), 1);
        QCOMPARE(tray().lastNoticeAction().offered(), offered);
        if (offered)
            QCOMPARE(tray().lastNoticeAction().label, u"Lembrar em 5 min"_qs);
        BalloonPopup& popup = *tray().balloonPopup();
        QCOMPARE(popup.actionButton()->isVisibleTo(&popup), offered);
    }

    // A snooze chosen too late to come before the start (from a notice the desktop kept on after its time)
    // is answered at once with the warning again, the minutes left and no snooze; once the program is on
    // the air, its announcement has said it all.
    void lateSnoozeWarnsAtOnce_data()
    {
        QTest::addColumn<QString>("pressedAt");
        QTest::addColumn<QString>("warning");
        QTest::newRow("before the start") << u"21:25:30"_qs << u"Em 5 minutos: Jornal no canal: Globo"_qs;
        QTest::newRow("on the air") << u"21:30:00"_qs << QString();
    }
    void lateSnoozeWarnsAtOnce()
    {
        QFETCH(QString, pressedAt);
        QFETCH(QString, warning);
        settings.settings().setValue(QStringLiteral("aviso/minutos"), 7);
        start(u"21:23:00"_qs);
        QCOMPARE(tray().balloonCount(), 1);
        clock.set(kWednesday, at(pressedAt));
        pressSnooze();
        QCOMPARE(pending(), 0);
        QCOMPARE(tray().balloonCount(), warning.isEmpty() ? 1 : 2);
        if (!warning.isEmpty()) {
            QCOMPARE(tray().lastBalloonBody(), warning);
            QVERIFY(!tray().lastNoticeAction().offered());
            QCOMPARE(voice.spoken.last(), u"Em 5 minutos, jor nau . Globo"_qs);
        }
    }

    void snoozeIsKeptAcrossARestart()
    {
        settings.settings().setValue(QStringLiteral("aviso/minutos"), 15);
        start(u"21:15:00"_qs);
        pressSnooze();
        start(u"21:17:00"_qs); // the same settings and database
        QCOMPARE(tray().balloonCount(), 0);
        QCOMPARE(bodiesBetween(at(u"21:19:55"_qs), at(u"21:20:05"_qs)),
                 QStringList{u"Em 10 minutos: Jornal no canal: Globo"_qs});
        // Its notice can be snoozed again.
        pressSnooze();
        QCOMPARE(pending(), 1);
    }

    void notificationActionSnoozes()
    {
        PrivateBus bus;
        if (!bus.isRunning())
            QSKIP("dbus-daemon could not be started");
        FakeNotificationService service(bus.connect(u"service"_qs));
        QVERIFY(service.registered());
        settings.settings().setValue(QStringLiteral("aviso/minutos"), u"15, 5"_qs);
        start(u"21:10:00"_qs);
        const QDBusConnection program = bus.connect(u"program"_qs);
        SignalCounter clicks(program, u"org.freedesktop.Notifications"_qs,
                             u"/org/freedesktop/Notifications"_qs, u"org.freedesktop.Notifications"_qs,
                             u"ActionInvoked"_qs);
        QVERIFY(clicks.connected());
        auto* notifier = new DesktopNotifier(program, nullptr);
        tray().setNotifier(notifier);
        tray().setDesktop(TrayIcon::Desktop{[] { return false; }, [] { return true; }});

        refreshAt(at(u"21:15:00"_qs));
        QTRY_COMPARE(service.calls().size(), 1);
        QTRY_VERIFY(notifier->lastId() != 0);
        const QStringList actions = service.calls().at(0).actions;
        QCOMPARE(actions.size(), 4);
        QCOMPARE(actions.at(3), u"Lembrar em 5 min"_qs);

        // Not our notice, twice: once the counter has seen the second, the program has had the first.
        service.invokeAction(notifier->lastId() + 100, actions.at(2));
        service.invokeAction(notifier->lastId() + 100, actions.at(2));
        QTRY_COMPARE(clicks.seen(), 2);
        QCOMPARE(pending(), 0);
        service.invokeAction(notifier->lastId(), actions.at(2));
        QTRY_COMPARE(pending(), 1);
        refreshAt(at(u"21:20:00"_qs));
        QTRY_COMPARE(service.calls().size(), 2);
        QCOMPARE(service.calls().at(1).body, u"Em 10 minutos: Jornal no canal: Globo"_qs);
        QCOMPARE(service.calls().at(1).actions.size(), 4);

        // The 5-minute warning offers no snooze: it would come at the start.
        refreshAt(at(u"21:25:00"_qs));
        QTRY_COMPARE(service.calls().size(), 3);
        QCOMPARE(service.calls().at(2).body, u"Em 5 minutos: Jornal no canal: Globo"_qs);
        QCOMPARE(service.calls().at(2).actions, (QStringList{actions.at(0), actions.at(1)}));
        QVERIFY(!tray().balloonPopup());
    }
};

QTEST_MAIN(TestSnooze)
#include "test_snooze.moc"
