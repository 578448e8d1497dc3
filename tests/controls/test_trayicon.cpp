#include "appicons.h"
#include "balloonpopup.h"
#include "desktopnotifier.h"
#include "fakenotificationservice.h"
#include "privatebus.h"
#include "trayicon.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestTrayIcon : public QObject
{
    Q_OBJECT

private:
    static QVector<QIcon> ThreeFrames()
    {
        QVector<QIcon> frames;
        for (const QColor colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
            QPixmap pixmap(16, 16);
            pixmap.fill(colour);
            frames.append(QIcon(pixmap));
        }
        return frames;
    }

private slots:
    // Everything here runs offscreen, where no tray exists: the recorded state must still be kept.
    void keepsHintMenuAndVisibility()
    {
        TrayIcon tray;
        QMenu menu;
        tray.setHint(u"Nada no ar, neste momento..."_qs);
        tray.setMenu(&menu);
        tray.setVisible(true);
        QCOMPARE(tray.hint(), u"Nada no ar, neste momento..."_qs);
        QCOMPARE(tray.menu(), &menu);
        QVERIFY(tray.isVisible());
    }

    void animationStepsThroughFramesFromTheFirst()
    {
        TrayIcon tray;
        tray.setIcons(ThreeFrames());
        QVERIFY(!tray.animating());

        tray.stepAnimation();
        QCOMPARE(tray.iconIndex(), 1);
        tray.startAnimation(); // starts over at the first frame
        QVERIFY(tray.animating());
        QCOMPARE(tray.iconIndex(), 0);

        QList<int> seen;
        for (int i = 0; i < 4; ++i) {
            tray.stepAnimation();
            seen.append(tray.iconIndex());
        }
        QCOMPARE(seen, (QList<int>{1, 2, 0, 1}));

        tray.stopAnimation();
        QVERIFY(!tray.animating());
        QCOMPARE(tray.iconIndex(), 1); // stopping leaves the frame where it was
        tray.showFirstIcon();
        QCOMPARE(tray.iconIndex(), 0);
    }

    void animationTimerStepsEvery200Ms()
    {
        TrayIcon tray;
        tray.setIcons(ThreeFrames());
        tray.startAnimation();
        auto* timer = tray.findChild<QTimer*>();
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 200);
        // A tick of the timer, delivered by hand instead of waiting for it.
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QCOMPARE(tray.iconIndex(), 1);
    }

    // An announcement's seven seconds: 35 steps of 200 ms, the last of them back on the resting icon. The
    // tray is handed only the frames made once, and only when the frame changes: each hand-over is a repaint.
    void timedAnimationEndsOnTheRestingIcon_data()
    {
        QTest::addColumn<int>("frameCount");
        QTest::addColumn<int>("changes");
        QTest::newRow("two frames: 34 steps change it, the last finds it at rest") << 2 << 34;
        QTest::newRow("three frames: the last step brings it back") << 3 << 35;
        QTest::newRow("one frame: nothing to repaint") << 1 << 0;
    }
    void timedAnimationEndsOnTheRestingIcon()
    {
        QFETCH(int, frameCount);
        QFETCH(int, changes);
        TrayIcon tray;
        tray.setIcons(ThreeFrames().mid(0, frameCount));
        const int before = tray.iconChanges();
        const qint64 resting = tray.shownIcon().cacheKey();
        QSet<qint64> handed{resting};

        tray.startAnimation(7000); // at rest already: nothing handed
        QCOMPARE(tray.iconChanges(), before);
        for (int step = 1; step <= 35; ++step) {
            QVERIFY2(tray.animating(), qPrintable(QString::number(step)));
            tray.stepAnimation();
            handed.insert(tray.shownIcon().cacheKey());
        }
        QVERIFY(!tray.animating());
        QCOMPARE(tray.iconIndex(), 0);
        QCOMPARE(tray.shownIcon().cacheKey(), resting);
        QCOMPARE(tray.iconChanges() - before, changes);
        QCOMPARE(handed.size(), frameCount); // the same icons each round, none made on the way

        // What the end of an announcement does then changes nothing more.
        tray.stopAnimation();
        tray.showFirstIcon();
        QCOMPARE(tray.iconChanges() - before, changes);
    }

    // Stopped halfway, the resting icon comes back once; an animation without a length runs until stopped.
    void stoppedAnimationRestoresTheRestingIconOnce()
    {
        TrayIcon tray;
        tray.setIcons(ThreeFrames());
        tray.startAnimation();
        for (int step = 0; step < 40; ++step)
            tray.stepAnimation();
        QVERIFY(tray.animating());
        QCOMPARE(tray.iconIndex(), 40 % 3);
        const int before = tray.iconChanges();
        tray.stopAnimation();
        tray.showFirstIcon();
        tray.showFirstIcon();
        QCOMPARE(tray.iconChanges() - before, 1);
        QCOMPARE(tray.iconIndex(), 0);
    }

    void stepWithoutIconsDoesNothing()
    {
        TrayIcon tray;
        tray.startAnimation();
        tray.stepAnimation();
        QCOMPARE(tray.iconIndex(), 0);
    }

    void balloonCutsTitleAndBody_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownBody");
        const QString title63(63, u't');
        const QString body255(255, u'b');
        QTest::newRow("short") << u"Atenção para a TV!"_qs << u"No ar"_qs << u"Atenção para a TV!"_qs
                               << u"No ar"_qs;
        QTest::newRow("exact limits") << title63 << body255 << title63 << body255;
        QTest::newRow("one over") << title63 + u'X' << body255 + u'Y' << title63 << body255;
        QTest::newRow("far over") << title63 + QString(100, u'X') << body255 + QString(1000, u'Y') << title63
                                  << body255;
        // A character outside the basic plane takes two code units; it is dropped whole, not cut in half.
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("surrogate pair at the cut")
            << QString(62, u't') + face << QString(254, u'b') + face + u'b' << QString(62, u't')
            << QString(254, u'b');
        QTest::newRow("empty") << QString() << QString() << QString() << QString();
    }
    void balloonCutsTitleAndBody()
    {
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, shownTitle);
        QFETCH(QString, shownBody);
        TrayIcon tray;
        tray.showBalloon(title, body);
        QCOMPARE(tray.lastBalloonTitle(), shownTitle);
        QCOMPARE(tray.lastBalloonBody(), shownBody);
        QCOMPARE(tray.balloonCount(), 1);
    }

    void balloonCountsEveryBalloon()
    {
        TrayIcon tray;
        tray.showBalloon(u"Atenção para a TV!"_qs, u"primeiro"_qs);
        tray.showBalloon(u"Atenção para a TV!"_qs, u"segundo"_qs);
        QCOMPARE(tray.balloonCount(), 2);
        QCOMPARE(tray.lastBalloonBody(), u"segundo"_qs);
    }

    // A tray host that starts after the program (the usual race at login): the icon counts as shown from the
    // moment the desktop has a tray, and not before, so the window never hides behind an icon nobody sees.
    void iconShownFollowsTheTrayAsItComesAndGoes()
    {
        bool trayRuns = false;
        TrayIcon tray(TrayIcon::Desktop{[&trayRuns] { return trayRuns; }, [] { return false; }}, nullptr);
        tray.setVisible(true);
        QVERIFY(!tray.iconShown());
        trayRuns = true;
        QVERIFY(tray.iconShown());
        tray.setVisible(false);
        QVERIFY(!tray.iconShown());
    }

    // Where the desktop has a notification service, notices go there: the program's name and icon, the
    // action that shows the schedule, and each new notice replacing the last.
    void noticesGoToTheNotificationService()
    {
        PrivateBus bus;
        if (!bus.isRunning())
            QSKIP("dbus-daemon could not be started");
        const QDBusConnection serviceBus = bus.connect(u"service"_qs);
        const QDBusConnection program = bus.connect(u"program"_qs);
        FakeNotificationService service(serviceBus);
        QVERIFY(service.registered());
        TrayIcon tray(TrayIcon::Desktop{[] { return false; }, {}}, nullptr);
        auto* notifier = new DesktopNotifier(program, nullptr);
        tray.setNotifier(notifier);
        QSignalSpy shown(&tray, &TrayIcon::showRequested);
        SignalCounter clicks(program, u"org.freedesktop.Notifications"_qs,
                             u"/org/freedesktop/Notifications"_qs, u"org.freedesktop.Notifications"_qs,
                             u"ActionInvoked"_qs);
        QVERIFY(clicks.connected());

        tray.showBalloon(u"Atenção para a TV!"_qs, u"No ar, neste momento: Jornal & cia no canal: Globo"_qs);
        QTRY_COMPARE(service.calls().size(), 1);
        QTRY_VERIFY(notifier->lastId() != 0);
        const FakeNotificationService::Call first = service.calls().at(0);
        QCOMPARE(first.appName, u"Zelinto"_qs);
        QCOMPARE(first.appIcon, u"zelinto"_qs);
        QCOMPARE(first.replacesId, 0u);
        QCOMPARE(first.summary, u"Atenção para a TV!"_qs);
        QCOMPARE(first.body, u"No ar, neste momento: Jornal &amp; cia no canal: Globo"_qs);
        QVERIFY(first.actions.contains(u"Mostrar programação"_qs));
        QCOMPARE(first.timeout, TrayIcon::BalloonTimeoutMs);

        tray.showBalloon(u"Atenção para a TV!"_qs, u"Em 5 minutos: Novela no canal: Globo"_qs);
        QTRY_COMPARE(service.calls().size(), 2);
        QCOMPARE(service.calls().at(1).replacesId, notifier->lastId());
        QVERIFY(!tray.balloonPopup());

        // A notice about the program itself goes beside the announcement, which the next one still replaces.
        const uint announcement = notifier->lastId();
        tray.showBalloon(u"Zelinto"_qs, u"A voz não está disponível"_qs, false);
        QTRY_COMPARE(service.calls().size(), 3);
        QCOMPARE(service.calls().at(2).replacesId, 0u);
        QCOMPARE(service.calls().at(2).actions, first.actions);
        const uint beside = service.lastId();
        // The service's answer went out before its call through the bus, and reached the program before the
        // program's own call came back.
        QVERIFY(RoundTrip(serviceBus));
        QVERIFY(RoundTrip(program));
        QCoreApplication::processEvents();
        QCOMPARE(notifier->lastId(), announcement);

        service.invokeAction(notifier->lastId(), first.actions.at(0));
        QTRY_COMPARE(shown.count(), 1);
        // The notice beside the announcement offers "Mostrar programação" too, and it does show.
        service.invokeAction(beside, first.actions.at(0));
        QTRY_COMPARE(shown.count(), 2);
        // Someone else's notice, twice: once the counter has seen the second, the notifier has had the first.
        service.invokeAction(beside + 100, first.actions.at(0));
        service.invokeAction(beside + 100, first.actions.at(0));
        QTRY_COMPARE(clicks.seen(), 4);
        QCOMPARE(shown.count(), 2);

        // A notice beside the announcements whose click stands for its action: clicking it chooses that, and
        // the click is labelled with it.
        QSignalSpy chosen(&tray, &TrayIcon::actionRequested);
        tray.showNotice(u"Zelinto"_qs, u"A grade mudou: 2 programas"_qs, QString(),
                        NoticeAction{u"conferir-grade"_qs, u"Conferir grade"_qs, true}, false);
        QTRY_COMPARE(service.calls().size(), 4);
        QCOMPARE(service.calls().at(3).replacesId, 0u);
        QCOMPARE(service.calls().at(3).actions, (QStringList{first.actions.at(0), u"Conferir grade"_qs,
                                                             u"conferir-grade"_qs, u"Conferir grade"_qs}));
        service.invokeAction(service.lastId(), first.actions.at(0));
        QTRY_COMPARE(chosen.count(), 1);
        QCOMPARE(chosen[0][0].toString(), u"conferir-grade"_qs);
        QCOMPARE(shown.count(), 2);

        // A notice the service has closed offers nothing any more.
        emit service.NotificationClosed(beside, 2);
        service.invokeAction(beside, first.actions.at(0));
        QTRY_COMPARE(clicks.seen(), 6);
        QCOMPARE(shown.count(), 2);
    }

    // Neither a notification service nor a tray: the program's own popup shows the notice.
    void withoutServiceOrTrayTheOwnPopupShows()
    {
        PrivateBus bus;
        if (!bus.isRunning())
            QSKIP("dbus-daemon could not be started");
        TrayIcon tray(TrayIcon::Desktop{[] { return false; }, {}}, nullptr);
        tray.setNotifier(new DesktopNotifier(bus.connect(u"program"_qs), nullptr));
        tray.setVisible(true);
        tray.showBalloon(u"Atenção para a TV!"_qs, u"No ar"_qs);
        QVERIFY(tray.balloonPopup());
        QCOMPARE(tray.balloonPopup()->body(), u"No ar"_qs);
    }

    // The icon still docking at start-up reports its window at 0,0: the popup waits in the corner, then moves
    // beside the icon once the tray gives its place, or stays there when none comes.
    void popupMovesBesideTheIconOnceItHasAPlace_data()
    {
        QTest::addColumn<bool>("placeComes");
        QTest::newRow("the icon docks") << true;
        QTest::newRow("the icon never gets a place") << false;
    }
    void popupMovesBesideTheIconOnceItHasAPlace()
    {
        QFETCH(bool, placeComes);
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect docked(free.center().x(), free.bottom() - 23, 22, 24);
        QRect reported(0, 0, 22, 22);
        TrayIcon tray(
            TrayIcon::Desktop{[] { return true; }, [] { return false; }, [&reported] { return reported; }},
            nullptr);
        tray.setVisible(true);
        tray.showBalloon(u"Atenção para a TV!"_qs, u"No ar"_qs);
        BalloonPopup* popup = tray.balloonPopup();
        QVERIFY(popup && popup->isVisible());
        const QRect inCorner = popup->frameGeometry();
        QCOMPARE(inCorner.bottomRight(), free.bottomRight() - QPoint(8, 8));
        QVERIFY(tray.placingPopup());

        tray.placePopupBesideIcon(); // the timer's tick, while the icon has no place yet
        QVERIFY(tray.placingPopup());
        QCOMPARE(popup->frameGeometry(), inCorner);
        if (placeComes) {
            reported = docked;
            tray.placePopupBesideIcon();
            QVERIFY(!tray.placingPopup());
            QCOMPARE(popup->frameGeometry().right(), docked.right());
            QCOMPARE(popup->frameGeometry().bottom(), docked.top() - 9);
        } else {
            for (int step = 1; step < TrayIcon::PopupPlacementSteps; ++step)
                tray.placePopupBesideIcon();
            QVERIFY(!tray.placingPopup());
            QCOMPARE(popup->frameGeometry(), inCorner);
        }

        // A notice while the icon has its place goes beside it at once.
        reported = docked;
        tray.showBalloon(u"Atenção para a TV!"_qs, u"Em 5 minutos: Novela no canal: Globo"_qs);
        QVERIFY(!tray.placingPopup());
        QCOMPARE(popup->frameGeometry().right(), docked.right());
    }

    void iconsLoadFromTheResource()
    {
        const QVector<QIcon> frames = TrayFrames();
        QCOMPARE(frames.size(), 2);
        for (const QIcon& frame : frames) {
            QVERIFY(!frame.isNull());
            QCOMPARE(frame.pixmap(16, 16).size(), QSize(16, 16));
        }
        // The two frames must differ, or the animation shows nothing.
        QVERIFY(frames[0].pixmap(16, 16).toImage() != frames[1].pixmap(16, 16).toImage());

        const QIcon window = WindowIcon();
        QVERIFY(!window.isNull());
        QCOMPARE(window.availableSizes(), (QList<QSize>{{32, 32}, {48, 48}, {128, 128}}));
    }
};

QTEST_MAIN(TestTrayIcon)
#include "test_trayicon.moc"
