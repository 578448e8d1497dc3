#include <QProcess>
#include <QTest>

class TestVoiceExit : public QObject
{
    Q_OBJECT

private slots:
    // Stopping espeak-ng at the end would wait for its worker, which a sound server can hold for seconds
    // (here for good): the program ends without waiting for it.
    void programEndsWhileTheVoiceIsBusy()
    {
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(VOICEEXIT_PATH));
        QVERIFY(program.waitForReadyRead(30000));
        QCOMPARE(program.readLine().trimmed(), QByteArray("speaking"));
        const bool ended = program.state() == QProcess::NotRunning || program.waitForFinished(30000);
        if (!ended)
            program.kill();
        QVERIFY2(ended, "the program did not end while the voice was busy");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestVoiceExit)
#include "test_voiceexit.moc"
