#pragma once

#include "lockwait.h"

#include <QDialog>
#include <QPointer>

class QEventLoop;

// The wait for tv.mdb's lock as the user sees it: each pause runs the event loop (the windows keep painting,
// timers keep ticking), and once the wait has lasted showAfterMs a small modal window says what is awaited
// and offers "Cancelar", which ends the wait at once. Before that window shows, the user's input waits in
// the queue: nothing can start a second write in the middle of the first.
class LockWaitDialog final : public LockWait
{
public:
    explicit LockWaitDialog(int showAfterMs = 300);
    ~LockWaitDialog() override;
    LockWaitDialog(const LockWaitDialog&) = delete;
    LockWaitDialog& operator=(const LockWaitDialog&) = delete;

    bool pause(int waitedMs, int ms) override;
    void finished() override;

    // The wait's window while it is shown; null before and after.
    QDialog* window() const { return m_window.data(); }

private:
    void show();
    void cancel();

    int m_showAfterMs;
    QPointer<QDialog> m_window;
    QEventLoop* m_loop = nullptr;
    bool m_cancelled = false;
};
