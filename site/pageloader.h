#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QEventLoop;

// What a window loads its schedule pages with (its EmbeddedWB1): a plain GET of each address, waited for in
// a nested event loop so that timers keep ticking and windows keep answering input meanwhile, and the
// response turned into the page text (see HtmlSerializer). A page that fails, is not 2xx, is not HTML, is
// larger than the parser's cap or does not complete before its deadline gives an empty page text.
//
// The page text is made on a worker thread (a page's parse may take its whole budget, seconds on a hostile
// page), and the pages of a batch are parsed side by side; the calling window waits for them in the same
// nested loop. cancel() ends the wait at once: the pages not done by then are empty, and a parse still
// running is left to end on its budget with nobody waiting for it.
//
// The loader over the network is NetworkPageLoader; window tests hand in one that serves canned pages by
// overriding pegar_paginas, which pegar_pagina goes through as well.
class PageLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 15000;

    // Told of each page of a batch as soon as it and every page before it have completed.
    using PageDone = std::function<void(int index, const QString& pageText)>;
    // Turns a response's body, with its Content-Type, into the page text; runs on a worker thread, so it
    // must not touch the loader or any window.
    using PageReader = std::function<QString(const QByteArray& body, const QByteArray& contentType)>;

    explicit PageLoader(QObject* parent = nullptr);
    ~PageLoader() override;

    // The longest a page may take from its request to its last byte; 0 ends the wait at the first turn of the
    // event loop.
    void setTimeoutMs(int milliseconds);
    int timeoutMs() const { return m_timeoutMs; }

    // The page text of one address; returns when the page has completed, failed or run out of time.
    QString pegar_pagina(const QString& url);

    // The page texts of several addresses, requested all at once and returned in the order given; pageDone
    // (when set) is called for each index in turn, and not after a cancel.
    virtual QStringList pegar_paginas(const QStringList& urls, const PageDone& pageDone = {}) = 0;

    // Ends the wait of the batch in progress, if any: its requests are aborted and the pages not yet done
    // come back empty.
    void cancel();
    // Whether the last batch ended by cancel().
    bool cancelled() const { return m_cancelled; }

    // What reads the responses' bodies; the default decodes the page and serialises its parse.
    void setPageReader(PageReader reader);
    static QString readPage(const QByteArray& body, const QByteArray& contentType);

protected:
    // The batch in progress waits in this loop; cancel() quits it.
    QEventLoop* m_waiting = nullptr;
    bool m_cancelled = false;
    int m_timeoutMs = DefaultTimeoutMs;
    PageReader m_reader;
};

// A loader without a network: every page of a batch comes back empty, as a page that could not be read.
class OfflinePageLoader final : public PageLoader
{
public:
    using PageLoader::PageLoader;
    QStringList pegar_paginas(const QStringList& urls, const PageDone& pageDone = {}) override;
};

// Makes the loader of one window; windows are handed one, and tests hand in one that makes fakes.
using PageLoaderFactory = std::function<std::unique_ptr<PageLoader>()>;
