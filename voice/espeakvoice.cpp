#include "espeakvoice.h"

#include "errors.h"
#include "logging.h"

#include <QByteArray>
#include <QtGlobal>

#include <espeak-ng/espeak_ng.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// espeak-ng is one engine per process; this is the voice that owns it, if any.
std::atomic<EspeakVoice*> s_current{nullptr};
// espeak-ng 1.51 crashes in its worker when it is started again after it has spoken through the sound card
// in the same process, so that is refused instead.
std::atomic<bool> s_soundOutputUsed{false};

QString StatusMessage(espeak_ng_STATUS status)
{
    char buffer[512] = {};
    espeak_ng_GetStatusCodeMessage(status, buffer, sizeof buffer);
    return QString::fromLocal8Bit(buffer);
}

// With an error context espeak-ng also names the file it could not read, which tells the user far more
// than "No such file or directory" alone; it only prints that form, so print it into memory.
QString StatusMessage(espeak_ng_STATUS status, espeak_ng_ERROR_CONTEXT context)
{
    if (!context)
        return StatusMessage(status);
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    if (!stream)
        return StatusMessage(status);
    espeak_ng_PrintStatusCodeMessage(status, stream, context);
    std::fclose(stream);
    const QString message = QString::fromLocal8Bit(text, qsizetype(size)).trimmed();
    std::free(text);
    return message.isEmpty() ? StatusMessage(status) : message;
}

// Stops espeak-ng's worker threads, dropping whatever is still queued.
//
// espeak-ng 1.51 leaves its worker marked busy when it terminates, and its next Terminate waits for the
// worker to acknowledge a stop. A worker that was never handed a command since start-up sleeps through
// that request and the wait never ends (seen when a voice is made again in the same process). A queued
// no-op command (the speech rate set to what it is) wakes the worker so that it answers.
void StopEngine(bool workerStarted)
{
    if (workerStarted)
        espeak_ng_SetParameter(espeakRATE, espeak_GetParameter(espeakRATE, 1), 0);
    espeak_ng_Terminate();
    espeak_SetSynthCallback(nullptr);
}

} // namespace

struct EspeakVoice::Callbacks
{
    // Runs on espeak-ng's worker thread (Retrieval) or its event thread (Playback). Samples arrive in
    // pieces; the message-terminated event closes the text they belong to.
    static int synth(short* wav, int sampleCount, espeak_EVENT* events)
    {
        EspeakVoice* voice = s_current.load();
        if (!voice || voice->m_stopping.load())
            return 0; // texts cut short by the destructor are not reported as spoken
        QVector<qint16>& pending = voice->m_pendingSamples;
        if (wav && sampleCount > 0) {
            const qsizetype old = pending.size();
            pending.resize(old + sampleCount);
            std::copy(wav, wav + sampleCount, pending.data() + old);
        }
        for (const espeak_EVENT* event = events; event && event->type != espeakEVENT_LIST_TERMINATED;
             ++event) {
            if (event->type != espeakEVENT_MSG_TERMINATED)
                continue;
            SpokenText spoken{int(event->unique_identifier), std::move(pending)};
            pending = QVector<qint16>();
            if (voice->m_observer) {
                // An observer's failure must not unwind through espeak-ng's C code.
                try {
                    voice->m_observer(spoken);
                } catch (...) {
                }
            }
        }
        return 0; // go on synthesising
    }
};

EspeakVoice::EspeakVoice(const QString& voiceName, Output output, SpokenObserver observer)
    : m_output(output), m_observer(std::move(observer))
{
    EspeakVoice* none = nullptr;
    if (!s_current.compare_exchange_strong(none, this))
        throw VoiceError(QStringLiteral("Já existe uma voz do espeak-ng em uso; só pode haver uma por vez"));
    if (s_soundOutputUsed.load()) {
        s_current.store(nullptr);
        throw VoiceError(
            QStringLiteral("O espeak-ng não pode ser reiniciado depois de ter falado pela placa de som"));
    }

    bool workerStarted = false;
    const auto fail = [&workerStarted](const QString& message) {
        qCDebug(lcVoice) << "no voice:" << message;
        StopEngine(workerStarted);
        s_current.store(nullptr);
        throw VoiceError(message);
    };

    espeak_ng_InitializePath(nullptr); // ESPEAK_DATA_PATH or the installed data
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    if (status != ENS_OK) {
        const QString message = StatusMessage(status, context);
        espeak_ng_ClearErrorContext(&context);
        fail(message);
    }
    espeak_ng_ClearErrorContext(&context);

    // Without ENOUTPUT_MODE_SYNCHRONOUS both modes queue texts for espeak-ng's own worker thread, so
    // Speak returns at once and texts are said one after the other. Retrieval only leaves out the sound card.
    const auto mode = output == Output::Playback ? ENOUTPUT_MODE_SPEAK_AUDIO : espeak_ng_OUTPUT_MODE(0);
    status = espeak_ng_InitializeOutput(mode, 0, nullptr);
    workerStarted = true; // espeak-ng starts its worker before anything in this call can fail
    if (status != ENS_OK)
        fail(StatusMessage(status));
    espeak_SetSynthCallback(&Callbacks::synth);

    status = espeak_ng_SetVoiceByName(voiceName.toUtf8().constData());
    if (status != ENS_OK)
        fail(QStringLiteral("%1 (voz \"%2\")").arg(StatusMessage(status), voiceName));
    m_sampleRate = espeak_ng_GetSampleRate();
    qCDebug(lcVoice) << "voice" << voiceName << "ready,"
                     << (output == Output::Playback ? "speaking" : "rendering") << "at" << m_sampleRate
                     << "Hz";
}

EspeakVoice::~EspeakVoice()
{
    m_stopping.store(true); // what Terminate cuts short is not reported as spoken
    StopEngine(true);
    s_current.store(nullptr);
}

int EspeakVoice::Speak(const QString& text, int flags)
{
    if (flags != SVSFlagsAsync)
        throw VoiceError(
            QStringLiteral("Modo de fala não suportado: %1 (a voz só fala de modo assíncrono, 1)")
                .arg(flags));
    // Plain UTF-8 text: no markup, no phoneme input. espeak-ng copies `size` bytes into its queue,
    // so the terminating zero is counted.
    const QByteArray utf8 = text.toUtf8();
    unsigned int streamNumber = 0;
    const espeak_ng_STATUS status =
        espeak_ng_Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                             &streamNumber, nullptr);
    if (status != ENS_OK) {
        qCDebug(lcVoice) << "refused:" << StatusMessage(status);
        throw VoiceError(StatusMessage(status));
    }
    qCDebug(lcVoice) << "speaking" << streamNumber << text;
    if (m_output == Output::Playback)
        s_soundOutputUsed.store(true);
    return int(streamNumber);
}
