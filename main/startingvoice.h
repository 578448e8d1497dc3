#pragma once

#include "voice.h"

#include <functional>
#include <future>
#include <memory>

// Starts the voice on a worker thread so that the windows are created meanwhile: loading the speech engine
// and its voice data is the largest single cost of start-up. wait() (and the first Speak) joins it.
class StartingVoice final : public Voice
{
public:
    explicit StartingVoice(std::function<std::unique_ptr<Voice>()> start);
    ~StartingVoice() override;

    // Waits until the voice has started; throws what starting it threw (a VoiceError with the engine's text).
    void wait();

    int Speak(const QString& text, int flags) override;

    // Hands the voice over, once started (null if starting it failed); this object cannot speak afterwards.
    std::unique_ptr<Voice> take();

private:
    std::future<std::unique_ptr<Voice>> m_starting;
    std::unique_ptr<Voice> m_voice;
};
