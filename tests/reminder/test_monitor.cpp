// The monitor on its own, without a window: what a front end is told as the clock moves.
#include "fakeclock.h"
#include "monitor.h"
#include "quiethours.h"
#include "recordingvoice.h"
#include "regional.h"
#include "schedulestatements.h"
#include "snooze.h"
#include "testdatabase.h"
#include "testsettings.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace {

const QDate kWednesday(2026, 12, 16);

struct Engine
{
    TestDatabase db;
    Connection connection;
    FakeClock clock;
    RecordingVoice voice;
    TestSettings settings;
    std::unique_ptr<Monitor> monitor;

    Engine()
    {
        db.exec(u"insert into canais (canal, numero) values ('Globo', 5);"
                "insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values"
                " ('Jornal', 'jor nau', 'Globo', 77400, 4, 'quarta', 1800),"     // 21:30, half an hour
                " ('Novela', 'novéla', 'Globo', 79200, 4, 'quarta', 3600);"_qs); // 22:00, an hour
        connection.Open(db.path());
        monitor = std::make_unique<Monitor>(connection, clock, voice, settings, GuideDownloadFactory(),
                                            db.dir() + u"/guia_xmltv.xml.gz"_qs);
    }

    void tickAt(const char* hhmmss)
    {
        tickAt(QTime::fromString(QString::fromLatin1(hhmmss), u"HH:mm:ss"_qs));
    }
    void tickAt(const QTime& time)
    {
        clock.set(kWednesday, time);
        monitor->tick(false);
    }
};

} // namespace

class TestMonitor : public QObject
{
    Q_OBJECT

private slots:
    // A change of the programs on the air is announced once; between programs the countdown is told.
    void announcesEachChangeOnceAndCountsDownBetween()
    {
        Engine engine;
        QSignalSpy announced(engine.monitor.get(), &Monitor::announcement);
        QSignalSpy nothing(engine.monitor.get(), &Monitor::nothingOnAir);

        engine.tickAt("21:00:00");
        QCOMPARE(nothing.count(), 1);
        QVERIFY2(
            nothing.last().at(0).toString().endsWith(u"30 minutos para o próximo programa: Jornal (5)"_qs),
            qPrintable(nothing.last().at(0).toString()));

        engine.tickAt("21:35:00");
        engine.tickAt("21:35:10");
        QCOMPARE(announced.count(), 1);
        QCOMPARE(announced.last().at(0).toString(),
                 u"No ar, neste momento: Jornal no canal: Globo (5)   "_qs);
        QCOMPARE(engine.monitor->onAir().size(), 1);
        engine.monitor->SpeakOnAirEntry(1);
        QCOMPARE(engine.voice.spoken, QStringList{u"jor nau . Globo"_qs});

        // 22:00 is Jornal's last minute and Novela's first: both are on, a new announcement.
        engine.tickAt("22:00:00");
        QCOMPARE(announced.count(), 2);
        QCOMPARE(engine.monitor->onAir().size(), 2);
        const std::optional<PieStep> pie = engine.monitor->pieStep();
        QVERIFY(pie);
        QCOMPARE(pie->program, u"Jornal"_qs);
    }

    // Sound off or quiet hours: nothing is spoken; the quiet hours' announcement is spoken once they end.
    void speechFollowsTheSoundAndTheQuietHours()
    {
        Engine engine;
        SetQuietHours(engine.settings, ParseQuietHours(u"21:00 às 21:40"_qs));
        engine.tickAt("21:35:00");
        engine.monitor->SpeakOnAirEntry(1);
        QVERIFY(engine.voice.spoken.isEmpty());
        engine.tickAt("21:40:00");
        QCOMPARE(engine.voice.spoken, QStringList{u"jor nau . Globo"_qs});

        engine.monitor->setSoundOn(false);
        engine.monitor->SpeakOnAirEntry(1);
        QCOMPARE(engine.voice.spoken.size(), 1);
    }

    // Between ticks the monitor sleeps until the next moment that can change what it tells, a minute at most.
    // Jornal 21:30-22:00 and Novela 22:00-23:00 on the air through their end minutes.
    void sleepsUntilTheNextMomentThatMatters_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QString>("arranged");
        QTest::addColumn<QTime>("expected");
        QTest::newRow("the next start, while a program is on")
            << QTime(21, 59, 30) << QString() << QTime(22, 0);
        QTest::newRow("the second after an end") << QTime(22, 59, 45) << QString() << QTime(23, 0, 1);
        QTest::newRow("the countdown's next minute") << QTime(10, 0, 20) << QString() << QTime(10, 1);
        QTest::newRow("a snooze within the minute") << QTime(21, 24, 0) << u"snooze"_qs << QTime(21, 24, 17);
        QTest::newRow("a warning's lead") << QTime(21, 24, 40) << u"warning"_qs << QTime(21, 25);
        QTest::newRow("the end of the quiet hours") << QTime(23, 39, 50) << u"quiet"_qs << QTime(23, 40);
        QTest::newRow("18:00") << QTime(17, 59, 50) << QString() << QTime(18, 0);
        QTest::newRow("midnight") << QTime(23, 59, 30) << QString() << QTime(0, 0);
        QTest::newRow("nothing due: a minute") << QTime(23, 30, 20) << QString() << QTime(23, 31, 20);
    }
    void sleepsUntilTheNextMomentThatMatters()
    {
        QFETCH(QTime, now);
        QFETCH(QString, arranged);
        QFETCH(QTime, expected);
        Engine engine;
        if (arranged == u"snooze") {
            engine.clock.set(kWednesday, QTime(21, 19, 17));
            QVERIFY(PendingSnoozes(engine.settings)
                        .add({QTime(21, 30), u"Jornal"_qs, u"Globo"_qs, u"jor nau"_qs, 4, kWednesday},
                             engine.clock.now()));
        } else if (arranged == u"warning") {
            SetAdvanceWarningLeads(engine.settings, {5});
        } else if (arranged == u"quiet") {
            SetQuietHours(engine.settings, ParseQuietHours(u"21:00 às 23:40"_qs));
        }
        engine.tickAt(now);
        const QDateTime at(expected < now ? kWednesday.addDays(1) : kWednesday, expected);
        QCOMPARE(engine.monitor->nextInstant(engine.clock.now()), at);
        // The wake is armed for it, in real milliseconds from the clock's moment.
        QVERIFY(engine.monitor->wake().isActive());
        QVERIFY(engine.monitor->wake().interval() <= engine.clock.now().msecsTo(at));
        QVERIFY(engine.monitor->wake().interval() >= engine.clock.now().msecsTo(at) - 1);
    }

    // The last tick reaches the disk when a program comes on or goes off the air, when the schedule changes,
    // before sleep and when the monitor goes, never on a steady tick.
    void keepsTheLastTickOnlyWhenItMatters()
    {
        Engine engine;
        const QString file = engine.settings.settings().fileName();
        const auto onDisk = [&] {
            return QSettings(file, QSettings::IniFormat).value(u"perdidos/ultimaVerificacao"_qs).toString();
        };
        const auto tickThrough = [&](const char* from, const char* to) {
            for (QTime t = QTime::fromString(QString::fromLatin1(from));
                 t <= QTime::fromString(QString::fromLatin1(to)); t = t.addSecs(10))
                engine.tickAt(t);
        };
        engine.tickAt("21:20:00"); // the first tick of a run
        QCOMPARE(onDisk(), u"2026-12-16T21:20:00"_qs);
        tickThrough("21:20:10", "21:29:50");
        QCOMPARE(onDisk(), u"2026-12-16T21:20:00"_qs);
        tickThrough("21:30:00", "21:59:50"); // Jornal from 21:30
        QCOMPARE(onDisk(), u"2026-12-16T21:30:00"_qs);
        engine.tickAt("22:00:00"); // Novela joins
        QCOMPARE(onDisk(), u"2026-12-16T22:00:00"_qs);
        engine.tickAt("22:00:10"); // Jornal's last second was 22:00:00
        QCOMPARE(onDisk(), u"2026-12-16T22:00:10"_qs);
        tickThrough("22:00:20", "22:01:00");
        QCOMPARE(onDisk(), u"2026-12-16T22:00:10"_qs);
        engine.tickAt("22:01:10");
        engine.db.exec(u"update tv set duracao = 7200 where programa = 'Novela'"_qs);
        engine.tickAt("22:01:20"); // the schedule changed
        QCOMPARE(onDisk(), u"2026-12-16T22:01:20"_qs);
        engine.tickAt("22:01:30");
        engine.monitor->keepLastTick(); // before sleep
        QCOMPARE(onDisk(), u"2026-12-16T22:01:30"_qs);
        engine.tickAt("22:01:40");
        engine.monitor.reset(); // the program stops
        QCOMPARE(onDisk(), u"2026-12-16T22:01:40"_qs);
    }

    // As the clock moves on, the rows of the day's airings that ended are dropped instead of read again:
    // at every tick the monitor holds exactly the rows a fresh read of its statements gives.
    void holdsWhatAFreshReadGives_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::newRow("Wednesday, across 18:00") << kWednesday;
        QTest::newRow("Saturday, the next day's weekday is 1") << kWednesday.addDays(3);
        QTest::newRow("Thursday, after Wednesday's late programs") << kWednesday.addDays(1);
    }
    void holdsWhatAFreshReadGives()
    {
        QFETCH(QDate, day);
        Engine engine;
        // Ends at every few minutes, one past midnight, twins with the same airing, and next days' early
        // rows.
        QString rows;
        for (int weekday = 1; weekday <= 7; ++weekday) {
            for (int i = 0; i < 12; ++i) {
                const int start = 16 * 3600 + i * 23 * 60;
                rows += u"('P%1', 'p', 'Globo', %2, %3, 'x', %4),"_qs.arg(i).arg(start).arg(weekday).arg(
                    (i % 4 + 1) * 7 * 60);
            }
            for (int minutes = 1; minutes <= 5; ++minutes) // ends a minute apart, from 17:01
                rows += u"('Fim', 'f', 'Globo', 61200, %1, 'x', %2),"_qs.arg(weekday).arg(minutes * 60);
            rows += u"('Cedo', 'c', 'Globo', 3600, %1, 'x', 1800),"_qs.arg(weekday);
            rows +=
                u"('Gêmeo', 'g', 'Globo', 61200, %1, 'x', 600),('Gêmeo', 'g', 'Globo', 61200, %1, 'x', 600),"_qs
                    .arg(weekday);
            rows += u"('Tarde', 't', 'Globo', 84600, %1, 'x', 7200),"_qs.arg(weekday);
        }
        rows.chop(1);
        engine.db.exec(u"delete from tv; insert into tv (programa, modofalar, canal, hora, diasemana, "
                       "diasemanastr, duracao) values "_qs +
                       rows);
        Connection fresh;
        fresh.Open(engine.db.path());
        const auto freshRead = [&](const QStringList& statement, int moveFirst) {
            Query query(fresh);
            for (const QString& line : statement)
                query.SQL.Add(line);
            query.Open();
            if (moveFirst > 0)
                query.MoveRowsFirst(u"diasemana"_qs, moveFirst);
            return query.Cells();
        };
        // Whole minutes while ends come a minute apart, then steps that fall between them.
        for (QTime time(16, 50); time < QTime(23, 50); time = time.addSecs(time < QTime(18, 10) ? 60 : 190)) {
            engine.clock.set(day, time);
            engine.monitor->tick(false);
            const QDateTime now = engine.clock.now();
            const int weekday = WeekdayNumber(day);
            QCOMPARE(engine.monitor->tvqry.Cells(),
                     freshRead(TodayScheduleStatement(now), time.hour() >= 18 ? weekday : 0));
            QCOMPARE(engine.monitor->anim_qry.Cells(),
                     freshRead({OnAirStatement(now)}, PreviousWeekday(weekday)));
        }
    }

    // A large schedule is read again on a worker: until its rows come the monitor goes on with the rows it
    // has, then takes the worker's, which are what a fresh read gives, and says it is due.
    void readsALargeScheduleApartFromItsThread()
    {
        Engine engine;
        engine.db.exec(u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 2600) "
                       "insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) "
                       "select 'Tarde ' || i, 't', 'Globo', 82800, 4, 'quarta', 1800 from n"_qs);
        engine.monitor->watchStore(engine.db.path());
        engine.tickAt("21:00:00"); // the first read: on this thread
        QVERIFY(!engine.monitor->readingApart());
        const int rows = engine.monitor->tvqry.RecordCount();
        QCOMPARE(rows, 2602);
        QVERIFY(rows + engine.monitor->anim_qry.RecordCount() >= Monitor::ReadApartFromRows);

        engine.db.exec(u"insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) "
                       "values ('Extra', 'extra', 'Globo', 75000, 4, 'quarta', 3600)"_qs); // 20:50 to 21:50
        QSignalSpy due(engine.monitor.get(), &Monitor::due);
        engine.tickAt("21:00:10");
        QVERIFY(engine.monitor->readingApart());
        QCOMPARE(engine.monitor->tvqry.RecordCount(), rows); // the rows read last, meanwhile
        QVERIFY(engine.monitor->onAir().isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(!engine.monitor->readingApart(), 20000);
        QVERIFY(!due.isEmpty());
        QCOMPARE(engine.monitor->tvqry.RecordCount(), rows + 1);
        Connection fresh;
        fresh.Open(engine.db.path());
        Query schedule(fresh);
        for (const QString& line : TodayScheduleStatement(engine.clock.now()))
            schedule.SQL.Add(line);
        schedule.Open();
        schedule.MoveRowsFirst(u"diasemana"_qs, 4); // the evening's order: today's rows first
        QCOMPARE(engine.monitor->tvqry.Cells(), schedule.Cells());
        engine.monitor->tick(false); // the front end's tick on the new rows
        QVERIFY(!engine.monitor->readingApart());
        QCOMPARE(engine.monitor->onAir().size(), 1);
        QCOMPARE(engine.monitor->onAir().constFirst().program, u"Extra"_qs);
    }

    // A write to the store, by this program or another, wakes the monitor at once.
    void aWriteToTheStoreWakesIt()
    {
        Engine engine;
        engine.monitor->watchStore(engine.db.path());
        engine.tickAt("23:30:20"); // nothing due for a minute
        QVERIFY(engine.monitor->wake().interval() > 50000);
        engine.db.exec(
            u"update tv set hora = 84600 where programa = 'Novela'"_qs); // another connection's write
        // The file watch tells of the write (an event, not a time): the wake comes in a moment, not a minute.
        QTRY_VERIFY_WITH_TIMEOUT(engine.monitor->wake().interval() < 1000, 5000);
        engine.tickAt("23:30:21");                   // the wake's tick
        QCOMPARE(engine.monitor->onAir().size(), 1); // Novela, now from 23:30
    }

    // The shown window's ten-second refresh ticks only when something a tick reads may have changed since
    // the last one; otherwise it tells the date line's clock and the share, and the pie starts its round
    // again, as a tick would. At 22:00:20 a film and Novela are on, Jornal's row ended; nothing is due
    // for a minute.
    void theShownRefreshTicksOnlyWhenSomethingMayHaveChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("ticks");
        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("the next instant came") << u"instant"_qs << true;
        QTest::newRow("the clock set back") << u"back"_qs << true;
        QTest::newRow("the zone's offset changed") << u"zone"_qs << true;
        QTest::newRow("another program wrote the store") << u"store"_qs << true;
        QTest::newRow("the leads changed") << u"leads"_qs << true;
        QTest::newRow("the quiet hours changed") << u"quiet"_qs << true;
        QTest::newRow("the sound was switched") << u"sound"_qs << true;
        QTest::newRow("the last tick failed") << u"failed"_qs << true;
    }
    void theShownRefreshTicksOnlyWhenSomethingMayHaveChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, ticks);
        Engine engine;
        engine.db.exec(u"insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao)"
                       " values ('Filme', 'filme', 'Globo', 78300, 4, 'quarta', 4500)"_qs); // 21:45-23:00
        engine.tickAt("22:00:20");
        const QString roundStart = engine.monitor->pieStep()->program;
        QVERIFY(engine.monitor->pieStep()->program != roundStart);
        QTime at(22, 0, 30);
        if (change == u"instant") {
            at = QTime(22, 1, 20);
        } else if (change == u"back") {
            at = QTime(22, 0, 10);
        } else if (change == u"store") {
            engine.db.exec(u"update tv set modofalar = 'no vela' where programa = 'Novela'"_qs);
        } else if (change == u"leads") {
            SetAdvanceWarningLeads(engine.settings, {5});
        } else if (change == u"quiet") {
            SetQuietHours(engine.settings, ParseQuietHours(u"23:00 às 06:00"_qs));
        } else if (change == u"sound") {
            engine.monitor->setSoundOn(false);
        } else if (change == u"failed") {
            engine.db.exec(u"alter table tv rename to tv_fora"_qs);
            engine.clock.set(kWednesday, QTime(22, 0, 25));
            QVERIFY_THROWS_EXCEPTION(Error, engine.monitor->tick(false));
            engine.db.exec(u"alter table tv_fora rename to tv"_qs);
        }
        // Ten seconds ahead of UTC: the same instant as at, at another local time.
        const QDateTime moment = change == u"zone" ? QDateTime(kWednesday, at.addSecs(10), QTimeZone(10))
                                                   : QDateTime(kWednesday, at);
        engine.clock.set(moment);
        QSignalSpy dateLine(engine.monitor.get(), &Monitor::dateLineChanged);
        QSignalSpy share(engine.monitor.get(), &Monitor::onAirShare);
        QCOMPARE(engine.monitor->refreshShown(false), ticks);

        QCOMPARE(dateLine.count(), 1);
        QVERIFY2(dateLine.last().at(0).toString().endsWith(moment.time().toString(u"HH:mm:ss"_qs)),
                 qPrintable(dateLine.last().at(0).toString()));
        QCOMPARE(share.count(), 1);
        // The share told is the last program's, Novela's (an hour from 22:00), at the refresh's minute.
        QCOMPARE(share.last().at(0).toInt(), (AiringMinutes{22 * 60, 23 * 60}.shareLeft(
                                                 moment.time().hour() * 60 + moment.time().minute())));
        QCOMPARE(engine.monitor->pieStep()->program, roundStart);
    }
};

QTEST_GUILESS_MAIN(TestMonitor)
#include "test_monitor.moc"
