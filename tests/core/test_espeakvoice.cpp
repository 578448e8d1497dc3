#include "errors.h"
#include "espeakvoice.h"
#include "processvoice.h"
#include "testsettings.h"

#include <QTemporaryDir>
#include <QTest>

#include <espeak-ng/espeak_ng.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace {

// Generous: espeak-ng needs well under a second for these texts; the bound only keeps a fault from hanging.
constexpr auto WaitBound = std::chrono::seconds(30);

QString EspeakMessage(espeak_ng_STATUS status)
{
    char buffer[512] = {};
    espeak_ng_GetStatusCodeMessage(status, buffer, sizeof buffer);
    return QString::fromLocal8Bit(buffer);
}

// Collects what the voice reports from espeak-ng's worker thread. While `held` is set the worker waits in
// the first report until release() is called, so the test can queue behind a text that is still in the works.
class SpokenLog
{
public:
    explicit SpokenLog(bool held = false) : m_held(held) {}

    EspeakVoice::SpokenObserver observer()
    {
        return [this](const EspeakVoice::SpokenText& spoken) {
            std::unique_lock lock(m_mutex);
            m_changed.wait_for(lock, WaitBound, [this] { return !m_held; });
            m_releasedBeforeReport.append(!m_held);
            m_texts.append(spoken);
            m_changed.notify_all();
        };
    }

    void release()
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }

    // The reports so far, once there are at least `count` of them (or the bound has passed).
    QList<EspeakVoice::SpokenText> waitFor(qsizetype count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, WaitBound, [&] { return m_texts.size() >= count; });
        return m_texts;
    }

    QList<bool> releasedBeforeReport()
    {
        std::lock_guard lock(m_mutex);
        return m_releasedBeforeReport;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held;
    QList<EspeakVoice::SpokenText> m_texts;
    QList<bool> m_releasedBeforeReport;
};

// espeak-ng adds a little noise of its own, so the same text never comes out sample for sample the same;
// its length varies by a few samples. A text cut short or run together with another is far off.
bool SameLength(qsizetype actual, qsizetype alone)
{
    return std::abs(double(actual - alone)) <= 0.01 * double(alone);
}

int Peak(const QVector<qint16>& samples)
{
    int peak = 0;
    for (qint16 sample : samples)
        peak = std::max(peak, std::abs(int(sample)));
    return peak;
}

const QString ShortText = QStringLiteral("Globo");
const QString LongText = QStringLiteral("No ar, neste momento: Jornal Nacional . Globo, canal doze");

} // namespace

class TestEspeakVoice : public QObject
{
    Q_OBJECT

private slots:
    void synthesisesAudiblePortuguese()
    {
        SpokenLog log;
        EspeakVoice voice(QStringLiteral("pt-br"), EspeakVoice::Output::Retrieval, log.observer());
        QVERIFY(voice.sampleRate() > 0);

        const int stream =
            voice.Speak(QStringLiteral("Atenção para a TV! Começa às nove."), Voice::SVSFlagsAsync);
        const auto spoken = log.waitFor(1);
        QCOMPARE(spoken.size(), 1);
        QCOMPARE(spoken[0].streamNumber, stream);
        // Over half a second of sound, and loud: silence or a few clicks would fail both.
        QVERIFY2(spoken[0].samples.size() > voice.sampleRate() / 2,
                 qPrintable(QString::number(spoken[0].samples.size())));
        QVERIFY2(Peak(spoken[0].samples) > 3000, qPrintable(QString::number(Peak(spoken[0].samples))));
    }

    // Texts handed in while another is being synthesised wait their turn and come out whole: each one as
    // long as when it is spoken alone, in the order given.
    void queuesTextsInOrderWithoutCuttingThem()
    {
        qsizetype longAlone = 0;
        qsizetype shortAlone = 0;
        {
            SpokenLog alone;
            EspeakVoice voice(QStringLiteral("pt-br"), EspeakVoice::Output::Retrieval, alone.observer());
            voice.Speak(LongText, Voice::SVSFlagsAsync);
            voice.Speak(ShortText, Voice::SVSFlagsAsync);
            const auto spoken = alone.waitFor(2);
            QCOMPARE(spoken.size(), 2);
            longAlone = spoken[0].samples.size();
            shortAlone = spoken[1].samples.size();
        }
        QVERIFY(shortAlone > 0);
        QVERIFY(longAlone > 3 * shortAlone);

        SpokenLog log(/*held=*/true);
        EspeakVoice voice(QStringLiteral("pt-br"), EspeakVoice::Output::Retrieval, log.observer());
        const int first = voice.Speak(LongText, Voice::SVSFlagsAsync);
        const int second = voice.Speak(ShortText, Voice::SVSFlagsAsync);
        const int third = voice.Speak(LongText, Voice::SVSFlagsAsync);
        // The worker is held inside the first text's report: had any Speak waited for the speech, the report
        // would have timed out unreleased.
        log.release();

        const auto spoken = log.waitFor(3);
        QCOMPARE(spoken.size(), 3);
        QCOMPARE(log.releasedBeforeReport(), QList<bool>({true, true, true}));
        QCOMPARE(spoken[0].streamNumber, first);
        QCOMPARE(spoken[1].streamNumber, second);
        QCOMPARE(spoken[2].streamNumber, third);
        QVERIFY(first != second && second != third);
        const QList<qsizetype> expected{longAlone, shortAlone, longAlone};
        for (int i = 0; i < 3; ++i)
            QVERIFY2(SameLength(spoken[i].samples.size(), expected[i]),
                     qPrintable(QStringLiteral("text %1: %2 samples, alone %3")
                                    .arg(i)
                                    .arg(spoken[i].samples.size())
                                    .arg(expected[i])));
    }

    void unknownVoiceGivesEspeakMessage()
    {
        try {
            EspeakVoice voice(QStringLiteral("nenhuma-voz-assim"), EspeakVoice::Output::Retrieval);
            QFAIL("an unknown voice was accepted");
        } catch (const VoiceError& error) {
            QVERIFY2(error.message().startsWith(EspeakMessage(ENS_VOICE_NOT_FOUND)),
                     qPrintable(error.message()));
            QVERIFY2(error.message().contains(QStringLiteral("nenhuma-voz-assim")),
                     qPrintable(error.message()));
        }
        // The failed start-up released the engine: a voice can be had again.
        SpokenLog log;
        EspeakVoice voice(QStringLiteral("pt-br"), EspeakVoice::Output::Retrieval, log.observer());
        voice.Speak(ShortText, Voice::SVSFlagsAsync);
        QCOMPARE(log.waitFor(1).size(), 1);
    }

    void missingVoiceDataGivesEspeakMessage()
    {
        QTemporaryDir emptyData;
        QVERIFY(emptyData.isValid());
        const QByteArray saved = qgetenv("ESPEAK_DATA_PATH");
        qputenv("ESPEAK_DATA_PATH", QFile::encodeName(emptyData.path()));
        QString message;
        try {
            EspeakVoice voice(QStringLiteral("pt-br"), EspeakVoice::Output::Retrieval);
        } catch (const VoiceError& error) {
            message = error.message();
        }
        if (saved.isNull())
            qunsetenv("ESPEAK_DATA_PATH");
        else
            qputenv("ESPEAK_DATA_PATH", saved);
        QVERIFY2(message.contains(EspeakMessage(espeak_ng_STATUS(ENOENT))), qPrintable(message));
        QVERIFY2(message.contains(emptyData.path()), qPrintable(message));
    }

    void onlyOneVoiceAtATime()
    {
        {
            EspeakVoice voice(QStringLiteral("pt-br"), EspeakVoice::Output::Retrieval);
            QVERIFY_THROWS_EXCEPTION(VoiceError,
                                     EspeakVoice(QStringLiteral("pt-br"), EspeakVoice::Output::Retrieval));
        }
        // Gone with the first one: a new voice starts and speaks.
        SpokenLog log;
        EspeakVoice voice(QStringLiteral("pt-br"), EspeakVoice::Output::Retrieval, log.observer());
        voice.Speak(ShortText, Voice::SVSFlagsAsync);
        QCOMPARE(log.waitFor(1).size(), 1);
    }

    void flagsOtherThanAsyncAreRefused_data()
    {
        QTest::addColumn<int>("flags");
        QTest::newRow("default (synchronous)") << 0;
        QTest::newRow("purge before speak") << 2;
        QTest::newRow("async and purge") << 3;
        QTest::newRow("negative") << -1;
    }
    void flagsOtherThanAsyncAreRefused()
    {
        QFETCH(int, flags);
        SpokenLog log;
        EspeakVoice voice(QStringLiteral("pt-br"), EspeakVoice::Output::Retrieval, log.observer());
        QVERIFY_THROWS_EXCEPTION(VoiceError, voice.Speak(LongText, flags));
        // Nothing was queued by the refused call: the next text is the only one spoken.
        const int stream = voice.Speak(ShortText, Voice::SVSFlagsAsync);
        const auto spoken = log.waitFor(1);
        QCOMPARE(spoken.size(), 1);
        QCOMPARE(spoken[0].streamNumber, stream);
    }

    // A queue that cannot take another text makes Speak fail with espeak-ng's reason, and the texts already
    // queued are still spoken.
    void fullQueueGivesEspeakMessage()
    {
        SpokenLog log(/*held=*/true);
        EspeakVoice voice(QStringLiteral("pt-br"), EspeakVoice::Output::Retrieval, log.observer());
        QString message;
        int queued = 0;
        for (; queued < 10000 && message.isEmpty(); ++queued) {
            try {
                voice.Speak(ShortText, Voice::SVSFlagsAsync);
            } catch (const VoiceError& error) {
                message = error.message();
            }
        }
        log.release();
        QCOMPARE(message, EspeakMessage(ENS_FIFO_BUFFER_FULL));
        const qsizetype accepted = queued - 1;
        QVERIFY(accepted > 1);
        QCOMPARE(log.waitFor(accepted).size(), accepted);
    }

    void configuredVoiceName_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        QTest::newRow("neither") << QString() << QString() << QStringLiteral("pt-br");
        QTest::newRow("setting") << QString() << QStringLiteral("pt") << QStringLiteral("pt");
        QTest::newRow("environment wins")
            << QStringLiteral("en-us") << QStringLiteral("pt") << QStringLiteral("en-us");
        QTest::newRow("blank environment ignored")
            << QStringLiteral("  ") << QStringLiteral("pt") << QStringLiteral("pt");
        QTest::newRow("blank setting ignored") << QString() << QStringLiteral(" ") << QStringLiteral("pt-br");
    }
    void configuredVoiceName()
    {
        QFETCH(QString, environment);
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        TestSettings settings;
        if (!setting.isNull())
            settings.settings().setValue(QStringLiteral("voice/name"), setting);
        if (environment.isNull())
            qunsetenv("ZELINTO_VOICE");
        else
            qputenv("ZELINTO_VOICE", environment.toUtf8());

        const QString name = ConfiguredVoiceName(settings);
        qunsetenv("ZELINTO_VOICE");
        QCOMPARE(name, expected);
    }
};

QTEST_GUILESS_MAIN(TestEspeakVoice)
#include "test_espeakvoice.moc"
