#include "errors.h"
#include "processvoice.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

const QString kHelper = QStringLiteral(VOICE_HELPER_PATH);
const QString kLongText = QStringLiteral(
    "Está passando agora o programa de domingo, com a novela, o jornal e o filme da noite, no canal do "
    "Zelinto. Logo depois vem a reprise do programa de sábado, a partir das onze horas e quinze minutos.");

bool ProcessAlive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

} // namespace

// The voice through its helper process, synthesising without a sound card (--retrieval) so that it runs on
// any machine. Waiting is on the helper's answers, never on a time.
class TestProcessVoice : public QObject
{
    Q_OBJECT

private slots:
    void speaksAndIsLetGoAfterSilenceThenComesBack()
    {
        ProcessVoice voice(kHelper, {QStringLiteral("pt-br"), QStringLiteral("--retrieval")});
        QSignalSpy spoken(&voice, &ProcessVoice::spoken);
        voice.waitUntilReady();
        const int first = voice.Speak(QStringLiteral("um"), Voice::SVSFlagsAsync);
        // The report may come with the answer to the text itself.
        QTRY_COMPARE_WITH_TIMEOUT(spoken.size(), 1, 30000);
        QCOMPARE(spoken.takeFirst().at(0).toInt(), first);
        const qint64 firstHelper = voice.helperPid();
        QVERIFY(ProcessAlive(firstHelper));

        voice.letGoIfSilent();
        QTRY_VERIFY_WITH_TIMEOUT(!voice.helperRunning(), 30000);
        QVERIFY(!ProcessAlive(firstHelper));

        // The next text starts a new helper.
        const int second = voice.Speak(QStringLiteral("dois"), Voice::SVSFlagsAsync);
        QVERIFY(voice.helperRunning());
        QVERIFY(voice.helperPid() != firstHelper);
        QTRY_COMPARE_WITH_TIMEOUT(spoken.size(), 1, 30000);
        QCOMPARE(spoken.takeFirst().at(0).toInt(), second);
    }

    // A silence that falls while a text is still being said does not end the helper under it.
    void keptWhileATextIsUnsaid()
    {
        ProcessVoice voice(kHelper, {QStringLiteral("pt-br"), QStringLiteral("--retrieval")});
        QSignalSpy spoken(&voice, &ProcessVoice::spoken);
        voice.Speak(kLongText, Voice::SVSFlagsAsync);
        voice.Speak(kLongText, Voice::SVSFlagsAsync);
        // No event is handled between the texts and here, so the helper's reports are still unread.
        voice.letGoIfSilent();
        QVERIFY(voice.helperRunning());
        QTRY_COMPARE_WITH_TIMEOUT(spoken.size(), 2, 30000);
        voice.letGoIfSilent();
        QTRY_VERIFY_WITH_TIMEOUT(!voice.helperRunning(), 30000);
    }

    // Line breaks inside a text must not split it into texts of its own.
    void aTextWithLineBreaksIsOneText()
    {
        ProcessVoice voice(kHelper, {QStringLiteral("pt-br"), QStringLiteral("--retrieval")});
        QSignalSpy spoken(&voice, &ProcessVoice::spoken);
        const int number = voice.Speak(QStringLiteral("Novela\r\nno canal\nGlobo"), Voice::SVSFlagsAsync);
        const int next = voice.Speak(QStringLiteral("fim"), Voice::SVSFlagsAsync);
        QTRY_COMPARE_WITH_TIMEOUT(spoken.size(), 2, 30000);
        QCOMPARE(spoken.at(0).at(0).toInt(), number);
        QCOMPARE(spoken.at(1).at(0).toInt(), next);
    }

    void failuresAreVoiceErrors_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("voiceName");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("unknown voice")
            << kHelper << QStringLiteral("nenhuma-voz-assim") << QStringLiteral("nenhuma-voz-assim");
        QTest::newRow("no helper") << QStringLiteral("/nonexistent/zelinto-voz") << QStringLiteral("pt-br")
                                   << QStringLiteral("A voz não pôde ser iniciada");
    }
    void failuresAreVoiceErrors()
    {
        QFETCH(QString, helper);
        QFETCH(QString, voiceName);
        QFETCH(QString, messagePart);
        ProcessVoice voice(helper, {voiceName, QStringLiteral("--retrieval")});
        voice.start();
        try {
            voice.waitUntilReady();
            QFAIL("the voice started");
        } catch (const VoiceError& e) {
            QVERIFY2(e.message().contains(messagePart), qPrintable(e.message()));
        }
        QVERIFY_THROWS_EXCEPTION(VoiceError, voice.Speak(QStringLiteral("oi"), Voice::SVSFlagsAsync));
    }

    void onlyAsynchronousSpeech()
    {
        ProcessVoice voice(kHelper, {QStringLiteral("pt-br"), QStringLiteral("--retrieval")});
        QVERIFY_THROWS_EXCEPTION(VoiceError, voice.Speak(QStringLiteral("oi"), 0));
        QVERIFY(!voice.helperRunning());
    }

    // The end of the program does not wait for what the voice is still saying: the helper goes with it.
    void destroyedWhileSpeakingEndsTheHelper()
    {
        qint64 helper = 0;
        {
            auto voice = std::make_unique<ProcessVoice>(
                kHelper, QStringList{QStringLiteral("pt-br"), QStringLiteral("--retrieval")});
            for (int i = 0; i < 20; ++i)
                voice->Speak(kLongText, Voice::SVSFlagsAsync);
            helper = voice->helperPid();
            QVERIFY(ProcessAlive(helper));
        }
        QVERIFY(!ProcessAlive(helper));
    }
};

QTEST_GUILESS_MAIN(TestProcessVoice)
#include "test_processvoice.moc"
