#pragma once

#include "lockwait.h"

#include <QList>

#include <functional>

// A lock wait that never sleeps: it records each pause and answers as scripted, so a test drives a write
// that waits for another program's lock with no real time passing.
class ScriptedLockWait final : public LockWait
{
public:
    // The first pause that has waited at least this long answers as Cancelar would; negative: never.
    int cancelAfterMs = -1;
    // Runs inside each pause, as the event loop would run other work while the wait is shown.
    std::function<void(int waitedMs)> duringPause;

    QList<int> pauses; // the waitedMs of each pause, in order
    int waitedMs = 0;  // how long the pauses so far stood for
    int finishedCount = 0;

    bool pause(int waited, int ms) override
    {
        pauses.append(waited);
        if (duringPause)
            duringPause(waited);
        if (cancelAfterMs >= 0 && waited >= cancelAfterMs)
            return false;
        waitedMs = waited + ms;
        return true;
    }
    void finished() override { ++finishedCount; }

    void clear()
    {
        pauses.clear();
        waitedMs = 0;
        finishedCount = 0;
    }
};
