#include "singleinstance.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr int AnswerMs = 30000; // a bound for a helper's answer, never waited out when all is well

// A start of the program in a process of its own (tests/main/instancehelper.cpp).
// With a gate (a named pipe) it waits there until the gate is opened.
std::unique_ptr<QProcess> StartHelper(const QString& folder, const QString& gate = QString())
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{folder};
    if (!gate.isEmpty())
        arguments.append(gate);
    process->start(QStringLiteral(INSTANCEHELPER_PATH), arguments);
    return process;
}

// The helper's next line, or "(none)" when it ended or stayed silent.
QByteArray NextLine(QProcess& process)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(AnswerMs))
            return "(none)";
    }
    return process.readLine().trimmed();
}

// True once the helper has ended of itself (waitForFinished alone says false for one that already has).
bool Ended(QProcess& process)
{
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(AnswerMs))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    // A second start in the same folder does not run: it asks the first to show its window, and the
    // first answers. Another folder is another program; the lock goes when the program ends.
    void secondStartRaisesTheFirst()
    {
        QTemporaryDir folder;
        const std::unique_ptr<QProcess> first = StartHelper(folder.path());
        QCOMPARE(NextLine(*first), QByteArray("primary"));

        SingleInstance second(folder.path());
        QVERIFY(!second.becomePrimary());
        QVERIFY(second.handedOver());
        QCOMPARE(NextLine(*first), QByteArray("show"));

        QTemporaryDir other;
        SingleInstance elsewhere(other.path());
        QVERIFY(elsewhere.becomePrimary());

        QVERIFY(QFile::exists(second.lockPath()));
        first->closeWriteChannel();
        QVERIFY(Ended(*first));
        QVERIFY(!QFile::exists(second.lockPath()));
    }

    // A program killed outright leaves its lock and its socket behind; neither keeps the next start from
    // running, and that one answers later starts in its turn.
    void leftoversOfAKilledProgramDoNotBlock()
    {
        QTemporaryDir folder;
        const std::unique_ptr<QProcess> crashed = StartHelper(folder.path());
        QCOMPARE(NextLine(*crashed), QByteArray("primary"));
        crashed->kill();
        QVERIFY(crashed->waitForFinished(AnswerMs));
        QCOMPARE(crashed->exitStatus(), QProcess::CrashExit);

        SingleInstance next(folder.path());
        QVERIFY(QFile::exists(next.lockPath()));
        QVERIFY(QFile::exists(QDir(QDir::tempPath()).filePath(next.serverName())));
        QVERIFY(next.becomePrimary());
        QSignalSpy shown(&next, &SingleInstance::showRequested);

        const std::unique_ptr<QProcess> later = StartHelper(folder.path());
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, AnswerMs);
        QVERIFY(Ended(*later));
        QCOMPARE(later->readAllStandardOutput().trimmed(), QByteArray("secondary"));
    }

    // Several starts at one instant (as `zelinto & zelinto &` gives): exactly one runs, and every other one's
    // request reaches it, also those that came while it was still starting.
    void simultaneousStartsGiveOneProgram()
    {
        constexpr int Rounds = 25;
        constexpr int Starts = 8;
        QTemporaryDir gates;
        for (int round = 1; round <= Rounds; ++round) {
            QTemporaryDir folder;
            const QString gate = gates.filePath(QStringLiteral("gate%1").arg(round));
            QCOMPARE(mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
            std::vector<std::unique_ptr<QProcess>> starts;
            for (int i = 0; i < Starts; ++i)
                starts.push_back(StartHelper(folder.path(), gate));
            for (const auto& start : starts)
                QCOMPARE(NextLine(*start), QByteArray("ready"));
            // Opening the gate's writing end releases every helper blocked on its reading end at once; it
            // stays open for the round, so one that reaches the gate a moment late passes as well.
            QFile opener(gate);
            QVERIFY(opener.open(QIODevice::WriteOnly));

            QProcess* primary = nullptr;
            int secondaries = 0;
            for (const auto& start : starts) {
                const QByteArray line = NextLine(*start);
                if (line == "primary") {
                    QVERIFY2(!primary, qPrintable(QStringLiteral("two programs ran in round %1").arg(round)));
                    primary = start.get();
                } else {
                    QCOMPARE(line, QByteArray("secondary"));
                    QVERIFY(Ended(*start));
                    ++secondaries;
                }
            }
            QVERIFY2(primary, qPrintable(QStringLiteral("no program ran in round %1").arg(round)));
            QCOMPARE(secondaries, Starts - 1);
            for (int i = 0; i < secondaries; ++i)
                QCOMPARE(NextLine(*primary), QByteArray("show"));
            primary->closeWriteChannel();
            QVERIFY(Ended(*primary));
        }
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
