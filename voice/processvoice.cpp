/*
 * Speaks through a child process, exchanging lines over its standard input and output. Speak
 * starts the helper when none runs, waits for its "ready", writes the text as one line and takes
 * the next reply. Lines starting with "spoken " can come at any moment, so handleLine turns them
 * into a signal and queues the rest as replies. A single-shot timer, restarted by traffic, closes
 * the helper's input after a silence, or kills it when texts stay unsaid too long.
 */
#include "processvoice.h"

#include "errors.h"
#include "logging.h"
#include "settingskeys.h"

#include <QSettings>
#include <QtGlobal>

namespace {

constexpr int kDefaultSilenceMs = 3 * 60 * 1000;
// Starting the engine takes well under a second; a helper that says nothing for this long is taken as hung.
constexpr int kAnswerMs = 10000;
// Silences in a row with texts still unsaid after which the helper is taken as stuck (a sound server that
// never takes the sound) and ended.
constexpr int kStuckSilences = 3;

} // namespace

// The environment wins over the settings, and they over the default. Both are trimmed, so a value
// of blanks counts as unset.
QString ConfiguredVoiceName(const QSettings& settings)
{
    const QString fromEnvironment = qEnvironmentVariable("ZELINTO_VOICE").trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString fromSettings = SettingKeys::voiceName.value(settings).toString().trimmed();
    if (!fromSettings.isEmpty())
        return fromSettings;
    return SettingKeys::voiceName.defaultValue.toString();
}

ProcessVoice::ProcessVoice(QString helperPath, QStringList helperArguments, QObject* parent)
    : QObject(parent), m_helperPath(std::move(helperPath)), m_helperArguments(std::move(helperArguments))
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_silence.setSingleShot(true);
    m_silence.setInterval(kDefaultSilenceMs);
    connect(&m_silence, &QTimer::timeout, this, &ProcessVoice::letGoIfSilent);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ProcessVoice::readSpoken);
    // All of this belongs to the helper that ended; a leftover reply or half line would be taken
    // for the next helper's answer.
    connect(&m_process, &QProcess::finished, this, [this] {
        qCDebug(lcVoice) << "voice helper ended";
        m_ready = false;
        m_lettingGo = false;
        m_unsaid = 0;
        m_saidAhead = 0;
        m_stuck = 0;
        m_buffered.clear();
        m_replies.clear();
        m_silence.stop();
    });
}

ProcessVoice::~ProcessVoice()
{
    // The wait below can emit the process's signals; cut off first, they no longer reach this
    // object while it is being destroyed.
    m_process.disconnect(this);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void ProcessVoice::setSilenceMs(int ms)
{
    m_silence.setInterval(ms);
}

void ProcessVoice::start()
{
    if (m_lettingGo && m_process.state() != QProcess::NotRunning) {
        // Let go a moment ago and still ending: a new one cannot share its pipes.
        if (!m_process.waitForFinished(kAnswerMs))
            m_process.kill();
        // Collects the killed process; if the first wait succeeded, this returns at once.
        m_process.waitForFinished(kAnswerMs);
    }
    if (m_process.state() != QProcess::NotRunning)
        return;
    m_ready = false;
    m_lettingGo = false;
    qCDebug(lcVoice) << "starting the voice helper" << m_helperPath << m_helperArguments;
    m_process.start(m_helperPath, m_helperArguments);
}

void ProcessVoice::waitUntilReady()
{
    start();
    if (m_ready)
        return;
    const QByteArray reply = nextReply();
    if (reply == "ready") {
        m_ready = true;
        m_silence.start();
        return;
    }
    // Gives the helper time to end; once it has, a later call starts a fresh one.
    m_process.waitForFinished(kAnswerMs);
    if (reply.startsWith("error "))
        throw VoiceError(QString::fromUtf8(reply.mid(6)));
    throw VoiceError(
        QStringLiteral("A voz respondeu o que não se esperava: %1").arg(QString::fromUtf8(reply)));
}

int ProcessVoice::Speak(const QString& text, int flags)
{
    if (flags != SVSFlagsAsync)
        throw VoiceError(
            QStringLiteral("Modo de fala não suportado: %1 (a voz só fala de modo assíncrono, 1)")
                .arg(flags));
    waitUntilReady();
    QByteArray line = text.toUtf8();
    // A line break inside the text would reach the helper as a second text, and its extra reply
    // would answer the wrong Speak.
    line.replace('\n', ' ').replace('\r', ' ');
    m_process.write(line + '\n');
    const QByteArray reply = nextReply();
    if (reply.startsWith("queued ")) {
        m_silence.start();
        return reply.mid(7).toInt();
    }
    if (reply.startsWith("refused "))
        throw VoiceError(QString::fromUtf8(reply.mid(8)));
    throw VoiceError(
        QStringLiteral("A voz respondeu o que não se esperava: %1").arg(QString::fromUtf8(reply)));
}

void ProcessVoice::letGoIfSilent()
{
    if (m_process.state() == QProcess::NotRunning || m_lettingGo)
        return;
    // With the default interval and a text unsaid, the timeouts at 3 and 6 minutes only rearm the
    // timer; the one at 9 makes m_stuck 3 and kills the helper. A queued or spoken line in between
    // sets the count back to 0.
    if (m_unsaid > 0 && ++m_stuck < kStuckSilences) {
        m_silence.start();
        return;
    }
    m_ready = false;
    m_lettingGo = true;
    if (m_unsaid > 0) {
        qCDebug(lcVoice) << "the voice helper has not said" << m_unsaid << "texts: ending it";
        m_process.kill();
        return;
    }
    qCDebug(lcVoice) << "silence: letting the voice helper go";
    m_process.closeWriteChannel(); // the helper ends when its input does
}

// Loops because a read may bring only spoken lines or part of a line. The ten seconds therefore
// limit each wait, not the whole call.
QByteArray ProcessVoice::nextReply()
{
    for (;;) {
        readSpoken();
        if (!m_replies.isEmpty())
            return m_replies.takeFirst();
        if (m_process.state() == QProcess::Starting && !m_process.waitForStarted(kAnswerMs))
            throw VoiceError(QStringLiteral("A voz não pôde ser iniciada (%1): %2")
                                 .arg(m_helperPath, m_process.errorString()));
        if (m_process.state() == QProcess::NotRunning)
            throw VoiceError(QStringLiteral("A voz não pôde ser iniciada (%1): %2")
                                 .arg(m_helperPath, m_process.errorString()));
        if (!m_process.waitForReadyRead(kAnswerMs)) {
            // The wait also fails when the helper ends, so its last output is read before failure
            // is reported.
            readSpoken();
            if (!m_replies.isEmpty())
                return m_replies.takeFirst();
            if (m_process.state() == QProcess::NotRunning)
                throw VoiceError(QStringLiteral("A voz parou de repente."));
            m_process.kill();
            throw VoiceError(QStringLiteral("A voz não respondeu."));
        }
    }
}

void ProcessVoice::readSpoken()
{
    m_buffered += m_process.readAllStandardOutput();
    qsizetype end;
    while ((end = m_buffered.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffered.left(end);
        // Removed before it is handled: a receiver of spoken may call Speak, which reads this same
        // buffer again. An unfinished tail stays for the next read.
        m_buffered.remove(0, end + 1);
        handleLine(line);
    }
}

void ProcessVoice::handleLine(const QByteArray& line)
{
    if (!line.startsWith("spoken ")) {
        // Counted as the line comes. The engine's thread may report a short text said before the reading
        // loop has answered that it was queued: that text is then said already.
        if (line.startsWith("queued ")) {
            if (m_saidAhead > 0)
                --m_saidAhead;
            else
                ++m_unsaid;
            m_stuck = 0;
        }
        m_replies.append(line);
        return;
    }
    // If "spoken 5" comes before "queued 5" with nothing unsaid, m_saidAhead becomes 1 and the
    // queued line takes it back to 0, leaving m_unsaid at 0.
    if (m_unsaid > 0)
        --m_unsaid;
    else
        ++m_saidAhead;
    m_stuck = 0;
    m_silence.start();
    emit spoken(line.mid(7).toInt());
}
