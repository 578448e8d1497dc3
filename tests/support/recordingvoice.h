#pragma once

#include "errors.h"
#include "voice.h"

#include <QStringList>

// Records every text handed to the voice, with its flags, instead of speaking it.
class RecordingVoice final : public Voice
{
public:
    int Speak(const QString& text, int flags) override
    {
        if (failWith)
            throw VoiceError(*failWith);
        spoken.append(text);
        flagsSeen.append(flags);
        return int(spoken.size());
    }

    QStringList spoken;
    QList<int> flagsSeen;
    std::optional<QString> failWith; // set to make the next Speak fail with this text
};
