// The program killed (SIGKILL, no chance to write anything) at a random moment of an evening: the next start
// lists as missed exactly the airings that ended in between without being announced, nothing the killed run
// announced and nothing still on the air.
#include "appfixture.h"
#include "missedairings.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {

const QDate kWednesday(2026, 12, 16);
const QDateTime kEveningStart(kWednesday, QTime(19, 0, 0));
constexpr int kTickSeconds = 10;
constexpr int kEveningTicks = 6 * 360; // 19:00 to 01:00, a tick each ten seconds

struct Airing
{
    const char* program;
    const char* start;
    const char* length;
};

// Back to back, overlapping, a short one and one past midnight; on Wednesday (weekday 4).
const Airing kEvening[] = {
    {"Abertura", "19:05:00", "00:15:00"}, {"Jornal", "19:20:00", "00:30:00"},
    {"Esporte", "19:30:30", "00:10:00"},  {"Clima", "20:00:00", "00:01:00"},
    {"Novela", "20:10:00", "00:50:00"},   {"Filme", "22:30:00", "02:00:00"},
    {"Debate", "23:00:00", "00:20:00"},
};

} // namespace

class TestKilledProgram : public QObject, public AppFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        setUpProgram();
        db->exec(QStringLiteral("insert into canais (canal, numero) values ('Globo', 5)"));
        for (const Airing& airing : kEvening)
            addAiring(airing.program, "Globo", 4, airing.start, airing.length);
    }
    void cleanup() { tearDownProgram(); }

    void missedAfterAKillAreWhatWasNeverAnnounced_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 12; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void missedAfterAKillAreWhatWasNeverAnnounced()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const int killedAfter = int(random.bounded(kEveningTicks));
        const QDateTime killedAt = kEveningStart.addSecs(qint64(killedAfter) * kTickSeconds);
        // Back any time from at once (within the minute that is no gap) to hours later.
        const QDateTime restartMoment = killedAt.addSecs(1 + qint64(random.bounded(5 * 3600)));

        settings.settings().sync(); // the killed run starts from these settings, emptied for this case
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QStringLiteral(TICKHELPER_PATH), {db->path(), settings.settings().fileName()});
        QVERIFY2(run.waitForStarted(), qPrintable(run.errorString()));
        QSet<QString> announced;
        for (int tick = 0; tick <= killedAfter; ++tick) {
            const QDateTime moment = kEveningStart.addSecs(qint64(tick) * kTickSeconds);
            run.write(moment.toString(Qt::ISODate).toLatin1() + '\n');
            for (;;) {
                while (!run.canReadLine())
                    QVERIFY2(run.waitForReadyRead(10000), "the helper stopped answering");
                const QString line = QString::fromUtf8(run.readLine()).trimmed();
                if (line == u"done")
                    break;
                QVERIFY2(line.startsWith(u"on "), qPrintable(line));
                announced.insert(line.mid(3));
            }
        }
        run.kill(); // SIGKILL
        QVERIFY(run.waitForFinished());
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);

        QSet<QString> expected;
        for (const Airing& airing : kEvening) {
            const QDateTime ends =
                QDateTime(kWednesday, timeOfDay(airing.start)).addSecs(secondsOf(airing.length));
            if (ends < restartMoment && !announced.contains(QString::fromLatin1(airing.program)))
                expected.insert(QString::fromLatin1(airing.program));
        }

        settings.settings().sync(); // what the killed run left on the disk
        QVERIFY(restartAt(restartMoment.date(), restartMoment.time().toString(u"HH:mm:ss"_qs)));
        QSet<QString> missed;
        for (const MissedAiring& airing : MissedAiringsList(settings).entries(clock.now()))
            missed.insert(airing.program);
        if (missed != expected)
            qWarning() << "killed at" << killedAt << "restarted at" << restartMoment << "announced"
                       << announced;
        QCOMPARE(missed, expected);
    }
};

QTEST_MAIN(TestKilledProgram)
#include "test_killedprogram.moc"
