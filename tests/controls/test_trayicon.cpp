#include "appicons.h"
#include "trayicon.h"

#include <QMenu>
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
