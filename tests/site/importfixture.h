#pragma once

#include "localhttpserver.h"
#include "pageloader.h"
#include "schedulepage.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>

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
class StallEndingLoader final : public PageLoader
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
            return PageLoader::pegar_paginas(urls, pageDone);

        const QStringList otherPages = PageLoader::pegar_paginas(others);
        PageLoader deadlineNow;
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
