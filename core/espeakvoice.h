#pragma once

#include "voice.h"

#include <QString>

// The system voice through espeak-ng: texts are queued behind the one being spoken, never purged.
class EspeakVoice final : public Voice
{
public:
    // Where the synthesised sound goes: the sound card, or a callback (for checking the voice without one).
    enum class Output { Playback, Retrieval };

    // voiceName is an espeak-ng voice name; Brazilian Portuguese ("pt-br") by default.
    // Throws VoiceError with espeak-ng's error text when no voice can be obtained.
    explicit EspeakVoice(const QString& voiceName = QStringLiteral("pt-br"), Output output = Output::Playback);
    ~EspeakVoice() override;

    int Speak(const QString& text, int flags) override;
};
