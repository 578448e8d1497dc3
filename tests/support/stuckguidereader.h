#pragma once

#include "xmltvloader.h"
#include "xmltvreader.h"

#include <QSemaphore>

#include <memory>

// Every guide read started while this lives stands still in one step, as on a hostile file, blind to the
// cancel flag, until release(). Its gate opens by itself only after two minutes, so that code which waits
// for the reading thread fails its test rather than hangs it.
class StuckGuideReader
{
public:
    StuckGuideReader()
    {
        XmltvLoader::setGuideReader(
            [state = m_state](const QString&, const std::atomic_bool&,
                              const std::function<void(qint64, qint64)>&) -> XmltvGuide {
                state->reading.release();
                state->gate.tryAcquire(1, 120000);
                throw XmltvError(QStringLiteral("leitura encerrada pelo teste"));
            });
    }
    ~StuckGuideReader()
    {
        XmltvLoader::setGuideReader({});
        release();
    }
    StuckGuideReader(const StuckGuideReader&) = delete;
    StuckGuideReader& operator=(const StuckGuideReader&) = delete;

    // Waits until a read has begun (the test waits on the thread it started, not on the clock).
    bool waitUntilReading() { return m_state->reading.tryAcquire(1, 30000); }
    void release() { m_state->gate.release(1000); }

private:
    struct State
    {
        QSemaphore reading;
        QSemaphore gate;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
