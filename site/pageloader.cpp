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
#include <vector>

namespace {

constexpr int MaxRedirects = 10;
constexpr int ConnectionsPerManager = 6; // Qt's limit of connections to one host

QString pageTextOf(QNetworkReply& reply)
{
    if (reply.error() != QNetworkReply::NoError)
        return {};
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return {};
    const QByteArray contentType = reply.rawHeader("Content-Type");
    if (!isHtmlContentType(contentType))
        return {};
    const QByteArray body = reply.readAll();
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
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Zelinto/3.0"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    QNetworkReply* reply = manager(slot).get(request);

    // The deadline covers the whole page, not just silences between bytes; a body past the parser's cap
    // is not worth receiving.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(m_timeoutMs);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > HtmlSerializer::MaxPageBytes)
            reply->abort();
    });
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
    std::vector<bool> done(static_cast<std::size_t>(count), false);
    int remaining = count;
    int reported = 0;
    QEventLoop loop;

    const auto complete = [&](int index, QNetworkReply* reply) {
        if (done[static_cast<std::size_t>(index)])
            return;
        done[static_cast<std::size_t>(index)] = true;
        pages[index] = pageTextOf(*reply);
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
