#include "balloonpopup.h"
#include "popupplacement.h"
#include "trayicon.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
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

    // Screen 1920x1080; panels 40 px (bottom, left, right) or 30 px (top); popup 300x100.
    void popupPosition_data()
    {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1920, 1080);
        const QRect bottomPanel(0, 0, 1920, 1040);
        const QRect topPanel(0, 30, 1920, 1050);
        const QRect leftPanel(40, 0, 1880, 1080);
        const QRect rightPanel(0, 0, 1880, 1080);
        // The panel lies outside the available area: the popup stays clear of it.
        QTest::newRow("icon in a bottom panel: above it, right edges aligned")
            << QRect(1800, 1050, 24, 24) << screen << bottomPanel << QPoint(1524, 932);
        QTest::newRow("icon near the left end of a bottom panel: kept on the screen")
            << QRect(10, 1050, 24, 24) << screen << bottomPanel << QPoint(8, 932);
        // The icon at the end of a panel that reserves no room is as near the side as the bottom.
        QTest::newRow("icon in a panel that reserves no room: above it")
            << QRect(1, 1055, 22, 24) << screen << screen << QPoint(8, 947);
        QTest::newRow("icon in a side panel that reserves no room: beside it")
            << QRect(1897, 500, 22, 24) << screen << screen << QPoint(1589, 424);
        QTest::newRow("icon in a top panel: below it")
            << QRect(1800, 4, 24, 24) << screen << topPanel << QPoint(1524, 38);
        QTest::newRow("icon in a left panel: to its right, bottom edges aligned")
            << QRect(8, 1000, 24, 24) << screen << leftPanel << QPoint(48, 924);
        QTest::newRow("icon in a right panel: to its left")
            << QRect(1888, 1000, 24, 24) << screen << rightPanel << QPoint(1572, 924);
        QTest::newRow("icon on a second screen, right of the first")
            << QRect(3170, 990, 24, 24) << QRect(1920, 0, 1280, 1024) << QRect(1920, 0, 1280, 984)
            << QPoint(2892, 876);
        // Not a place on the screen: the corner by the panel.
        QTest::newRow("docking icon at the origin")
            << QRect(0, 0, 22, 22) << screen << bottomPanel << QPoint(1612, 932);
        QTest::newRow("icon relative to the tray's window")
            << QRect(26, 1, 22, 24) << screen << bottomPanel << QPoint(1612, 932);
        QTest::newRow("icon off the screen")
            << QRect(2500, 1050, 24, 24) << screen << bottomPanel << QPoint(1612, 932);
        QTest::newRow("no icon, panel at the bottom: bottom-right")
            << QRect() << screen << bottomPanel << QPoint(1612, 932);
        QTest::newRow("no icon, panel on top: top-right")
            << QRect() << screen << topPanel << QPoint(1612, 38);
        QTest::newRow("no icon, panel at the left: bottom-left")
            << QRect() << screen << leftPanel << QPoint(48, 972);
        QTest::newRow("no icon, panel at the right: bottom-right")
            << QRect() << screen << rightPanel << QPoint(1572, 972);
        QTest::newRow("no icon, no panel: bottom-right") << QRect() << screen << screen << QPoint(1612, 972);
        QTest::newRow("no icon, available area unknown: the screen's bottom-right")
            << QRect() << screen << QRect() << QPoint(1612, 972);
    }
    void popupPosition()
    {
        QFETCH(QRect, icon);
        QFETCH(QRect, screen);
        QFETCH(QRect, available);
        QFETCH(QPoint, expected);
        const QSize size(300, 100);
        const QPoint at = PopupPosition(icon, screen, available, size);
        QCOMPARE(at, expected);
        QVERIFY(screen.contains(QRect(at, size)));
        if (available.isValid())
            QVERIFY(available.contains(QRect(at, size)));
    }

    // The popup shown on this screen: a tray icon still docking reports its window at the origin, which must
    // not pull the popup into the top-left corner over other windows.
    void showsInTheCornerUntilTheIconHasAPlace_data()
    {
        QTest::addColumn<bool>("docking");
        QTest::newRow("icon docking at the origin") << true;
        QTest::newRow("icon in a bottom panel") << false;
    }
    void showsInTheCornerUntilTheIconHasAPlace()
    {
        QFETCH(bool, docking);
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect free = screen->availableGeometry();
        const QRect icon =
            docking ? QRect(0, 0, 22, 22) : QRect(free.center().x(), free.bottom() - 23, 22, 24);
        BalloonPopup popup;
        popup.showMessage(u"Atenção para a TV!"_qs, u"corpo"_qs, TrayIcon::BalloonTimeoutMs, icon);
        const QRect box = popup.frameGeometry();
        QVERIFY(free.contains(box));
        if (docking) {
            QCOMPARE(box.bottomRight(), free.bottomRight() - QPoint(8, 8));
        } else {
            QCOMPARE(box.right(), icon.right());
            QCOMPARE(box.bottom(), icon.top() - 9);
        }
    }

    // The window system gives the popup the keyboard (a tooltip window never gets it): Tab reaches every
    // button, Space and Enter press it, Escape closes the popup.
    void buttonsTakeTheKeyboardFocus()
    {
        BalloonPopup popup;
        const Qt::WindowType type = popup.windowType();
        QVERIFY(type != Qt::ToolTip && type != Qt::Popup && type != Qt::SplashScreen);
        QVERIFY(!(popup.windowFlags() & (Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint)));

        QSignalSpy chosen(&popup, &BalloonPopup::actionChosen);
        popup.showMessage(u"Zelinto"_qs, u"Em 5 minutos: Jornal no canal: Globo"_qs,
                          TrayIcon::BalloonTimeoutMs, QRect(),
                          NoticeAction{u"lembrar"_qs, u"Lembrar em 5 min"_qs, false});
        popup.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&popup));
        QList<QPushButton*> buttons;
        for (QPushButton* button : popup.findChildren<QPushButton*>())
            if (button->isVisibleTo(&popup))
                buttons.append(button);
        QVERIFY(!buttons.isEmpty());
        QSet<QWidget*> reached;
        for (int i = 0; i <= buttons.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &popup, Qt::Key_Tab);
            reached.insert(QApplication::focusWidget());
        }
        for (QPushButton* button : buttons)
            QVERIFY2(reached.contains(button), qPrintable(button->text()));

        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            popup.showMessage(u"Zelinto"_qs, u"corpo"_qs, TrayIcon::BalloonTimeoutMs, QRect(),
                              NoticeAction{u"lembrar"_qs, u"Lembrar em 5 min"_qs, false});
            popup.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&popup));
            popup.actionButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(popup.actionButton(), key);
            QVERIFY(!popup.isVisible());
        }
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen[0][0].toString(), u"lembrar"_qs);

        popup.showMessage(u"Zelinto"_qs, u"corpo"_qs, TrayIcon::BalloonTimeoutMs);
        popup.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&popup));
        QTest::keyClick(&popup, Qt::Key_Escape);
        QVERIFY(!popup.isVisible());
        QVERIFY(!popup.closeTimer().isActive());
        QCOMPARE(chosen.size(), 2);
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
