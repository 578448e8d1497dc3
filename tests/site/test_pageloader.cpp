/*
 * Exercises the network page loader against a local HTTP server, from a single schedule page to
 * charsets, failures, redirects, deadlines and batches. Tests register answers on m_server and
 * then call the loader, which runs the event loop until its pages are in or given up; that same
 * loop delivers the tests' own timers. The server is shared by the whole run, so its recorded
 * requests outlive a test, and slots connected to it must be removed before the locals they
 * capture go away.
 */
#include "localhttpserver.h"
#include "networkpageloader.h"
#include "schedulepage.h"

#include <QFile>
#include <QTest>
#include <QTimer>

namespace {

// Stops the whole run when the file cannot be opened, since qFatal aborts; otherwise an empty body
// would make the decoding tests fail for a misleading reason.
QByteArray fixture(const QString& name)
{
    QFile file(qEnvironmentVariable("ZELINTO_TEST_DATA") + u"/site/"_qs + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    return file.readAll();
}

QByteArray page(const QByteArray& body)
{
    return "<html><body>" + body + "</body></html>";
}

} // namespace

class TestPageLoader : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_server.isListening()); }

    // The schedule page read end to end: fetched, decoded, parsed and serialised, then cut and read.
    void readsASchedulePage()
    {
        m_server.serve("/NETServ/br/prog/canais_detalhes.jsp", "text/html; charset=utf-8",
                       fixture(u"programacao_utf8.html"_qs));
        NetworkPageLoader loader;
        const QString url = montar_url(m_server.baseUrl(), 12, parametro_data(QDate(2010, 1, 1)));
        const QString pageText = loader.pegar_pagina(url);

        QVERIFY(pageText.startsWith(u"<head>"_qs));
        QVERIFY(pageText.endsWith(u"</body>\r\n"_qs));
        const QString table = extrair_tabela(pageText, ImportTableScanBound);
        QVERIFY2(table.startsWith(u"<table class=\"grade\" width=\"100%\" cellpadding=\"2\">\n<tbody>"_qs),
                 qPrintable(table));
        QVERIFY(table.endsWith(u"</tbody></table>"_qs));
        // The name is listed once per showing, duplicates kept, and the search ignores case. Its
        // two entries pair with the two times read next.
        QCOMPARE(coletar_nomes(table, u"cinema"_qs),
                 (QStringList{u"Cinema em Casa"_qs, u"Cinema em Casa"_qs}));
        QCOMPARE(coletar_horarios(table, u"Cinema em Casa"_qs),
                 (QStringList{u"14:00:00"_qs, u"20:30:00"_qs}));
        QCOMPARE(listar_programas(table).value(2), ListingRow(u"18h30"_qs, u"notícias da região"_qs));

        // A plain GET with our own user agent, the address's query reaching the server as written.
        const LocalHttpServer::Request request = m_server.requests().constLast();
        QCOMPARE(request.method, QByteArray("GET"));
        // The date's slashes stay encoded as %2F up to the server, and day and month carry no
        // leading zeros: 1 January 2010 is 1%2F1%2F2010.
        QCOMPARE(
            request.target,
            QByteArray("/NETServ/br/prog/canais_detalhes.jsp?selecaoid=-1&canalid=12&data=1%2F1%2F2010"));
        QCOMPARE(request.headers.value("user-agent"), QByteArray("Zelinto/" ZELINTO_VERSION));
    }

    void decodesByCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QByteArray cp1252 = fixture(u"programacao_cp1252.html"_qs);
        const QByteArray utf8 = fixture(u"programacao_utf8.html"_qs);
        // The curly quotes tell the two charsets apart: windows-1252 has them at bytes 0x93 and
        // 0x94, where ISO-8859-1 has control characters. Decoding as strict ISO-8859-1 would give
        // a different text.
        const QString cp1252Text = u"<td>\u201cSessão da Tarde\u201d</td>"_qs;

        QTest::newRow("utf-8 from the header")
            << QByteArray("text/html; charset=UTF-8") << page("Horário") << u"Horário"_qs;
        QTest::newRow("no label: windows-1252") << QByteArray("text/html") << cp1252 << cp1252Text;
        QTest::newRow("iso-8859-1 read as windows-1252")
            << QByteArray("text/html; charset=\"ISO-8859-1\"") << cp1252 << cp1252Text;
        QTest::newRow("meta charset") << QByteArray("text/html") << utf8 << u"<th>Horário</th>"_qs;
        QTest::newRow("meta http-equiv")
            << QByteArray("text/html")
            << QByteArray(
                   "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                   "</head><body>Horário</body></html>")
            << u"<body>Horário</body>"_qs;
        // Byte E1 is á in windows-1252 but, followed by r, is not valid UTF-8. The expected word
        // therefore comes out only if the header's charset wins over the meta tag's.
        QTest::newRow("header before meta")
            << QByteArray("text/html; charset=windows-1252")
            << QByteArray("<html><head><meta charset=utf-8></head><body>Hor\xE1rio</body></html>")
            << u"<body>Horário</body>"_qs;
        QTest::newRow("xhtml") << QByteArray("application/xhtml+xml; charset=utf-8") << page("Horário")
                               << u"Horário"_qs;
    }
    void decodesByCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        m_server.serve("/page", contentType, body);
        NetworkPageLoader loader;
        const QString pageText = loader.pegar_pagina(m_server.url("/page"));
        QVERIFY2(pageText.contains(expected), qPrintable(pageText));
    }

    void failedPagesAreEmpty_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("404") << 404 << QByteArray("text/html");
        QTest::newRow("500") << 500 << QByteArray("text/html");
        QTest::newRow("image") << 200 << QByteArray("image/png");
        QTest::newRow("plain text") << 200 << QByteArray("text/plain");
        QTest::newRow("no content type") << 200 << QByteArray();
    }
    void failedPagesAreEmpty()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        // The body is a readable table in every case, so an empty result has to come from the
        // status or the content type.
        m_server.serve("/page", contentType, page("<table><tr><td>Horário</td></tr></table>"), status);
        NetworkPageLoader loader;
        QCOMPARE(loader.pegar_pagina(m_server.url("/page")), QString());
    }

    void unreachableServerGivesEmptyPage()
    {
        QString url;
        {
            const LocalHttpServer gone;
            url = gone.url("/page");
        } // nothing listens on that port any more
        NetworkPageLoader loader;
        QCOMPARE(loader.pegar_pagina(url), QString());
    }

    void followsRedirects()
    {
        m_server.redirect("/old", m_server.url("/new").toLatin1());
        m_server.serve("/new", "text/html; charset=utf-8", page("Horário"));
        NetworkPageLoader loader;
        QVERIFY(loader.pegar_pagina(m_server.url("/old")).contains(u"<body>Horário</body>"_qs));
        QCOMPARE(m_server.requests().constLast().target, QByteArray("/new"));
    }

    // The deadline is a plain timer: at 0 ms it fires on the loop's first turn and ends the stalled wait.
    void stalledPageEndsAtDeadline()
    {
        m_server.stall("/slow");
        NetworkPageLoader loader;
        // Zero means already due, not unlimited as it would for Qt's own transfer timeout.
        loader.setTimeoutMs(0);
        QCOMPARE(loader.pegar_pagina(m_server.url("/slow")), QString());
    }

    // All pages are asked for before any is answered; answers come back in reverse, and a failed page keeps
    // its place as an empty text.
    void batchReturnsPagesInOrder()
    {
        const QByteArrayList targets = {"/day0", "/day1", "/day2", "/day3"};
        for (const QByteArray& target : targets) {
            m_server.serve(target, "text/html", page(target));
            m_server.hold(target);
        }
        // Registered a second time, /day2 now answers 404, so its slot in the batch must be an
        // empty string and not be left out.
        m_server.serve("/day2", "text/html", "gone", 404);
        int received = 0;
        connect(&m_server, &LocalHttpServer::requestReceived, this, [&](const QByteArray&) {
            // Nothing is released until the fourth request is in, so a loader that fetched one
            // page at a time would wait on /day0 until it gave up. The release then runs from
            // /day3 down to /day0.
            if (++received == targets.size()) {
                for (auto t = targets.crbegin(); t != targets.crend(); ++t)
                    m_server.release(*t);
            }
        });

        QList<int> reportedIndexes;
        QStringList reportedPages;
        QStringList urls;
        for (const QByteArray& target : targets)
            urls << m_server.url(target);
        NetworkPageLoader loader;
        const QStringList pages = loader.pegar_paginas(urls, [&](int index, const QString& pageText) {
            reportedIndexes << index;
            reportedPages << pageText;
        });
        // The lambda holds references to this function's locals, and m_server lives on into the
        // next test, whose requests would otherwise call it.
        disconnect(&m_server, nullptr, this, nullptr);

        QCOMPARE(pages.size(), 4);
        QVERIFY(pages[0].contains(u"<body>/day0</body>"_qs));
        QVERIFY(pages[1].contains(u"<body>/day1</body>"_qs));
        QCOMPARE(pages[2], QString());
        QVERIFY(pages[3].contains(u"<body>/day3</body>"_qs));
        // Answers were released in reverse, yet the callback must see indexes 0 to 3 in order, so
        // a page that arrives early has to wait for those before it. The failed page is reported
        // too, as empty text.
        QCOMPARE(reportedIndexes, (QList<int>{0, 1, 2, 3}));
        QCOMPARE(reportedPages, pages);
    }

    // The wait runs the event loop: a timer of the test keeps ticking, and it is the one that lets the page
    // through, so the page can only arrive if the timer ticks during the wait.
    void timersTickWhileWaiting()
    {
        m_server.serve("/held", "text/html; charset=utf-8", page("Horário"));
        m_server.hold("/held");
        bool requested = false;
        connect(&m_server, &LocalHttpServer::requestReceived, this,
                [&](const QByteArray&) { requested = true; });
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, this, [&] {
            // The release waits for the request as well as for the third tick. Ticks are counted
            // only while an event loop runs, which here is the loader's wait.
            if (++ticks >= 3 && requested)
                m_server.release("/held");
        });
        ticker.start();

        NetworkPageLoader loader;
        const QString pageText = loader.pegar_pagina(m_server.url("/held"));
        ticker.stop();
        disconnect(&m_server, nullptr, this, nullptr);

        QVERIFY(pageText.contains(u"<body>Horário</body>"_qs));
        QVERIFY(ticks >= 3);
    }

    // The callback is optional, and a batch without addresses gives an empty list rather than one
    // empty page.
    void emptyBatch() { QCOMPARE(NetworkPageLoader().pegar_paginas({}), QStringList()); }

private:
    LocalHttpServer m_server;
};

QTEST_GUILESS_MAIN(TestPageLoader)
#include "test_pageloader.moc"
