#pragma once

#include "localhttpserver.h"
#include "networkpageloader.h"
#include "schedulepage.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSemaphore>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>

// What the import and listing tests share: the fixture pages, the page addresses the windows ask for, and a
// loader that ends the wait for pages of a server that never answers without waiting on the clock.

inline QByteArray SitePage(const QString& name)
{
    QFile file(qEnvironmentVariable("ZELINTO_TEST_DATA") + u"/site/"_qs + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    return file.readAll();
}

// The request target (path and query) of a channel's page for one day, as the server receives it.
inline QByteArray PageTarget(int idcanal, const QDate& day)
{
    return montar_url(QString(), idcanal, parametro_data(day)).toLatin1();
}

inline const QByteArray kUtf8Html = "text/html; charset=utf-8";

// The windows' loader, except that the addresses a test marks as stalled are fetched on their own with a
// deadline of 0 ms. Their wait thus ends on the event loop's first turn, through the loader's own deadline,
// instead of after a real-time deadline; the batch's other pages are still requested all at once.
class StallEndingLoader final : public NetworkPageLoader
{
public:
    explicit StallEndingLoader(const QSet<QString>& stalled) : m_stalled(stalled) {}

    QStringList pegar_paginas(const QStringList& urls, const PageDone& pageDone = {}) override
    {
        QStringList others;
        for (const QString& url : urls) {
            if (!m_stalled.contains(url))
                others << url;
        }
        if (others.size() == urls.size())
            return NetworkPageLoader::pegar_paginas(urls, pageDone);

        const QStringList otherPages = NetworkPageLoader::pegar_paginas(others);
        NetworkPageLoader deadlineNow;
        deadlineNow.setTimeoutMs(0);
        QStringList pages;
        qsizetype next = 0;
        for (int i = 0; i < urls.size(); ++i) {
            pages << (m_stalled.contains(urls[i]) ? deadlineNow.pegar_pagina(urls[i]) : otherPages[next++]);
            if (pageDone)
                pageDone(i, pages.constLast());
        }
        return pages;
    }

private:
    const QSet<QString>& m_stalled;
};

// A page reader for the real loader that holds the parse of one page, the n-th body read that contains a
// marker: as that parse begins it queues a call to the windows' thread and waits until the call has run,
// the proof that the window answers while a page is parsed; `onWindowThread` runs in that call (and may
// press a window's buttons). With holdUntilReleased the parse then waits on, until release(), so that a
// test can see what a window does while the parse is still going. Waits that nobody ends give up after
// half a minute, so that a window that never answers fails its test instead of hanging it.
class HeldParse
{
public:
    HeldParse(QByteArray marker, int occurrence, std::function<void()> onWindowThread, bool holdUntilReleased)
        : m_state(std::make_shared<State>())
    {
        m_state->marker = std::move(marker);
        m_state->occurrence = occurrence;
        m_state->onWindowThread = std::move(onWindowThread);
        m_state->holdUntilReleased = holdUntilReleased;
    }
    ~HeldParse() { release(); }
    HeldParse(const HeldParse&) = delete;
    HeldParse& operator=(const HeldParse&) = delete;

    PageLoader::PageReader reader() const
    {
        return [state = m_state](const QByteArray& body, const QByteArray& contentType) {
            if (!body.contains(state->marker) || ++state->seen != state->occurrence)
                return PageLoader::readPage(body, contentType);
            state->parsing = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [state] {
                    state->answeredWhileParsing = state->parsing.load();
                    if (state->onWindowThread)
                        state->onWindowThread();
                    state->answered.release();
                },
                Qt::QueuedConnection);
            state->answered.tryAcquire(1, GiveUpMs);
            if (state->holdUntilReleased)
                state->released.tryAcquire(1, GiveUpMs);
            const QString text = PageLoader::readPage(body, contentType);
            state->parsing = false;
            return text;
        };
    }

    // Whether the queued call ran while the held parse was going on.
    bool answeredWhileParsing() const { return m_state->answeredWhileParsing; }
    bool parsing() const { return m_state->parsing; }
    void release() { m_state->released.release(); }

private:
    static constexpr int GiveUpMs = 30000;
    struct State
    {
        QByteArray marker;
        int occurrence = 1;
        std::function<void()> onWindowThread;
        bool holdUntilReleased = false;
        std::atomic<int> seen{0};
        std::atomic<bool> parsing{false};
        std::atomic<bool> answeredWhileParsing{false};
        QSemaphore answered;
        QSemaphore released;
    };
    std::shared_ptr<State> m_state;
};
