#pragma once

#include <QString>

// The speech voice: one operation, speak a text asynchronously behind whatever is still being said.
// Nothing is ever purged from the queue.
class Voice
{
public:
    // The only flags value callers pass: return at once, queue behind the current speech.
    static constexpr int SVSFlagsAsync = 1;

    virtual ~Voice() = default;

    // Returns a stream number that callers ignore. Throws VoiceError when the text cannot be queued.
    virtual int Speak(const QString& text, int flags) = 0;
};
