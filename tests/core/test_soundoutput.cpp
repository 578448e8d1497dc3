/*
 * Checks the function that explains why speech cannot be heard. It is given a runtime folder, a
 * sound server name and a device folder, and answers with an empty text when it finds an output,
 * or with a reason when it does not.
 */
#include "soundoutput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSoundOutput : public QObject
{
    Q_OBJECT

private slots:
    void findsWhereSpeechCanBeHeard_data()
    {
        QTest::addColumn<QString>("file"); // made under the temporary folder
        QTest::addColumn<QString>("pulseServer");
        QTest::addColumn<bool>("heard");
        QTest::newRow("PulseAudio socket") << u"run/pulse/native"_qs << QString() << true;
        QTest::newRow("PipeWire socket") << u"run/pipewire-0"_qs << QString() << true;
        QTest::newRow("sound card playback device") << u"snd/pcmC0D0p"_qs << QString() << true;
        QTest::newRow("sound server named") << QString() << u"tcp:192.168.0.2"_qs << true;
        // ALSA ends the names of playback devices in p and of capture devices in c, so a
        // microphone alone must not count.
        QTest::newRow("capture device only") << u"snd/pcmC0D0c"_qs << QString() << false;
        QTest::newRow("nothing at all") << QString() << QString() << false;
    }
    void findsWhereSpeechCanBeHeard()
    {
        QFETCH(QString, file);
        QFETCH(QString, pulseServer);
        QFETCH(bool, heard);
        QTemporaryDir root;
        QDir(root.path()).mkpath(u"run"_qs);
        QDir(root.path()).mkpath(u"snd"_qs);
        if (!file.isEmpty()) {
            // A plain empty file is enough here: only its path tells the rows apart.
            QDir(root.path()).mkpath(QFileInfo(file).path());
            QFile made(root.filePath(file));
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        const QString reason =
            MissingSoundOutputReason({root.filePath(u"run"_qs), pulseServer, root.filePath(u"snd"_qs)});
        QCOMPARE(reason.isEmpty(), heard);
        if (!heard)
            QVERIFY(reason.contains(u"som"_qs));
    }
};

QTEST_GUILESS_MAIN(TestSoundOutput)
#include "test_soundoutput.moc"
