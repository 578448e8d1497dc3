#pragma once

#include "voice.h"

#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

// The system voice through espeak-ng: texts are queued behind the one being spoken, never purged.
//
// espeak-ng keeps its state in the process, so only one EspeakVoice may exist at a time; constructing a
// second one while another is alive throws VoiceError. Destroying the voice stops espeak-ng and drops
// whatever it had not yet said; such texts are not reported to the observer. A process makes its voice
// once; making another after one has spoken through the sound card is refused (espeak-ng 1.51 would crash),
// which is why the program speaks through a helper process that it lets go between announcements.
class EspeakVoice final : public Voice
{
public:
    // Where the synthesised sound goes: the sound card, or a callback (for checking the voice without one).
    // Both go through espeak-ng's own queue and worker thread; only the final destination differs.
    enum class Output { Playback, Retrieval };

    // One text that espeak-ng has finished with: the stream number Speak returned for it and, with
    // Output::Retrieval, all of its samples (16-bit mono at sampleRate()). Empty with Output::Playback.
    struct SpokenText
    {
        int streamNumber = 0;
        QVector<qint16> samples;
    };
    // Called on an espeak-ng thread, once per text, in the order the texts were queued: with Retrieval when
    // the text is synthesised, with Playback when it has been played (which takes a working sound device).
    // espeak-ng waits while it runs, so texts behind it wait too; it must return and must not throw.
    using SpokenObserver = std::function<void(const SpokenText&)>;

    // voiceName is an espeak-ng voice name; Brazilian Portuguese ("pt-br") by default.
    // Throws VoiceError with espeak-ng's error text when no voice can be obtained.
    explicit EspeakVoice(const QString& voiceName = QStringLiteral("pt-br"), Output output = Output::Playback,
                         SpokenObserver observer = {});
    ~EspeakVoice() override;

    EspeakVoice(const EspeakVoice&) = delete;
    EspeakVoice& operator=(const EspeakVoice&) = delete;

    // Queues the text (UTF-8, plain text, no markup) and returns at once with espeak-ng's message number.
    // flags must be Voice::SVSFlagsAsync; anything else, or a text espeak-ng will not queue, throws
    // VoiceError.
    int Speak(const QString& text, int flags) override;

    // Samples per second of what espeak-ng synthesises.
    int sampleRate() const { return m_sampleRate; }

private:
    struct Callbacks; // espeak-ng's synth callback, kept out of this header with espeak-ng's types

    Output m_output;
    SpokenObserver m_observer;
    int m_sampleRate = 0;
    std::atomic<bool> m_stopping{false};
    // Touched only by espeak-ng's worker thread: the samples of the text being synthesised.
    QVector<qint16> m_pendingSamples;
};
