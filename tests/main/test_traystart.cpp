#include "trayicon.h"
#include "traystart.h"

#include <QTest>
#include <QWidget>

class TestTrayStart : public QObject
{
    Q_OBJECT

private slots:
    // Runs offscreen, where no tray exists: the tray icon is told by hand when a tray shows it, as a tray
    // host that comes up at some point of the wait would.
    void hidesOnlyBehindAnIconThatIsShown_data()
    {
        QTest::addColumn<int>("trayFromCheck");    // -1: no tray at all; 0: there at start
        QTest::addColumn<int>("userShowsAtCheck"); // -1: nobody asks for the window meanwhile
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<int>("checks"); // looks at the tray taken until the wait ended
        constexpr int Chance = TrayStart::WaitMs / TrayStart::CheckEveryMs;
        QTest::newRow("tray at start") << 0 << -1 << false << false << 0;
        QTest::newRow("tray host a little later") << 3 << -1 << false << false << 3;
        QTest::newRow("tray host at the last look") << Chance << -1 << false << false << Chance;
        QTest::newRow("no tray") << -1 << -1 << true << true << Chance;
        QTest::newRow("window asked for meanwhile") << -1 << 2 << true << false << 2;
    }
    void hidesOnlyBehindAnIconThatIsShown()
    {
        QFETCH(int, trayFromCheck);
        QFETCH(int, userShowsAtCheck);
        QFETCH(bool, visible);
        QFETCH(bool, minimized);
        QFETCH(int, checks);
        bool trayUp = trayFromCheck == 0;
        TrayIcon tray(TrayIcon::Desktop{[&trayUp] { return trayUp; }, [] { return false; }}, nullptr);
        tray.setVisible(true);
        QWidget window;

        TrayStart start(window, [&tray] { return tray.iconShown(); });
        start.start();
        int taken = 0;
        while (start.waiting() && taken < 1000) {
            ++taken;
            trayUp = trayFromCheck >= 0 && taken >= trayFromCheck;
            if (taken == userShowsAtCheck)
                window.show();
            start.check();
            if (taken < checks)
                QVERIFY2(!window.isMinimized(), "minimised before the tray had its chance");
        }
        QVERIFY(!start.waiting());
        QCOMPARE(taken, checks);
        QCOMPARE(window.isVisible(), visible);
        QCOMPARE(window.isMinimized(), minimized);
    }
};

QTEST_MAIN(TestTrayStart)
#include "test_traystart.moc"
