#include "networkpageloader.h"

#include "htmlserializer.h"
#include "pagecharset.h"

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int MaxRedirects = 10;
constexpr int ConnectionsPerManager = 6; // Qt's limit of connections to one host
// What Qt may hold of a reply's body before we take it; past this it stops reading from the connection.
constexpr qint64 ReplyBufferBytes = 256 * 1024;

// The body received so far, from readyRead on; the reply is aborted as soon as the body outgrows the
// parser's cap. Qt's downloadProgress cannot serve as that check: it falls silent while data waits unread.
void takeBody(QNetworkReply& reply, QByteArray& body)
{
    body += reply.read(HtmlSerializer::MaxPageBytes + 1 - body.size());
    if (body.size() > HtmlSerializer::MaxPageBytes)
        reply.abort();
}

// Whether the reply carries a page to read: a 2xx HTML answer within the parser's cap, its body all taken.
bool holdsPage(QNetworkReply& reply, QByteArray& body)
{
    if (reply.error() != QNetworkReply::NoError)
        return false;
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return false;
    if (!isHtmlContentType(reply.rawHeader("Content-Type")))
        return false;
    takeBody(reply, body);
    return body.size() <= HtmlSerializer::MaxPageBytes;
}

// The parses run here rather than on Qt's global pool, which others may fill. Two at a time: each may hold
// up to the parser's byte budget, and a schedule page takes milliseconds. The pool is never destroyed, so
// that leaving the program does not wait for a parse nobody wants any more.
QThreadPool& parsePool()
{
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(2);
        return threads;
    }();
    return *pool;
}

// The page text of a body, made on the parse pool. No exception leaves the worker: a page that cannot be
// read (memory ran out) is an empty page.
QFuture<QString> readOnWorker(const PageLoader::PageReader& reader, QByteArray body, QByteArray contentType)
{
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    promise->start();
    parsePool().start([promise, reader, body = std::move(body), contentType = std::move(contentType)] {
        QString text;
        try {
            text = reader(body, contentType);
        } catch (...) {
            text.clear();
        }
        promise->addResult(std::move(text));
        promise->finish();
    });
    return future;
}

} // namespace

NetworkPageLoader::NetworkPageLoader(QObject* parent) : PageLoader(parent) {}

NetworkPageLoader::~NetworkPageLoader() = default;

QNetworkAccessManager& NetworkPageLoader::manager(int slot)
{
    const auto index = static_cast<std::size_t>(slot / ConnectionsPerManager);
    if (m_managers.size() <= index)
        m_managers.resize(index + 1);
    if (!m_managers[index])
        m_managers[index] = std::make_unique<QNetworkAccessManager>();
    return *m_managers[index];
}

QNetworkReply* NetworkPageLoader::request(const QString& url, int slot)
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Zelinto/" ZELINTO_VERSION));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    QNetworkReply* reply = manager(slot).get(request);
    reply->setReadBufferSize(ReplyBufferBytes);

    // The deadline covers the whole page, not just silences between bytes.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(m_timeoutMs);
    return reply;
}

QStringList NetworkPageLoader::pegar_paginas(const QStringList& urls, const PageDone& pageDone)
{
    const int count = static_cast<int>(urls.size());
    const auto at = [](int index) { return static_cast<std::size_t>(index); };
    QStringList pages(count);
    std::vector<QByteArray> bodies(at(count));
    std::vector<QNetworkReply*> loading(at(count), nullptr);
    std::vector<std::unique_ptr<QFutureWatcher<QString>>> parsing(at(count));
    std::vector<bool> done(at(count), false);
    int remaining = count;
    int reported = 0;
    QEventLoop loop;
    m_cancelled = false;
    const PageReader reader = m_reader ? m_reader : PageReader(&PageLoader::readPage);

    const auto pageRead = [&](int index, QString text) {
        done[at(index)] = true;
        pages[index] = std::move(text);
        --remaining;
        while (reported < count && done[at(reported)] && !m_cancelled) {
            if (pageDone)
                pageDone(reported, pages[reported]);
            ++reported;
        }
        if (remaining == 0)
            loop.quit();
    };
    const auto loaded = [&](int index, QNetworkReply* reply) {
        if (loading[at(index)] != reply)
            return;
        loading[at(index)] = nullptr;
        reply->deleteLater();
        QByteArray& body = bodies[at(index)];
        if (!holdsPage(*reply, body)) {
            body.clear();
            pageRead(index, QString());
            return;
        }
        auto watcher = std::make_unique<QFutureWatcher<QString>>();
        QFutureWatcher<QString>* parse = watcher.get();
        connect(parse, &QFutureWatcherBase::finished, &loop,
                [&pageRead, index, parse] { pageRead(index, parse->result()); });
        parse->setFuture(readOnWorker(reader, std::exchange(body, {}), reply->rawHeader("Content-Type")));
        parsing[at(index)] = std::move(watcher);
    };

    for (int i = 0; i < count; ++i) {
        QNetworkReply* reply = request(urls[i], i);
        loading[at(i)] = reply;
        QByteArray& body = bodies[at(i)];
        connect(reply, &QNetworkReply::readyRead, &loop, [reply, &body] { takeBody(*reply, body); });
        connect(reply, &QNetworkReply::finished, &loop, [&loaded, i, reply] { loaded(i, reply); });
        if (reply->isFinished())
            loaded(i, reply);
    }
    if (remaining > 0) {
        m_waiting = &loop;
        loop.exec();
        m_waiting = nullptr;
    }

    // After a cancel: the requests still loading go; the parses still running end on their own budget, their
    // results unread (a watcher that goes takes nothing more from its parse).
    for (QNetworkReply* reply : loading) {
        if (!reply)
            continue;
        disconnect(reply, nullptr, &loop, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    return pages;
}

PageLoaderFactory networkPageLoaderFactory(int timeoutMs)
{
    return [timeoutMs] {
        auto loader = std::make_unique<NetworkPageLoader>();
        loader->setTimeoutMs(timeoutMs);
        return loader;
    };
}
