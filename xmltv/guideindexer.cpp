#include "guideindexer.h"

#include <QThread>

GuideIndexer::GuideIndexer(QObject* parent) : QObject(parent) {}

GuideIndexer::~GuideIndexer()
{
    m_waiting.reset();
    finishThread();
}

quint64 GuideIndexer::start(Request request)
{
    const quint64 ticket = ++m_lastTicket;
    if (m_thread)
        m_waiting.emplace(std::move(request), ticket);
    else
        startThread(std::move(request), ticket);
    return ticket;
}

void GuideIndexer::finishThread()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void GuideIndexer::startThread(Request request, quint64 ticket)
{
    // The worker only posts to this object; a post still queued when it is destroyed is dropped with it.
    m_thread = QThread::create([this, request = std::move(request), ticket]() mutable {
        std::shared_ptr<const GuideBrowser> browser;
        // Nothing may leave the thread; a build that runs out of memory gives no browser.
        try {
            browser = std::make_shared<const GuideBrowser>(std::move(request.guide), request.storedMapping,
                                                           request.registered, request.zone);
        } catch (const std::bad_alloc&) {
            browser.reset();
        }
        QMetaObject::invokeMethod(
            this,
            [this, browser, ticket] {
                finishThread();
                if (m_waiting) {
                    auto [next, nextTicket] = std::move(*m_waiting);
                    m_waiting.reset();
                    startThread(std::move(next), nextTicket);
                }
                emit indexed(browser, ticket);
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
}
