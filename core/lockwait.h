#pragma once

// How a write waits while another program holds tv.mdb's lock. The writer makes each try without waiting
// inside the engine and calls pause() between its tries, on its own thread, so an implementation can keep
// the windows painting and let the user stop waiting.
class LockWait
{
public:
    virtual ~LockWait() = default;

    // Waits about ms milliseconds before the next try; waitedMs is how long this wait has lasted so far (0 at
    // its first pause). False when the user asked to stop waiting: the write gives up at once.
    virtual bool pause(int waitedMs, int ms) = 0;
    // The wait is over: the lock was had, the time ran out, or the user stopped it.
    virtual void finished() = 0;
};
