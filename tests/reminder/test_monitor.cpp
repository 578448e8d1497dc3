// The monitor on its own, without a window: what a front end is told as the clock moves.
#include "fakeclock.h"
#include "monitor.h"
#include "quiethours.h"
#include "recordingvoice.h"
#include "testdatabase.h"
#include "testsettings.h"

#include <QSignalSpy>
#include <QTest>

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
        clock.set(kWednesday, QTime::fromString(QString::fromLatin1(hhmmss), u"HH:mm:ss"_qs));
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
};

QTEST_GUILESS_MAIN(TestMonitor)
#include "test_monitor.moc"
