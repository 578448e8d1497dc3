// Hostile schedule pages met by the program import, through the real page loader and the local server:
// each must leave the window within a few seconds and bounded memory, and put nothing into tv.mdb. The test
// process runs under an address-space cap (see CMakeLists.txt), so a page that makes the program hoard
// memory fails the test instead of the machine.
#include "appfixture.h"
#include "editpgm.h"
#include "getfromsitenet.h"
#include "importfixture.h"
#include "localhttpserver.h"
#include "namechoice.h"
#include "peakmemory.h"
#include "ui_getfromsitenet.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

const QDate kToday(2026, 12, 15);
constexpr int kGlobo = 12;
// A hostile page is parsed within about 1.2 s, and a search over the others takes well under a second; the
// faults these pages show cost ten seconds or more. The sanitizer build (Debug) runs our code several times
// slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kSearchBoundMs = 15000;
#else
constexpr qint64 kSearchBoundMs = 6000;
#endif
constexpr long kPeakResidentBoundKb = 1536 * 1024;

const QByteArray kPageStart = "<html><body>";
// A schedule table with the searched program: read from a hostile page, it would be offered and stored.
const QByteArray kScheduleTable =
    "<table class=\"tabelaGrade\"><tr><td>Hor&aacute;rio</td><td>Programa</td></tr>"
    "<tr><td>10h00</td><td><a href=\"/p.jsp?programaid=1\">Cinema em Casa</a></td></tr></table>";

// The schedule table hidden behind markup whose nesting the depth estimate does not see: 100000 nested
// divs that the parser does nest, which would take it tens of seconds.
QByteArray hiddenNesting(const QByteArray& opening, const QByteArray& closing)
{
    return kPageStart + opening + QByteArray("<div>").repeated(100000) + kScheduleTable + closing +
           "</body></html>";
}

// One table with 60000 different names that match the search, all through the table's end.
QByteArray manyNames()
{
    QByteArray rows;
    for (int i = 0; i < 60000; ++i)
        rows += "<tr><td>10h00</td><td><a href=\"/p.jsp?programaid=" + QByteArray::number(i) + "\">Cinema " +
                QByteArray::number(i) + "</a></td></tr>";
    return kPageStart + "<table><tr><td>Hor&aacute;rio</td><td>Programa</td></tr>" + rows +
           "</table></body></html>";
}

} // namespace

class TestHostilePages : public QObject, public AppFixture
{
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> server;
    NameChoicePoll nameChoice{*this};

    Tfrm_getfromsitenet& import() { return *windows->frm_getfromsitenet; }

private slots:
    void init()
    {
        server = std::make_unique<LocalHttpServer>();
        QVERIFY(server->isListening());
        pageLoaders = networkPageLoaderFactory();
        siteBaseUrl = [this] { return server->baseUrl(); };
        setUpProgram();
        db->exec(u"insert into canais (canal, numero, idcanal) values ('Globo', 5, 12), ('SBT', 4, 34)"_qs);
        clock.set(kToday, QTime(10, 0));
        QVERIFY(startProgram());
        nameChoice.reset();
    }
    void cleanup()
    {
        nameChoice.reset();
        tearDownProgram();
        server.reset();
    }

    void searchStaysBounded_data()
    {
        QTest::addColumn<QByteArray>("page"); // empty: an endless chunked body
        QTest::addColumn<int>("namesExpected");
        QTest::addColumn<QString>("lastName");

        QTest::newRow("nesting after <!-->") << hiddenNesting("<!-->", "-->") << 0 << QString();
        QTest::newRow("nesting after <!-- --!>") << hiddenNesting("<!-- --!>", "-->") << 0 << QString();
        QTest::newRow("nesting inside svg title")
            << hiddenNesting("<svg><title>", "</title></svg>") << 0 << QString();
        QTest::newRow("nesting after > in a quoted value")
            << hiddenNesting("<p title=\"><!--\">", "-->") << 0 << QString();
        QTest::newRow("endless chunked body") << QByteArray() << 0 << QString();
        QTest::newRow("60000 matching names") << manyNames() << 60000 << u"Cinema 59999"_qs;
    }
    void searchStaysBounded()
    {
        QFETCH(QByteArray, page);
        QFETCH(int, namesExpected);
        QFETCH(QString, lastName);
        for (int k = 1; k < 7; ++k)
            server->serve(PageTarget(kGlobo, kToday.addDays(k)), kUtf8Html,
                          SitePage(u"grade_sem_cinema.html"_qs));
        const QByteArray hostileDay = PageTarget(kGlobo, kToday);
        if (page.isEmpty())
            server->serveEndless(hostileDay, kUtf8Html, kPageStart + kScheduleTable,
                                 QByteArray("<p>Cinema em Casa 10h00</p>\n").repeated(2048));
        else
            server->serve(hostileDay, kUtf8Html, page);

        windows->frm_editpgm->novo_evento = true;
        import().show();
        import().ui()->canal->setCurrentIndex(0);
        import().ui()->edt_nomepgm->setText(u"cinema"_qs);
        nameChoice.answerNextOpening(NameChoicePoll::pressCancelar);
        QElapsedTimer elapsed;
        elapsed.start();
        import().ui()->btn_procura->click();
        const qint64 searchMs = elapsed.elapsed();

        QVERIFY2(searchMs < kSearchBoundMs, qPrintable(QString::number(searchMs)));
        QVERIFY2(PeakResidentKb() < kPeakResidentBoundKb, qPrintable(QString::number(PeakResidentKb())));
        QCOMPARE(server->requests().size(), 7);
        QCOMPARE(nameChoice.namesOffered.size(), namesExpected);
        if (namesExpected == 0)
            QCOMPARE(dialogs.texts(), QStringList{u"Nenhum programa encontrado"_qs});
        else
            QCOMPARE(nameChoice.namesOffered.constLast(), lastName);

        // Nothing was found, so the insert has nothing to store.
        dialogs.clear();
        dialogs.answerConfirm(true);
        import().Button2Click();
        QCOMPARE(dialogs.texts(),
                 QStringList{u"Nenhum horários para este programa foi encontrado no site da NET..."_qs});
        QCOMPARE(db->scalar(u"select count(*) from tv"_qs), 0);
    }
};

QTEST_MAIN(TestHostilePages)
#include "test_hostilepages.moc"
