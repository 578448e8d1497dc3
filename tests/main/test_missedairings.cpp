#include "appfixture.h"
#include "balloonpopup.h"
#include "main_tv.h"
#include "missedairings.h"
#include "perdidos.h"
#include "sleepwatcher.h"
#include "trayicon.h"
#include "ui_main_tv.h"
#include "ui_perdidos.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>

namespace {

const QDate kWednesday(2026, 12, 16);

} // namespace

// The monitor after the computer slept or the program was not running: what aired meanwhile goes to the
// "Perdidos" list, what is still on the air is announced once and told how long it has been on.
class TestMissedAirings : public QObject, public AppFixture
{
    Q_OBJECT

    Tmain_frm& main() { return *windows->main_frm; }
    TrayIcon& tray() { return *main().systrayicon; }
    QStringList missedPrograms()
    {
        QStringList programs;
        for (const MissedAiring& airing : MissedAiringsList(settings).entries(clock.now()))
            programs.append(airing.program);
        return programs;
    }

private slots:
    void init()
    {
        setUpProgram();
        db->exec(QStringLiteral("insert into canais (canal, numero) values ('Globo', 5), ('SBT', 12)"));
        // Each is spoken as it is written.
        addAiring("Jornal", "Globo", 4, "19:30:00", "01:00:00", "Jornal");
        addAiring("Novela", "SBT", 4, "20:45:00", "01:00:00", "Novela");
    }
    void cleanup() { tearDownProgram(); }

    // Watching at 19:00:10, then the clock jumps to `wakeAt`.
    void jumpOfTheClock_data()
    {
        QTest::addColumn<QString>("wakeAt");
        QTest::addColumn<QStringList>("missed");
        QTest::addColumn<QString>("announced"); // empty: nothing
        QTest::addColumn<QString>("detail");
        const QString jornal = u"No ar, neste momento: Jornal no canal: Globo (5)   "_qs;
        const QString novela = u"No ar, neste momento: Novela no canal: SBT (12)   "_qs;
        QTest::newRow("slept through a whole airing")
            << u"20:40:00"_qs << QStringList{u"Jornal"_qs} << QString() << QString();
        QTest::newRow("woke in the middle of one")
            << u"19:40:00"_qs << QStringList{} << jornal << u"começou há 10 minutos, até 20:30"_qs;
        QTest::newRow("woke in its last second")
            << u"20:30:00"_qs << QStringList{} << jornal << u"começou há 1 hora, até 20:30"_qs;
        QTest::newRow("woke a second after its end")
            << u"20:30:01"_qs << QStringList{u"Jornal"_qs} << QString() << QString();
        QTest::newRow("through one into the next") << u"21:00:00"_qs << QStringList{u"Jornal"_qs} << novela
                                                   << u"começou há 15 minutos, até 21:45"_qs;
        QTest::newRow("through both")
            << u"22:00:00"_qs << QStringList{u"Jornal"_qs, u"Novela"_qs} << QString() << QString();
        QTest::newRow("a minute is no jump") << u"19:01:10"_qs << QStringList{} << QString() << QString();
    }
    void jumpOfTheClock()
    {
        QFETCH(QString, wakeAt);
        QFETCH(QStringList, missed);
        QFETCH(QString, announced);
        QFETCH(QString, detail);
        QVERIFY(restartAt(kWednesday, u"19:00:00"_qs));
        tickAt(u"19:00:10"_qs);
        QCOMPARE(tray().balloonCount(), 0);

        tickAt(wakeAt);
        QCOMPARE(missedPrograms(), missed);
        QCOMPARE(tray().balloonCount(), announced.isEmpty() ? 0 : 1);
        QVERIFY(voice.spoken.isEmpty());
        const QString missedHint = missed.size() == 1 ? u"\n1 programa perdido"_qs
                                   : missed.isEmpty() ? QString()
                                                      : u"\n%1 programas perdidos"_qs.arg(missed.size());
        QVERIFY2(tray().hint().endsWith(missedHint), qPrintable(tray().hint()));
        QCOMPARE(tray().hint().contains(u"perdido"_qs), !missed.isEmpty());
        if (!announced.isEmpty()) {
            // The second line is the notice's only: the label, the hint and the balloon text stay as they
            // are.
            QCOMPARE(main().ui()->label_programa->text(), announced);
            QCOMPARE(tray().hint(), announced + missedHint);
            QCOMPARE(tray().lastBalloonBody(), announced);
            QCOMPARE(tray().balloonPopup()->body(), announced + u'\n' + detail);
        }

        // Announced once: the following refreshes neither repeat it nor list anything again.
        tickAt(timeOfDay(wakeAt).addSecs(10).toString(u"HH:mm:ss"_qs));
        QCOMPARE(tray().balloonCount(), announced.isEmpty() ? 0 : 1);
        QCOMPARE(missedPrograms(), missed);
    }

    // The start's announcement tells each program's time on the air; later ones, made as programs start and
    // end while the monitor watches, do not.
    void onlyTheAnnouncementAfterAStartSaysHowLong()
    {
        addAiring("Filme", "Globo", 4, "19:40:00", "01:00:00", "Filme");
        QVERIFY(restartAt(kWednesday, u"19:45:00"_qs));
        QCOMPARE(tray().lastNoticeDetail(),
                 u"Jornal: começou há 15 minutos, até 20:30\nFilme: começou há 5 minutos, até 20:40"_qs);
        QStringList laterDetails;
        for (QTime t = timeOfDay(u"19:45:10"_qs); t <= timeOfDay(u"20:46:00"_qs); t = t.addSecs(10)) {
            const int before = tray().balloonCount();
            tickAt(t.toString(u"HH:mm:ss"_qs));
            if (tray().balloonCount() > before)
                laterDetails.append(tray().lastNoticeDetail());
        }
        QCOMPARE(laterDetails, (QStringList{QString(), QString()})); // Filme alone, then Novela
    }

    void listOpensFromTheMenuAndClearsTheHint()
    {
        QVERIFY(restartAt(kWednesday, u"19:00:00"_qs));
        clock.set(kWednesday, timeOfDay(u"20:40:00"_qs));
        emit main().sleepWatcher->resumed(); // logind's wake refreshes at once
        QVERIFY2(tray().hint().endsWith(u"\n1 programa perdido"_qs), qPrintable(tray().hint()));

        main().ui()->Perdidos1->trigger();
        const QTableWidget& list = *windows->frm_perdidos->ui()->missedGrid;
        QVERIFY(list.isVisible());
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.item(0, 2)->text(), u"Jornal"_qs);
        QVERIFY(!tray().hint().contains(u"perdido"_qs));
        tickAt(u"20:40:10"_qs);
        QVERIFY(!tray().hint().contains(u"perdido"_qs));

        // Kept after it is seen; a later miss counts only itself.
        tickAt(u"22:00:00"_qs);
        QVERIFY2(tray().hint().endsWith(u"\n1 programa perdido"_qs), qPrintable(tray().hint()));
        QCOMPARE(missedPrograms(), (QStringList{u"Jornal"_qs, u"Novela"_qs}));
    }

    // A start after the program was not running looks back to the last refresh the previous run remembered;
    // the first start ever has nothing to look back to.
    void lateStartFindsWhatWasMissed_data()
    {
        QTest::addColumn<bool>("ranBefore");
        QTest::addColumn<QStringList>("missed");
        QTest::newRow("ran until 19:00") << true << QStringList{u"Jornal"_qs};
        QTest::newRow("first start ever") << false << QStringList{};
    }
    void lateStartFindsWhatWasMissed()
    {
        QFETCH(bool, ranBefore);
        QFETCH(QStringList, missed);
        if (ranBefore) {
            QVERIFY(restartAt(kWednesday, u"18:59:00"_qs));
            tickAt(u"18:59:30"_qs);
            tickAt(u"19:00:40"_qs); // kept on the disk as the program stops
        }
        QVERIFY(restartAt(kWednesday, u"21:00:00"_qs));
        QCOMPARE(missedPrograms(), missed);
        QCOMPARE(tray().hint().endsWith(u"\n1 programa perdido"_qs), ranBefore);
        QCOMPARE(tray().lastBalloonBody(), u"No ar, neste momento: Novela no canal: SBT (12)   "_qs);
        QCOMPARE(tray().lastNoticeDetail(), u"começou há 15 minutos, até 21:45"_qs);
    }

    // Watching until `from`, then nothing until `to`: every airing of the gap is listed, once for its date,
    // back to the oldest day the list keeps.
    void gapsOfEveryLength_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QStringList>("missed");
        const QDate thursday = kWednesday.addDays(1);
        const QTime lateNight(23, 0);
        QTest::newRow("hours") << QDateTime(kWednesday, QTime(19, 0)) << QDateTime(kWednesday, QTime(22, 0))
                               << QStringList{u"16/12 19:30 Jornal"_qs, u"16/12 20:45 Novela"_qs};
        QTest::newRow("one night") << QDateTime(thursday, lateNight)
                                   << QDateTime(thursday.addDays(1), QTime(7, 30))
                                   << QStringList{u"17/12 23:30 Corujão"_qs};
        QTest::newRow("Thursday night to Monday")
            << QDateTime(thursday, lateNight) << QDateTime(thursday.addDays(4), QTime(7, 30))
            << QStringList{u"17/12 23:30 Corujão"_qs, u"18/12 22:00 Repórter"_qs, u"19/12 15:00 Esporte"_qs,
                           u"20/12 08:00 Missa"_qs, u"21/12 06:00 Bom Dia"_qs};
        // Only the days kept: from Sunday the 20th, whose slot comes again on the 27th.
        QTest::newRow("10 days") << QDateTime(thursday, lateNight)
                                 << QDateTime(thursday.addDays(10), QTime(10, 0))
                                 << QStringList{u"20/12 08:00 Missa"_qs,   u"21/12 06:00 Bom Dia"_qs,
                                                u"23/12 19:30 Jornal"_qs,  u"23/12 20:45 Novela"_qs,
                                                u"24/12 23:30 Corujão"_qs, u"25/12 22:00 Repórter"_qs,
                                                u"26/12 15:00 Esporte"_qs, u"27/12 08:00 Missa"_qs};
    }
    void gapsOfEveryLength()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QStringList, missed);
        addAiring("Corujão", "Globo", 5, "23:30:00", "02:00:00"); // Thursday, into Friday
        addAiring("Repórter", "Globo", 6, "22:00:00", "01:00:00");
        addAiring("Esporte", "SBT", 7, "15:00:00", "02:00:00");
        addAiring("Missa", "Globo", 1, "08:00:00", "01:00:00");
        addAiring("Bom Dia", "Globo", 2, "06:00:00", "01:00:00");
        QVERIFY(restartAt(from.date(), from.time().toString(u"HH:mm:ss"_qs)));
        tickAt(from.time().addSecs(10).toString(u"HH:mm:ss"_qs));

        tickAt(to.date(), to.time().toString(u"HH:mm:ss"_qs));
        QStringList listed;
        for (const MissedAiring& airing : MissedAiringsList(settings).entries(clock.now()))
            listed.append(airing.start.toString(u"dd/MM HH:mm "_qs) + airing.program);
        QCOMPARE(listed, missed);
        QVERIFY2(tray().hint().endsWith(u'\n' + MissedCountText(int(missed.size()))),
                 qPrintable(tray().hint()));
    }

    void listForgetsAiringsAfterSevenDays()
    {
        MissedAiringsList list(settings);
        const QDateTime now(kWednesday, QTime(12, 0));
        const auto airing = [](int daysAgo, const QString& program) {
            const QDateTime begins(kWednesday.addDays(-daysAgo), QTime(20, 0));
            return MissedAiring{begins, begins.addSecs(1800), program, u"Globo"_qs, u"5"_qs};
        };
        list.add({airing(8, u"Velho"_qs), airing(7, u"Semana"_qs), airing(0, u"Hoje"_qs)}, now);
        list.add({airing(0, u"Hoje"_qs)}, now); // listed already
        QStringList kept;
        for (const MissedAiring& entry : list.entries(now))
            kept.append(entry.program);
        QCOMPARE(kept, (QStringList{u"Semana"_qs, u"Hoje"_qs}));
        QCOMPARE(list.unseenCount(), 2);
        QStringList later;
        for (const MissedAiring& entry : list.entries(now.addDays(1)))
            later.append(entry.program);
        QCOMPARE(later, QStringList{u"Hoje"_qs});
    }
};

QTEST_MAIN(TestMissedAirings)
#include "test_missedairings.moc"
