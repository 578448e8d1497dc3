#include "pageloader.h"

#include "htmlserializer.h"
#include "pagecharset.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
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

QString pageTextOf(QNetworkReply& reply, QByteArray body)
{
    if (reply.error() != QNetworkReply::NoError)
        return {};
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return {};
    const QByteArray contentType = reply.rawHeader("Content-Type");
    if (!isHtmlContentType(contentType))
        return {};
    takeBody(reply, body);
    if (body.size() > HtmlSerializer::MaxPageBytes)
        return {};
    return HtmlSerializer::pageText(decodePage(body, contentType));
}

} // namespace

PageLoader::PageLoader(QObject* parent) : QObject(parent) {}

PageLoader::~PageLoader() = default;

void PageLoader::setTimeoutMs(int milliseconds)
{
    m_timeoutMs = std::max(0, milliseconds);
}

QNetworkAccessManager& PageLoader::manager(int slot)
{
    const auto index = static_cast<std::size_t>(slot / ConnectionsPerManager);
    if (m_managers.size() <= index)
        m_managers.resize(index + 1);
    if (!m_managers[index])
        m_managers[index] = std::make_unique<QNetworkAccessManager>();
    return *m_managers[index];
}

QNetworkReply* PageLoader::request(const QString& url, int slot)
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

QString PageLoader::pegar_pagina(const QString& url)
{
    return pegar_paginas(QStringList{url}).value(0);
}

QStringList PageLoader::pegar_paginas(const QStringList& urls, const PageDone& pageDone)
{
    const int count = static_cast<int>(urls.size());
    QStringList pages(count);
    std::vector<QByteArray> bodies(static_cast<std::size_t>(count));
    std::vector<bool> done(static_cast<std::size_t>(count), false);
    int remaining = count;
    int reported = 0;
    QEventLoop loop;

    const auto complete = [&](int index, QNetworkReply* reply) {
        if (done[static_cast<std::size_t>(index)])
            return;
        done[static_cast<std::size_t>(index)] = true;
        pages[index] = pageTextOf(*reply, std::exchange(bodies[static_cast<std::size_t>(index)], {}));
        reply->deleteLater();
        --remaining;
        while (reported < count && done[static_cast<std::size_t>(reported)]) {
            if (pageDone)
                pageDone(reported, pages[reported]);
            ++reported;
        }
        if (remaining == 0)
            loop.quit();
    };

    for (int i = 0; i < count; ++i) {
        QNetworkReply* reply = request(urls[i], i);
        QByteArray& body = bodies[static_cast<std::size_t>(i)];
        connect(reply, &QNetworkReply::readyRead, &loop, [reply, &body] { takeBody(*reply, body); });
        connect(reply, &QNetworkReply::finished, &loop, [&complete, i, reply] { complete(i, reply); });
        if (reply->isFinished())
            complete(i, reply);
    }
    if (remaining > 0)
        loop.exec();
    return pages;
}

PageLoaderFactory networkPageLoaderFactory(int timeoutMs)
{
    return [timeoutMs] {
        auto loader = std::make_unique<PageLoader>();
        loader->setTimeoutMs(timeoutMs);
        return loader;
    };
}
