#include "startingvoice.h"

StartingVoice::StartingVoice(std::function<std::unique_ptr<Voice>()> start)
    : m_starting(std::async(std::launch::async, std::move(start)))
{
}

StartingVoice::~StartingVoice()
{
    // The engine must not be left starting while the program shuts down around it.
    if (m_starting.valid())
        m_starting.wait();
}

void StartingVoice::wait()
{
    if (m_starting.valid())
        m_voice = m_starting.get();
}

int StartingVoice::Speak(const QString& text, int flags)
{
    wait();
    return m_voice->Speak(text, flags);
}

std::unique_ptr<Voice> StartingVoice::take()
{
    try {
        wait();
    } catch (...) {
        // Starting failed: there is no voice to hand over.
    }
    return std::move(m_voice);
}
