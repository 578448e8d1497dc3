#include "balloonpopup.h"
#include "trayicon.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestBalloonPopup : public QObject
{
    Q_OBJECT

private slots:
    void showsTheTextsForItsTime()
    {
        BalloonPopup popup;
        popup.showMessage(u"Atenção para a TV!"_qs, u"Está passando Novela das Nove no canal Globo"_qs,
                          TrayIcon::BalloonTimeoutMs);
        QVERIFY(popup.isVisible());
        QCOMPARE(popup.title(), u"Atenção para a TV!"_qs);
        QCOMPARE(popup.body(), u"Está passando Novela das Nove no canal Globo"_qs);
        QVERIFY(popup.closeTimer().isActive());
        QCOMPARE(popup.closeTimer().interval(), 60000);
        QVERIFY(popup.closeTimer().isSingleShot());
        // Markup in a program's name is shown as typed, never interpreted.
        popup.showMessage(u"<b>x</b>"_qs, u"<i>y</i>"_qs, 1000);
        for (const QLabel* label : popup.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void closesWhenClicked()
    {
        BalloonPopup popup;
        popup.showMessage(u"Atenção para a TV!"_qs, u"corpo"_qs, TrayIcon::BalloonTimeoutMs);
        QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!popup.isVisible());
        QVERIFY(!popup.closeTimer().isActive());
    }

    // A notice whose action stands for the notice itself is chosen by a click anywhere on it.
    void clickChoosesAnActionMeantForIt_data()
    {
        QTest::addColumn<bool>("onClick");
        QTest::newRow("action on click") << true;
        QTest::newRow("action on its button only") << false;
    }
    void clickChoosesAnActionMeantForIt()
    {
        QFETCH(bool, onClick);
        BalloonPopup popup;
        QSignalSpy chosen(&popup, &BalloonPopup::actionChosen);
        popup.showMessage(u"Zelinto"_qs, u"A grade mudou: 2 programas"_qs, TrayIcon::BalloonTimeoutMs,
                          QRect(), NoticeAction{u"conferir-grade"_qs, u"Conferir grade"_qs, onClick});
        QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!popup.isVisible());
        QCOMPARE(chosen.size(), onClick ? 1 : 0);
        if (onClick)
            QCOMPARE(chosen[0][0].toString(), u"conferir-grade"_qs);
    }

    void closesWhenItsTimerFires()
    {
        BalloonPopup popup;
        popup.showMessage(u"Atenção para a TV!"_qs, u"corpo"_qs, TrayIcon::BalloonTimeoutMs);
        // What the timer does when its 60 s are up, without waiting for them.
        QVERIFY(QMetaObject::invokeMethod(&popup.closeTimer(), "timeout"));
        QVERIFY(!popup.isVisible());

        // A second balloon shows the box again and starts its time over.
        popup.showMessage(u"Atenção para a TV!"_qs, u"outro"_qs, TrayIcon::BalloonTimeoutMs);
        QVERIFY(popup.isVisible());
        QVERIFY(popup.closeTimer().isActive());
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("tray");
        QTest::addColumn<QPoint>("expected");
        // Screen 1920x1080 with a 40 px panel at the bottom: available area 1920x1040; box 300x100.
        QTest::newRow("no icon geometry: bottom-right corner") << QRect() << QPoint(1612, 932);
        // The panel lies outside the available area: the box stays clear of it.
        QTest::newRow("icon in a bottom panel: above it, right edges aligned")
            << QRect(1800, 1050, 24, 24) << QPoint(1524, 932);
        QTest::newRow("icon inside the available area: just above it")
            << QRect(1800, 900, 24, 24) << QPoint(1524, 792);
        QTest::newRow("icon at the top of the screen: below it")
            << QRect(1800, 0, 24, 24) << QPoint(1524, 32);
        QTest::newRow("icon near the left edge: kept on the screen")
            << QRect(10, 1050, 24, 24) << QPoint(8, 932);
    }
    void placement()
    {
        QFETCH(QRect, tray);
        QFETCH(QPoint, expected);
        const QRect available(0, 0, 1920, 1040);
        const QSize size(300, 100);
        const QPoint at = BalloonPopup::placement(size, tray, available);
        QCOMPARE(at, expected);
        QVERIFY(available.contains(QRect(at, size)));
    }

    void trayChoosesThePopupOnlyWithoutANotificationService_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("service");
        QTest::addColumn<bool>("popup");
        // Without the service a tray's balloon may be sent to it anyway and lost: the own popup shows
        // instead.
        QTest::newRow("tray, no notification service") << true << false << true;
        QTest::newRow("tray and notification service") << true << true << false;
        QTest::newRow("no tray, notification service") << false << true << false;
        QTest::newRow("no tray at all") << false << false << true;
    }
    void trayChoosesThePopupOnlyWithoutANotificationService()
    {
        QFETCH(bool, tray);
        QFETCH(bool, service);
        QFETCH(bool, popup);
        TrayIcon icon(TrayIcon::Desktop{[tray] { return tray; }, [service] { return service; }}, nullptr);
        const QString longBody(300, u'x');
        icon.showBalloon(u"Atenção para a TV!"_qs, longBody);

        // What the tray records is the same whichever way the balloon is shown.
        QCOMPARE(icon.lastBalloonTitle(), u"Atenção para a TV!"_qs);
        QCOMPARE(icon.lastBalloonBody().size(), 255);
        QCOMPARE(icon.balloonCount(), 1);

        QCOMPARE(icon.balloonPopup() != nullptr, popup);
        if (popup) {
            QVERIFY(icon.balloonPopup()->isVisible());
            QCOMPARE(icon.balloonPopup()->title(), icon.lastBalloonTitle());
            QCOMPARE(icon.balloonPopup()->body(), icon.lastBalloonBody());
            QCOMPARE(icon.balloonPopup()->closeTimer().interval(), TrayIcon::BalloonTimeoutMs);
        }
    }

    // The popup holds one notice at a time. An announcement (replacing) takes it at once; a notice about the
    // program itself (beside the announcements) never hides what is on it: it waits until the popup is free,
    // and one an announcement interrupted comes back after it. Steps: "A<n>" an announcement, "P<n>" a notice
    // about the program, "close" the popup's time running out; after each step, the body on the popup ("-"
    // while it is hidden).
    void programNoticesNeverHideAnAnnouncement_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("after an announcement, it waits")
            << QStringList{u"A1"_qs, u"P1"_qs, u"close"_qs, u"close"_qs}
            << QStringList{u"A1"_qs, u"A1"_qs, u"P1"_qs, u"-"_qs};
        QTest::newRow("an announcement interrupts it, it comes back")
            << QStringList{u"P1"_qs, u"A1"_qs, u"close"_qs, u"close"_qs}
            << QStringList{u"P1"_qs, u"A1"_qs, u"P1"_qs, u"-"_qs};
        QTest::newRow("two of them in turn") << QStringList{u"P1"_qs, u"P2"_qs, u"close"_qs, u"close"_qs}
                                             << QStringList{u"P1"_qs, u"P1"_qs, u"P2"_qs, u"-"_qs};
        QTest::newRow("announcements replace each other at once")
            << QStringList{u"A1"_qs, u"A2"_qs, u"close"_qs} << QStringList{u"A1"_qs, u"A2"_qs, u"-"_qs};
        QTest::newRow("the same notice twice waits once")
            << QStringList{u"A1"_qs, u"P1"_qs, u"P1"_qs, u"close"_qs, u"close"_qs}
            << QStringList{u"A1"_qs, u"A1"_qs, u"A1"_qs, u"P1"_qs, u"-"_qs};
        QTest::newRow("one waiting through two announcements")
            << QStringList{u"A1"_qs, u"P1"_qs, u"A2"_qs, u"close"_qs, u"close"_qs}
            << QStringList{u"A1"_qs, u"A1"_qs, u"A2"_qs, u"P1"_qs, u"-"_qs};
    }
    void programNoticesNeverHideAnAnnouncement()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, shown);
        TrayIcon icon(TrayIcon::Desktop{[] { return false; }, [] { return false; }}, nullptr);
        QStringList seen;
        for (const QString& step : steps) {
            if (step == u"close")
                QVERIFY(QMetaObject::invokeMethod(&icon.balloonPopup()->closeTimer(), "timeout"));
            else if (step.startsWith(u'A'))
                icon.showBalloon(u"Atenção para a TV!"_qs, step);
            else
                icon.showBalloon(u"Zelinto"_qs, step, false);
            const BalloonPopup* popup = icon.balloonPopup();
            seen.append(popup->isVisible() ? popup->body() : u"-"_qs);
        }
        QCOMPARE(seen, shown);
    }

    // A notice that comes back after an announcement keeps its title and its action.
    void aWaitingNoticeKeepsItsAction()
    {
        TrayIcon icon(TrayIcon::Desktop{[] { return false; }, [] { return false; }}, nullptr);
        QSignalSpy chosen(&icon, &TrayIcon::actionRequested);
        icon.showBalloon(u"Atenção para a TV!"_qs, u"No ar"_qs);
        icon.showNotice(u"Zelinto"_qs, u"A grade mudou: 2 programas"_qs, QString(),
                        NoticeAction{u"conferir-grade"_qs, u"Conferir grade"_qs, true}, false);
        BalloonPopup& popup = *icon.balloonPopup();
        QVERIFY(!popup.actionButton()->isVisibleTo(&popup));
        QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(5, 5)); // closes the announcement only
        QCOMPARE(chosen.size(), 0);
        QVERIFY(popup.isVisible());
        QCOMPARE(popup.title(), u"Zelinto"_qs);
        QCOMPARE(popup.actionButton()->text(), u"Conferir grade"_qs);
        QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].toString(), u"conferir-grade"_qs);
        QVERIFY(!popup.isVisible());
    }
};

QTEST_MAIN(TestBalloonPopup)
#include "test_balloonpopup.moc"
