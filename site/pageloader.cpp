/*
 * Holds what the loaders share (deadline, cancel flag, body reader) and leaves the fetching to
 * each one's pegar_paginas, through which a single page goes as a batch of one.
 */
#include "pageloader.h"

#include "htmlserializer.h"
#include "pagecharset.h"

#include <QEventLoop>

#include <algorithm>
#include <utility>

PageLoader::PageLoader(QObject* parent) : QObject(parent) {}

PageLoader::~PageLoader() = default;

void PageLoader::setTimeoutMs(int milliseconds)
{
    m_timeoutMs = std::max(0, milliseconds);
}

QString PageLoader::pegar_pagina(const QString& url)
{
    // value(0) gives an empty text, not an out-of-range access, if the batch returns no entry.
    return pegar_paginas(QStringList{url}).value(0);
}

void PageLoader::cancel()
{
    // Without a waiting loop the flag keeps the last batch's outcome.
    if (!m_waiting)
        return;
    m_cancelled = true;
    m_waiting->quit();
}

void PageLoader::setPageReader(PageReader reader)
{
    m_reader = std::move(reader);
}

QString PageLoader::readPage(const QByteArray& body, const QByteArray& contentType)
{
    return HtmlSerializer::pageText(decodePage(body, contentType));
}

QStringList OfflinePageLoader::pegar_paginas(const QStringList& urls, const PageDone& pageDone)
{
    m_cancelled = false;
    const QStringList pages(urls.size());
    if (pageDone) {
        for (int i = 0; i < pages.size(); ++i)
            pageDone(i, pages[i]);
    }
    return pages;
}
