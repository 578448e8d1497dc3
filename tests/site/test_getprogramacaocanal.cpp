/*
 * Drives the window that lists one channel's programmes for one day, with a local HTTP server
 * standing in for the guide site and a fixed clock for today. A test first serves or breaks pages,
 * then clicks the search button, then reads the grid back as text and looks at the dialogs shown
 * and the requests received. The click returns only when the listing has ended, so results are
 * compared right after it. Server, clock, database and windows are shared by the helpers and
 * rebuilt for each test, and the windows exist only once start() has run.
 */
#include "appfixture.h"
#include "appwindows.h"
#include "editpgm.h"
#include "fakeclock.h"
#include "getfromsitenet.h"
#include "getprogramacaocanal.h"
#include "guideaddress.h"
#include "importfixture.h"
#include "namechoice.h"
#include "pagefault.h"
#include "recordingvoice.h"
#include "scripteddialogs.h"
#include "services.h"
#include "testdatabase.h"
#include "textgrid.h"
#include "ui_getfromsitenet.h"
#include "ui_getprogramacaocanal.h"

#include <QTest>

namespace {

const QDate kToday(2026, 12, 15); // a Tuesday
// Must equal the idcanal that init() stores for SBT. That is the second channel, the one picked on
// showing, so tests can list it without touching the channel combo.
constexpr int kSbt = 34;

// The rows must be complete tr elements, as they are pasted in unescaped after the title row.
QByteArray Page(const QByteArray& rows)
{
    return "<html><body><table><tr><td>Hor&aacute;rio</td><td>Programa</td></tr>" + rows +
           "</table></body></html>";
}

} // namespace

// QObject has to stay the first base: moc requires it when a class inherits from several.
class TestGetProgramacaoCanal : public QObject, public AppFixture
{
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> server;
    // Handed both to the page loaders and to BreakPage, which sets up the page that gets no
    // answer.
    QSet<QString> stalled;
    // Read through the siteBaseUrl callback at the time of the call, so a test can still change it
    // after init().
    QString baseUrl;
    NameChoicePoll nameChoice{*this};

    // These accessors dereference windows, so they may be used only after start().
    Tfrm_getprogramacaocanal& listing() { return *windows->frm_getprogramacaocanal; }
    Ui::Tfrm_getprogramacaocanal& ui() { return *listing().ui(); }
    Tfrm_getfromsitenet& import() { return *windows->frm_getfromsitenet; }

    // The clock is set before the windows are created and shown, because the day list starts at
    // the clock's date.
    void start(const QDate& today)
    {
        clock.set(today, QTime(10, 0));
        windows = CreateWindows(*services);
        QVERIFY(windows);
        listing().show();
    }
    QStringList comboEntries(const QComboBox& combo)
    {
        QStringList entries;
        for (int i = 0; i < combo.count(); ++i)
            entries << combo.itemText(i);
        return entries;
    }
    // Every row of the grid, title row first, as "time|program".
    QStringList gridRows()
    {
        QStringList rows;
        // An empty row comes out as a bare "|"; a cleared grid is two of them, the title row and
        // one row below it.
        for (int row = 0; row < TextGrid::rowCount(*ui().gridprogramas); ++row)
            rows << TextGrid::cell(*ui().gridprogramas, 0, row) + u'|' +
                        TextGrid::cell(*ui().gridprogramas, 1, row);
        return rows;
    }
    // Lists one day from start to finish. The day serves both as offset from today and as index in
    // the day combo, which agree because entry 0 is today: day 2 on 15/12/2026 serves 17/12/2026.
    // The idcanal only decides which address is served; the window must already have that channel
    // picked, or it asks for another page.
    void listDay(int idcanal, int day, const QByteArray& page)
    {
        server->serve(PageTarget(idcanal, clock.now().date().addDays(day)), kUtf8Html, page);
        ui().combo_data->setCurrentIndex(day);
        ui().btn_procurar->click();
    }

private slots:
    // Qt Test calls this before each test and each data row. The server must be listening before
    // its address is taken, and the database is there to fill only after setUpProgram().
    void init()
    {
        server = std::make_unique<LocalHttpServer>();
        QVERIFY(server->isListening());
        baseUrl = server->baseUrl();
        pageLoaders = [this] { return std::make_unique<StallEndingLoader>(stalled); };
        siteBaseUrl = [this] { return baseUrl; };
        setUpProgram();
        // The channels are expected in this order, which is neither by name nor by numero, so
        // sorting on either would fail showingPicksTheSecondChannel().
        db->exec(u"insert into canais (canal, numero, idcanal) values ('Globo', 5, 12), ('SBT', 4, 34), "
                 "('Cultura', 2, 56)"_qs);
    }
    // The server goes last, after the program that loads pages from it.
    void cleanup()
    {
        nameChoice.reset();
        tearDownProgram();
        server.reset();
    }

    // Day and month carry no leading zero, in the label or in the parameter: 1/1/2027 goes with
    // 1%2F1%2F2027, where %2F is the encoded slash.
    void dayLabelsAndDateParameters_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("parameters");
        QTest::newRow("one week of December")
            << kToday
            << QStringList{u"15/12/2026 (terça)"_qs,  u"16/12/2026 (quarta)"_qs, u"17/12/2026 (quinta)"_qs,
                           u"18/12/2026 (sexta)"_qs,  u"19/12/2026 (sábado)"_qs, u"20/12/2026 (domingo)"_qs,
                           u"21/12/2026 (segunda)"_qs}
            << QStringList{u"15%2F12%2F2026"_qs, u"16%2F12%2F2026"_qs, u"17%2F12%2F2026"_qs,
                           u"18%2F12%2F2026"_qs, u"19%2F12%2F2026"_qs, u"20%2F12%2F2026"_qs,
                           u"21%2F12%2F2026"_qs};
        QTest::newRow("into a new year")
            << QDate(2026, 12, 29)
            << QStringList{u"29/12/2026 (terça)"_qs, u"30/12/2026 (quarta)"_qs, u"31/12/2026 (quinta)"_qs,
                           u"1/1/2027 (sexta)"_qs,   u"2/1/2027 (sábado)"_qs,   u"3/1/2027 (domingo)"_qs,
                           u"4/1/2027 (segunda)"_qs}
            << QStringList{u"29%2F12%2F2026"_qs, u"30%2F12%2F2026"_qs, u"31%2F12%2F2026"_qs,
                           u"1%2F1%2F2027"_qs,   u"2%2F1%2F2027"_qs,   u"3%2F1%2F2027"_qs,
                           u"4%2F1%2F2027"_qs};
        // 2028 is a leap year, so two days after 27/2 comes 29/2, and 1/3 only after three.
        QTest::newRow("through a leap day")
            << QDate(2028, 2, 27)
            << QStringList{u"27/2/2028 (domingo)"_qs, u"28/2/2028 (segunda)"_qs, u"29/2/2028 (terça)"_qs,
                           u"1/3/2028 (quarta)"_qs,   u"2/3/2028 (quinta)"_qs,   u"3/3/2028 (sexta)"_qs,
                           u"4/3/2028 (sábado)"_qs}
            << QStringList{u"27%2F2%2F2028"_qs, u"28%2F2%2F2028"_qs, u"29%2F2%2F2028"_qs, u"1%2F3%2F2028"_qs,
                           u"2%2F3%2F2028"_qs,  u"3%2F3%2F2028"_qs,  u"4%2F3%2F2028"_qs};
    }
    void dayLabelsAndDateParameters()
    {
        QFETCH(QDate, today);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, parameters);
        start(today);
        QCOMPARE(comboEntries(*ui().combo_data), labels);
        QCOMPARE(ui().combo_data->currentIndex(), 0);
        // Same order as the combo's entries, so one index serves for both label and parameter.
        QCOMPARE(listing().datas_url, parameters);
    }

    // Each showing reloads the channels and picks the second, whatever was picked before.
    void showingPicksTheSecondChannel()
    {
        start(kToday);
        QCOMPARE(comboEntries(*ui().canal), (QStringList{u"Globo"_qs, u"SBT"_qs, u"Cultura"_qs}));
        QCOMPARE(ui().canal->currentText(), u"SBT"_qs);
        // Moves away from the second channel, so that finding SBT again must come from the new
        // showing.
        ui().canal->setCurrentIndex(2);
        listing().hide();
        listing().show();
        QCOMPARE(ui().canal->currentText(), u"SBT"_qs);
        // Three ids after two showings: the reload replaces the list instead of adding to it.
        QCOMPARE(listing().ids_canais, (QList<int>{12, 34, 56}));
    }

    void withoutAChannelOrDayNothingIsLoaded_data()
    {
        QTest::addColumn<bool>("singleChannel");
        QTest::addColumn<QString>("typedChannel"); // null: nothing typed
        QTest::addColumn<QString>("typedDay");
        QTest::addColumn<QString>("message");
        // With one channel there is no second one to pick, so the combo is left without a
        // selection.
        QTest::newRow("a single channel: none selected")
            << true << QString() << QString() << u"Selecione um canal"_qs;
        QTest::newRow("a typed channel")
            << false << u"Canal Novo"_qs << QString() << u"Selecione um canal"_qs;
        QTest::newRow("a typed day") << false << QString() << u"amanhã"_qs
                                     << u"Selecione um dos dias da lista"_qs;
    }
    void withoutAChannelOrDayNothingIsLoaded()
    {
        QFETCH(bool, singleChannel);
        QFETCH(QString, typedChannel);
        QFETCH(QString, typedDay);
        QFETCH(QString, message);
        // Has to come before start(), since showing the window is what loads the channels.
        if (singleChannel)
            db->exec(u"delete from canais where canal <> 'Globo'"_qs);
        start(kToday);
        // setEditText changes the text without choosing an entry, so the index alone would not
        // reveal a typed channel.
        if (!typedChannel.isNull())
            ui().canal->setEditText(typedChannel);
        if (!typedDay.isNull())
            ui().combo_data->setEditText(typedDay);
        ui().btn_procurar->click();
        QCOMPARE(dialogs.texts(), QStringList{message});
        // No request at all: the selection is checked before loading begins.
        QCOMPARE(server->requests().size(), 0);
        QVERIFY(ui().btn_procurar->isEnabled());
    }

    void withoutAGuideAddressNothingIsLoaded()
    {
        baseUrl.clear();
        start(kToday);
        ui().btn_procurar->click();
        QCOMPARE(dialogs.texts(), QStringList{NoSiteBaseUrlText()});
        QCOMPARE(server->requests().size(), 0);
    }

    // The cells two to a row, the table's first two in the title row; the controls are disabled and the
    // previous listing is gone while the page loads.
    void listsTheDayOfTheChosenChannel()
    {
        start(kToday);
        // Fills the grid first; otherwise finding it empty during the next load would prove
        // nothing.
        listDay(kSbt, 0, Page("<tr><td>20h30</td><td>Jornal</td></tr>"));
        const QByteArray target = PageTarget(kSbt, kToday.addDays(2));
        server->serve(target, kUtf8Html, SitePage(u"grade_cinema_duas.html"_qs));
        // Holds back the answer, so that the handler below sees the window in the middle of
        // loading.
        server->hold(target);
        bool disabledWhileLoading = false;
        QStringList rowsWhileLoading;
        // Runs inside the click() below, while the window waits for the page. It must release the
        // held page, or the load could not complete normally.
        connect(server.get(), &LocalHttpServer::requestReceived, this, [&] {
            if (server->requests().constLast().target != target)
                return;
            disabledWhileLoading = !ui().canal->isEnabled() && !ui().combo_data->isEnabled() &&
                                   !ui().btn_procurar->isEnabled() && ui().gridprogramas->isEnabled();
            rowsWhileLoading = gridRows();
            server->release(target);
        });
        ui().combo_data->setCurrentIndex(2);
        ui().btn_procurar->click();
        // The handler refers to local variables of this test, so it must not outlive them.
        disconnect(server.get(), nullptr, this, nullptr);

        QVERIFY(disabledWhileLoading);
        QCOMPARE(rowsWhileLoading, (QStringList{u"|"_qs, u"|"_qs}));
        QVERIFY(ui().canal->isEnabled() && ui().combo_data->isEnabled() && ui().btn_procurar->isEnabled());
        // Request 0 belongs to the first listing, which makes this search number 1.
        QCOMPARE(server->requests().value(1).target, target);
        QCOMPARE(gridRows(), (QStringList{u"horário|programa"_qs, u"06h00|bom dia cidade"_qs,
                                          u"14h00|cinema em casa"_qs, u"18h30|notícias da região"_qs,
                                          u"20h30|cinema em casa"_qs, u"23h45|jornal da noite"_qs}));
    }

    // The page is parsed off the window's thread: a call queued to the window while the parse runs is
    // answered before the parse ends, and the listing is the one the page gives.
    void answersWhileThePageIsParsed()
    {
        start(kToday);
        bool searchingWhenAnswered = false;
        const HeldParse held(
            "Cinema em Casa", 1,
            [&] {
                searchingWhenAnswered = !ui().btn_procurar->isEnabled() && ui().btn_cancelar->isEnabled();
            },
            false);
        // The reader has to be in place before the search starts, as it is what holds the parse.
        listing().EmbeddedWB1->setPageReader(held.reader());
        QVERIFY(!ui().btn_cancelar->isEnabled());

        listDay(kSbt, 2, SitePage(u"grade_cinema_duas.html"_qs));

        QVERIFY(held.answeredWhileParsing());
        QVERIFY(searchingWhenAnswered);
        QCOMPARE(gridRows(), (QStringList{u"horário|programa"_qs, u"06h00|bom dia cidade"_qs,
                                          u"14h00|cinema em casa"_qs, u"18h30|notícias da região"_qs,
                                          u"20h30|cinema em casa"_qs, u"23h45|jornal da noite"_qs}));
        QVERIFY(!ui().btn_cancelar->isEnabled());
    }

    // Cancelar ends the listing while its page is still being parsed: nothing listed, nothing said, the
    // controls back for the next listing.
    void cancelarEndsTheListing()
    {
        start(kToday);
        // Listed before the held reader is installed, so this page is parsed as usual and leaves a
        // row that the cancelled listing must clear.
        listDay(kSbt, 0, Page("<tr><td>20h30</td><td>Jornal</td></tr>"));
        const HeldParse held(
            "Cinema em Casa", 1, [&] { ui().btn_cancelar->click(); }, true);
        listing().EmbeddedWB1->setPageReader(held.reader());

        listDay(kSbt, 1, SitePage(u"grade_cinema_duas.html"_qs));

        QVERIFY(held.parsing()); // the window did not wait for the parse
        QCOMPARE(gridRows(), (QStringList{u"|"_qs, u"|"_qs}));
        // Cancelling is not reported as an unreadable page.
        QCOMPARE(dialogs.texts(), QStringList());
        QVERIFY(ui().canal->isEnabled() && ui().combo_data->isEnabled() && ui().btn_procurar->isEnabled());
        QVERIFY(!ui().btn_cancelar->isEnabled());
    }

    void gridShape_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QStringList>("rows");
        // Markup inside a cell is dropped and the text is listed in lower case: <b>JORNAL</b>
        // becomes jornal.
        QTest::newRow("three rows of two cells")
            << Page("<tr><td>20h30</td><td><b>JORNAL</b></td></tr><tr><td>21h00</td><td>Filme</td></tr>")
            << QStringList{u"horário|programa"_qs, u"20h30|jornal"_qs, u"21h00|filme"_qs};
        QTest::newRow("one row: the title row and an empty row")
            << QByteArray("<table><tr><td>Hor&aacute;rio</td><td>Programa</td></tr></table>")
            << QStringList{u"horário|programa"_qs, u"|"_qs};
        // Cells are dealt out two by two, whatever tr they stand in. After the title row come
        // five: 20h30 and Jornal, ao vivo and 21h00, then Filme alone, whose row is filled up with
        // an empty cell.
        QTest::newRow("a third cell starts the next row")
            << Page("<tr><td>20h30</td><td>Jornal</td><td>ao "
                    "vivo</td></tr><tr><td>21h00</td><td>Filme</td></tr>")
            << QStringList{u"horário|programa"_qs, u"20h30|jornal"_qs, u"ao vivo|21h00"_qs, u"filme|"_qs};
        QTest::newRow("no schedule table")
            << QByteArray("<html><body><p>Fora do ar</p></body></html>") << QStringList{u"|"_qs, u"|"_qs};
    }
    // Each listing replaces the one before: the grid keeps no row of an earlier, longer listing.
    void gridShape()
    {
        QFETCH(QByteArray, page);
        QFETCH(QStringList, rows);
        start(kToday);
        listDay(kSbt, 0, SitePage(u"grade_cinema_duas.html"_qs));
        // The title row and five programmes, more than any data row expects, so leftover rows
        // would show.
        QCOMPARE(gridRows().size(), 6);
        listDay(kSbt, 1, page);
        QCOMPARE(gridRows(), rows);
    }

    // A page that cannot be read empties the listing and says so; the wait for a server that never answers
    // ends at the deadline.
    void unreadablePageEmptiesTheListingAndSaysSo_data()
    {
        QTest::addColumn<PageFault>("fault");
        QTest::newRow("no answer") << PageFault::NoAnswer;
        QTest::newRow("HTTP error") << PageFault::NotFound;
        QTest::newRow("not HTML") << PageFault::NotHtml;
    }
    void unreadablePageEmptiesTheListingAndSaysSo()
    {
        QFETCH(PageFault, fault);
        start(kToday);
        listDay(kSbt, 0, SitePage(u"grade_cinema_duas.html"_qs));
        // Breaks only tomorrow's address, after today's page has filled the grid.
        BreakPage(*server, stalled, PageTarget(kSbt, kToday.addDays(1)), fault,
                  SitePage(u"grade_cinema.html"_qs));
        ui().combo_data->setCurrentIndex(1);
        ui().btn_procurar->click();
        QCOMPARE(gridRows(), (QStringList{u"|"_qs, u"|"_qs}));
        // The day is named by its label in the combo, weekday included.
        QCOMPARE(dialogs.texts(), QStringList{u"Não foi possível ler a programação do canal \"SBT\" para "
                                              "16/12/2026 (quarta). Tente de novo mais tarde."_qs});
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Warning);
        QVERIFY(ui().btn_procurar->isEnabled());
    }

    // A double click hands the row's program and this channel to the import, as a new program, and starts
    // its search; the import offers the name in the page's letter case.
    void doubleClickStartsTheImport()
    {
        start(kToday);
        // The import searches the whole week, so all seven days need a page.
        for (int k = 0; k < 7; ++k)
            server->serve(PageTarget(kSbt, kToday.addDays(k)), kUtf8Html,
                          SitePage(k == 0 ? u"grade_cinema_duas.html"_qs : u"grade_sem_cinema.html"_qs));
        ui().btn_procurar->click();
        // Cleared so that finding it true afterwards can only come from the double click.
        windows->frm_editpgm->novo_evento = false;

        // Armed in advance, because the name choice opens while the signal below is still being
        // handled.
        nameChoice.answerNextOpening(NameChoicePoll::pressOk);
        // The grid's own rows are counted below the title row, so row 1 here is entry 2 of
        // gridRows().
        ui().gridprogramas->setCurrentCell(1, 1); // the row of 14h00
        emit ui().gridprogramas->cellDoubleClicked(1, 1);

        QVERIFY(import().isVisible());
        QVERIFY(windows->frm_editpgm->novo_evento);
        QVERIFY(import().ui()->edt_nomepgm->isReadOnly()); // set on showing, before the hand-over
        QCOMPARE(import().ui()->canal->currentText(), u"SBT"_qs);
        // One request for the listing and 14 for the import, twice the seven days.
        QCOMPARE(server->requests().size(), 1 + 14);
        QCOMPARE(
            dialogs.texts(),
            QStringList{u"Apenas um programa foi encontrado com este nome, verifique se está correto!"_qs});
        // The grid shows this name in lower case, so the capitals must come from the page.
        QCOMPARE(import().ui()->edt_nomepgm->text(), u"Cinema em Casa"_qs);
        // Today's page has the programme at 14h00 and at 20h30.
        QCOMPARE(import().horarios_encontrados.total, 2);
        QVERIFY(listing().isVisible());
    }

    // A channel typed here after listing is not in the import's list: the import is not started.
    void doubleClickWithAnUnknownChannelSaysSo()
    {
        start(kToday);
        listDay(kSbt, 0, SitePage(u"grade_cinema_duas.html"_qs));
        // The grid keeps its rows when the channel text changes, so there is still a row to
        // double-click.
        ui().canal->setEditText(u"SBT HD"_qs);
        windows->frm_editpgm->novo_evento = false;
        emit ui().gridprogramas->cellDoubleClicked(0, 1);

        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY(dialogs.texts()[0].contains(u"\"SBT HD\""_qs));
        // The single request is the listing's own; the import sent none.
        QCOMPARE(server->requests().size(), 1);
        QVERIFY(!windows->frm_editpgm->novo_evento);
        QVERIFY(import().ui()->btn_procura->isEnabled());
    }
};

// Supplies main() with the application object the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestGetProgramacaoCanal)
#include "test_getprogramacaocanal.moc"
