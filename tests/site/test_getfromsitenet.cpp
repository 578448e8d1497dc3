/*
 * Drives the window that imports a program's times from the site, from the typed name to the rows
 * in table tv, against a local HTTP server. A search reads the week's seven pages for names, has
 * the user choose one in a modal dialog, then reads the seven again for the times, which land in a
 * grid by weekday; the insert replaces stored airings through the editor's statement queue. Tests
 * therefore serve the pages, show the window and register the dialog's answer before they start a
 * search. The program and the server are made afresh for each test, while the stalled addresses
 * and the base address are members that the program reads through callbacks.
 */
#include "appfixture.h"
#include "appwindows.h"
#include "editpgm.h"
#include "errordisplay.h"
#include "fakeclock.h"
#include "getfromsitenet.h"
#include "guideaddress.h"
#include "importfixture.h"
#include "main_tv.h"
#include "namechoice.h"
#include "pagefault.h"
#include "recordingvoice.h"
#include "schedulewriter.h"
#include "scripteddialogs.h"
#include "seleciona_nome_correto.h"
#include "services.h"
#include "testdatabase.h"
#include "textgrid.h"
#include "ui_editpgm.h"
#include "ui_getfromsitenet.h"
#include "ui_main_tv.h"
#include "ui_seleciona_nome_correto.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

// Tuesday: the week read runs Tuesday 15 to Monday 21 December 2026.
const QDate kToday(2026, 12, 15);
// The idcanal values that init() stores for these channels; PageTarget() puts them in the page
// addresses, so the two places have to agree.
constexpr int kGlobo = 12;
constexpr int kSbt = 34;

// These messages are compared whole with what the program shows, so a change of wording there has
// to be repeated here letter by letter.
const QString kOneFound = u"Apenas um programa foi encontrado com este nome, verifique se está correto!"_qs;
const QString kNoneFound = u"Nenhum programa encontrado"_qs;
const QString kQuestion =
    u"Deletar todas as entradas do programa e Inserir as encontradas no site da NET?"_qs;
const QString kNoTimes = u"Nenhum horários para este programa foi encontrado no site da NET..."_qs;

// The ways a user can end the name choice; leaveDialog() turns each into real clicks or keys.
enum class Leave { Ok, Enter, SecondEntryThenOk, EmptiedThenOk, Cancel, Escape, CloseButton };

// Days of the week read (0 = today) whose page fails, each with how it fails.
using DayFaults = QList<std::pair<int, PageFault>>;

} // namespace

// QObject has to be the first base, because moc requires it. The windows, the database, the clock
// and the scripted dialogs the tests use come with AppFixture.
class TestGetFromSiteNet : public QObject, public AppFixture
{
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> server;
    // StallEndingLoader keeps a reference to this set, so an address that BreakPage() adds after
    // the loader was made still counts, and the set has to outlive the loaders.
    QSet<QString> stalled;
    // Read through the siteBaseUrl callback, not handed over once, so a test can clear it between
    // two searches; empty stands for no guide address.
    QString baseUrl;
    NameChoicePoll nameChoice{*this};

    // Looked up at each call instead of being kept in a member, since init() starts the program
    // again for every test.
    Tfrm_getfromsitenet& import() { return *windows->frm_getfromsitenet; }
    Ui::Tfrm_getfromsitenet& ui() { return *import().ui(); }
    Tfrm_editpgm& editor() { return *windows->frm_editpgm; }
    Tfrm_seleciona_nome_correto& dialog() { return *windows->frm_seleciona_nome_correto; }

    // Day k of the week read (0 = today) answered with a fixture page; days not given get a page without
    // the program.
    void serveWeek(int idcanal, const QMap<int, QString>& pages)
    {
        // Days without a fixture still get a readable page, so they count as read and empty, not
        // as failed. Tests that want another answer for a day set it after this call, which
        // replaces the page served here.
        for (int k = 0; k < 7; ++k)
            server->serve(PageTarget(idcanal, kToday.addDays(k)), kUtf8Html,
                          SitePage(pages.value(k, u"grade_sem_cinema.html"_qs)));
    }
    // Counts what the server received since init(), both series together: a search stopped at the
    // name choice leaves 7, a complete one 14.
    int pageRequests() const { return int(server->requests().size()); }

    // Answers the name-choice dialog from inside its modal loop, once it is open.
    void leaveDialog(Leave how)
    {
        // Call this before the click that starts the search: the dialog opens inside that click,
        // which does not return until the dialog is closed. It answers one opening, so each
        // further search needs its own call.
        nameChoice.answerNextOpening([how](Tfrm_seleciona_nome_correto& dialog) {
            Ui::Tfrm_seleciona_nome_correto& d = *dialog.ui();
            switch (how) {
            case Leave::Ok:
                d.Button1->click();
                break;
            case Leave::Enter:
                QTest::keyClick(d.edt_nome_correto, Qt::Key_Return);
                break;
            case Leave::SecondEntryThenOk: {
                // An item view takes its mouse events on the viewport, and visualItemRect() gives
                // viewport coordinates. Item 1 is the second entry, which differs from the one
                // proposed.
                QListWidget& list = *d.lista_nomes_possiveis;
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                                  list.visualItemRect(list.item(1)).center());
                d.Button1->click();
                break;
            }
            case Leave::EmptiedThenOk:
                d.edt_nome_correto->clear();
                d.Button1->click();
                break;
            case Leave::Cancel:
                d.Button2->click();
                break;
            case Leave::Escape:
                QTest::keyClick(&dialog, Qt::Key_Escape);
                break;
            case Leave::CloseButton:
                dialog.close();
                break;
            }
        });
    }

    // The editor is filled in before show(), because the import window takes its channel and the
    // new or edit mode from there as it appears. With the default arguments the editor has no
    // program name.
    void showImport(bool novoEvento, const QString& programa = {}, const QString& canal = u"Globo"_qs)
    {
        editor().novo_evento = novoEvento;
        editor().mudou_descricao = false;
        editor().ui()->programa->setText(programa);
        editor().ui()->Canal->setEditText(canal);
        import().show();
    }
    // The click returns when the search is over, name choice included, so results can be checked
    // on the next line. setText() also works on the field while it is read-only in edit mode.
    void search(const QString& name)
    {
        ui().edt_nomepgm->setText(name);
        ui().btn_procura->click();
    }
    // Row 0 holds the weekday titles, so the times begin at row 1. The rows reach as far as the
    // longest column, hence the empty cells at the end are dropped; an empty cell between two
    // times would stay and fail the comparison.
    QStringList gridColumn(int column)
    {
        QStringList cells;
        for (int row = 1; row < TextGrid::rowCount(*ui().grideventos); ++row)
            cells << TextGrid::cell(*ui().grideventos, column, row);
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        return cells;
    }
    // One string per row, the columns joined by "|". The explicit order makes the result
    // independent of the order in which the rows were inserted.
    QStringList tvRows()
    {
        return db->rows(u"select programa, modofalar, canal, hora, diasemana, diasemanastr, duracao from tv "
                        "order by canal, diasemana, hora, programa"_qs);
    }
    // The hour is in seconds from midnight and the weekday runs from 1 for Sunday to 7 for
    // Saturday. The empty speech form and the 'x' as day name mark the row as put in here, so that
    // it can be told from one the import wrote. The names are pasted in unescaped: pass none with
    // an apostrophe.
    void addEvent(const QString& programa, const QString& canal, int weekday, int hora, int duracao)
    {
        db->exec(
            u"insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values "
            "('%1', '', '%2', %3, %4, 'x', %5)"_qs.arg(programa, canal)
                .arg(hora)
                .arg(weekday)
                .arg(duracao));
    }

private slots:
    // Runs before each test and each data row. The loader and address callbacks, the channels and
    // the clock are all set before startProgram(), so the program never runs on the real date or
    // without the test loader.
    void init()
    {
        server = std::make_unique<LocalHttpServer>();
        QVERIFY(server->isListening());
        baseUrl = server->baseUrl();
        stalled.clear();
        pageLoaders = [this] { return std::make_unique<StallEndingLoader>(stalled); };
        siteBaseUrl = [this] { return baseUrl; };
        setUpProgram();
        db->exec(u"insert into canais (canal, numero, idcanal) values ('Globo', 5, 12), ('SBT', 4, 34), "
                 "('Cultura', 2, 56)"_qs);
        clock.set(kToday, QTime(10, 0));
        QVERIFY(startProgram());
        nameChoice.reset();
    }
    // The program is taken down before the server it may still be reading from. QTest also calls
    // this after a test that failed halfway, so nothing of that test reaches the next one.
    void cleanup()
    {
        nameChoice.reset();
        tearDownProgram();
        server.reset();
    }

    // The whole road: seven pages asked for at once, one candidate, its times per weekday in the grid, and
    // the insert of a new program through the editor's queue and OK.
    void singleCandidateFillsTheWeekAndInsertsANewProgram()
    {
        serveWeek(kGlobo, {{0, u"grade_cinema_duas.html"_qs},   // Tuesday
                           {2, u"grade_cinema.html"_qs},        // Thursday: 22h15 and a time cell without h
                           {5, u"grade_cinema_duas.html"_qs}}); // Sunday
        // The first series is held until all seven requests are in: a loader asking day after day would
        // never get there, and the fallback after many idle turns lets the test fail instead of hanging.
        for (int k = 0; k < 7; ++k)
            server->hold(PageTarget(kGlobo, kToday.addDays(k)));
        // Doubles as the mark that the pages were let go: once it is above 0 a second call returns
        // at once, so the count stays that of the first release, whichever of the two callers came
        // first.
        int inFlightAtRelease = 0;
        const auto releaseAll = [&] {
            if (inFlightAtRelease > 0)
                return;
            inFlightAtRelease = pageRequests();
            for (int k = 0; k < 7; ++k)
                server->release(PageTarget(kGlobo, kToday.addDays(k)));
        };
        // Connected with this as context, so that the disconnect() calls after the search can find
        // and cut the connections made here.
        connect(server.get(), &LocalHttpServer::requestReceived, this, [&] {
            if (pageRequests() == 7)
                releaseAll();
        });
        int idleTurns = 0;
        QTimer fallback;
        fallback.setInterval(0);
        connect(&fallback, &QTimer::timeout, this, [&] {
            if (++idleTurns == 1000000)
                releaseAll();
        });
        fallback.start();
        QList<int> progress;
        connect(ui().ProgressBar1, &QProgressBar::valueChanged, this, [&](int value) { progress << value; });

        showImport(true, u"cinema"_qs, u"Globo"_qs);
        QVERIFY(!ui().edt_nomepgm->isReadOnly());
        QCOMPARE(ui().canal->currentText(), u"Globo"_qs);
        // Return pressed in the name field has to accept the dialog just as the Ok button does.
        leaveDialog(Leave::Enter);
        search(u"cinema"_qs);
        fallback.stop();
        // The lambdas capture locals of this function by reference, while the server and the
        // progress bar live on until cleanup(); connections left in place could run after those
        // locals are gone.
        disconnect(server.get(), nullptr, this, nullptr);
        disconnect(ui().ProgressBar1, nullptr, this, nullptr);

        QCOMPARE(inFlightAtRelease, 7);
        // Seven pages for the names and the same seven again for the times of the chosen name.
        QCOMPARE(pageRequests(), 14);
        // valueChanged reports changes only, so the bar's starting 0 is missing; the 0 in the
        // middle is the reset between the two series.
        QCOMPARE(progress, (QList<int>{1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(dialogs.texts(), QStringList{kOneFound});
        QCOMPARE(dialogs.shown[0].caption, u"Atenção"_qs);
        QCOMPARE(nameChoice.namesOffered, QStringList{u"Cinema em Casa"_qs});
        QCOMPARE(nameChoice.nameProposed, u"Cinema em Casa"_qs);
        QCOMPARE(ui().edt_nomepgm->text(), u"Cinema em Casa"_qs);
        QVERIFY(ui().btn_insere_grade->isEnabled());
        QVERIFY(ui().btn_procura->isEnabled());

        QCOMPARE(ui().grideventos->columnCount(), 7);
        QStringList titles;
        for (int d = 0; d < 7; ++d)
            titles << TextGrid::cell(*ui().grideventos, d, 0);
        QCOMPARE(titles, (QStringList{u"Domingo"_qs, u"Segunda"_qs, u"Terça"_qs, u"Quarta"_qs, u"Quinta"_qs,
                                      u"Sexta"_qs, u"Sábado"_qs}));
        // Columns run from Sunday, 0, while the pages run from Tuesday: the page five days on is
        // Sunday's, today's goes to column 2 and the one two days on to column 4.
        QCOMPARE(gridColumn(0), (QStringList{u"14:00:00"_qs, u"20:30:00"_qs}));
        QCOMPARE(gridColumn(2), (QStringList{u"14:00:00"_qs, u"20:30:00"_qs}));
        QCOMPARE(gridColumn(4), QStringList{u"22:15:00"_qs}); // the cell without h is skipped
        for (int d : {1, 3, 5, 6})
            QVERIFY2(gridColumn(d).isEmpty(), qPrintable(QString::number(d)));
        // Two times on Sunday, two on Tuesday and one on Thursday.
        QCOMPARE(import().horarios_encontrados.total, 5);

        // Stored in place of the program's old airings of that duration; other durations stay.
        addEvent(u"Cinema em Casa"_qs, u"Globo"_qs, 2, 3600, 3600);
        // Same name, channel and weekday as the row above, but half an hour long: it shows that
        // the duration is part of what selects the rows to replace.
        addEvent(u"Cinema em Casa"_qs, u"Globo"_qs, 2, 7200, 1800);
        dialogs.clear();
        dialogs.answerConfirm(true);
        dialogs.answerInput(u"01:00:00"_qs);
        ui().btn_insere_grade->click();

        QCOMPARE(dialogs.texts(), (QStringList{kQuestion, u"Duração (HH:MM:SS)"_qs}));
        QCOMPARE(dialogs.shown[0].caption, u"ATENÇÂO"_qs);
        QCOMPARE(dialogs.shown[1].caption, u"Informar duração do programa!"_qs);
        // The grid's times in seconds: 14:00 is 50400, 20:30 is 73800 and 22:15 is 80100. A new
        // program has no speech form of its own yet, so its name is stored there too.
        QCOMPARE(tvRows(), (QStringList{
                               u"Cinema em Casa|Cinema em Casa|Globo|50400|1|domingo|3600"_qs,
                               u"Cinema em Casa|Cinema em Casa|Globo|73800|1|domingo|3600"_qs,
                               u"Cinema em Casa||Globo|7200|2|x|1800"_qs,
                               u"Cinema em Casa|Cinema em Casa|Globo|50400|3|terça|3600"_qs,
                               u"Cinema em Casa|Cinema em Casa|Globo|73800|3|terça|3600"_qs,
                               u"Cinema em Casa|Cinema em Casa|Globo|80100|5|quinta|3600"_qs,
                           }));
        // The editor's OK has carried out the queue and emptied it, and both windows have closed.
        QCOMPARE(editor().ui()->sqls->count(), 0);
        QVERIFY(!import().isVisible());
        QVERIFY(!editor().isVisible());
    }

    // Candidates are every different name (letter case counts) in the order met; the one clicked is chosen.
    void severalCandidatesInTheOrderMet()
    {
        // The first page gives two of the names and the next adds the one in capitals. The third
        // repeats a name already met, so the count stays at 3.
        serveWeek(kGlobo, {{0, u"grade_especial.html"_qs},
                           {1, u"grade_caixa_alta.html"_qs},
                           {2, u"grade_cinema_duas.html"_qs}});
        showImport(true);
        leaveDialog(Leave::SecondEntryThenOk);
        search(u"cinema em"_qs);

        QCOMPARE(dialogs.texts(),
                 QStringList{u"Foram encontrados 3 programas que correspondem a sua busca, escolha o nome "
                             "correto da lista!"_qs});
        QCOMPARE(nameChoice.namesOffered,
                 (QStringList{u"Cinema em Casa"_qs, u"Cinema em Casa Especial"_qs, u"CINEMA EM CASA"_qs}));
        QCOMPARE(nameChoice.nameProposed, u"Cinema em Casa"_qs);
        QCOMPARE(ui().edt_nomepgm->text(), u"Cinema em Casa Especial"_qs);
        // The second series goes by the exact name chosen, not by the text typed: "Cinema em Casa"
        // on Thursday contains "cinema em" too and yet gives no time.
        QCOMPARE(gridColumn(2), QStringList{u"23:00:00"_qs});
        QCOMPARE(import().horarios_encontrados.total, 1);
    }

    void leavingTheDialogWithoutANameEndsTheSearch_data()
    {
        QTest::addColumn<Leave>("how");
        QTest::newRow("Cancelar") << Leave::Cancel;
        QTest::newRow("Escape") << Leave::Escape;
        QTest::newRow("title bar close") << Leave::CloseButton;
        QTest::newRow("Ok with the name erased") << Leave::EmptiedThenOk;
    }
    // However the dialog is left without a name, the outcome has to be the same: an empty
    // nome_escolhido, the typed text untouched, nothing to insert and the search button usable
    // again.
    void leavingTheDialogWithoutANameEndsTheSearch()
    {
        QFETCH(Leave, how);
        serveWeek(kGlobo, {{0, u"grade_cinema_duas.html"_qs}});
        showImport(true);
        leaveDialog(how);
        search(u"cinema"_qs);

        QCOMPARE(nameChoice.openings, 1);
        QCOMPARE(dialog().nome_escolhido, QString());
        QCOMPARE(pageRequests(), 7); // no second series
        QCOMPARE(ui().edt_nomepgm->text(), u"cinema"_qs);
        QVERIFY(!ui().btn_insere_grade->isEnabled());
        QVERIFY(ui().btn_procura->isEnabled());
        QCOMPARE(import().horarios_encontrados.total, 0);
    }

    // Cancelar, pressed while a page of either series is still being parsed, ends the search at once:
    // no further series and no name choice after the first, nothing found, the typed name kept.
    void cancelarEndsASearchInProgress_data()
    {
        // The number serves twice: as the series in which Cancelar is pressed, and as the
        // occurrence HeldParse waits for. The two agree because the marker is on one page of the
        // week, so its n-th reading falls in the n-th series.
        QTest::addColumn<int>("series");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("in the names' series") << 1 << QStringList();
        QTest::newRow("in the times' series") << 2 << QStringList{kOneFound};
    }
    void cancelarEndsASearchInProgress()
    {
        QFETCH(int, series);
        QFETCH(QStringList, messages);
        serveWeek(kGlobo, {{0, u"grade_cinema_duas.html"_qs}});
        showImport(true);
        // The click runs on the window's thread while the parse is held, and it takes effect only
        // if the button is enabled by then, since click() ignores a disabled one. The last
        // argument keeps the parse going after the click, and the destructor lets it end.
        const HeldParse held(
            "Cinema em Casa", series, [this] { ui().btn_cancelar->click(); }, true);
        import().EmbeddedWB1->setPageReader(held.reader());
        leaveDialog(Leave::Ok);
        QVERIFY(!ui().btn_cancelar->isEnabled());

        search(u"cinema"_qs);

        QVERIFY(held.answeredWhileParsing());
        QVERIFY(held.parsing()); // the window did not wait for the parse
        // Cancelled in the first series, no dialog opens and between 1 and 7 requests arrive; in
        // the second, the dialog has opened once and the total lies between 8 and 14.
        QCOMPARE(nameChoice.openings, series - 1);
        // No further series; of the cancelled one, the requests not yet sent when Cancelar aborted them
        // never reach the server (on a busy machine some may not have).
        QVERIFY2(pageRequests() > 7 * (series - 1) && pageRequests() <= 7 * series,
                 qPrintable(QString::number(pageRequests())));
        QCOMPARE(dialogs.texts(), messages);
        QCOMPARE(ui().edt_nomepgm->text(), u"cinema"_qs);
        QCOMPARE(import().horarios_encontrados.total, 0);
        for (int d = 0; d < 7; ++d)
            QVERIFY2(gridColumn(d).isEmpty(), qPrintable(QString::number(d)));
        // The bar goes back to 0 after a cancelled search, whereas a search that ran to its end
        // leaves it at 7.
        QCOMPARE(ui().ProgressBar1->value(), 0);
        QVERIFY(!ui().btn_insere_grade->isEnabled());
        QVERIFY(ui().btn_procura->isEnabled());
        QVERIFY(!ui().btn_cancelar->isEnabled());
    }

    // Edit mode: the old airings are found by the editor's name, channel and duration; the new ones go on
    // the channel chosen here with the editor's speech form and duration.
    void editModeMovesTheProgramToTheChannelChosenHere()
    {
        // Of these four rows the first two match the editor's name, channel and hour of duration,
        // and are replaced. The third differs in duration. The last is already on SBT, the new
        // channel, and stays because the old rows are looked for on Globo.
        addEvent(u"Cinema em Casa"_qs, u"Globo"_qs, 1, 3600, 3600);
        addEvent(u"Cinema em Casa"_qs, u"Globo"_qs, 4, 3600, 3600);
        addEvent(u"Cinema em Casa"_qs, u"Globo"_qs, 4, 7200, 1800);
        addEvent(u"Cinema em Casa"_qs, u"SBT"_qs, 6, 3600, 3600);
        serveWeek(kSbt, {{0, u"grade_cinema_duas.html"_qs}});
        showImport(false, u"Cinema em Casa"_qs, u"Globo"_qs);
        // Set after the window is shown, so the duration and the speech form must be taken from
        // the editor later than that, not copied on showing.
        editor().ui()->duracao->setText(u"01:00:00"_qs);
        editor().ui()->modofalar->setText(u"cinema em casa"_qs);
        QVERIFY(ui().edt_nomepgm->isReadOnly());
        QCOMPARE(ui().canal->currentText(), u"Globo"_qs);
        // Entry 1 is SBT. Choosing another channel here changes the pages read and the rows
        // written, but not the channel on which the old rows are deleted.
        ui().canal->setCurrentIndex(1);
        leaveDialog(Leave::Ok);
        ui().btn_procura->click();
        // The "&" closes the number, so that an id merely beginning with 34 would not match.
        QVERIFY(server->requests().value(0).target.contains("canalid=34&"));

        dialogs.clear();
        dialogs.answerConfirm(true);
        ui().btn_insere_grade->click();

        QCOMPARE(dialogs.texts(), QStringList{kQuestion}); // no duration asked in edit mode
        QCOMPARE(tvRows(), (QStringList{
                               u"Cinema em Casa||Globo|7200|4|x|1800"_qs,
                               u"Cinema em Casa|cinema em casa|SBT|50400|3|terça|3600"_qs,
                               u"Cinema em Casa|cinema em casa|SBT|73800|3|terça|3600"_qs,
                               u"Cinema em Casa||SBT|3600|6|x|3600"_qs,
                           }));
        // The insert also leaves one row in guia_seguido, naming the new channel, the program's
        // name on the site and the address it was read from.
        QCOMPARE(db->rows(u"select * from guia_seguido"_qs),
                 QStringList{u"Cinema em Casa|SBT|Cinema em Casa|site|"_qs + baseUrl});
    }

    // A name with quotes, "#", ";" and "--" reaches the statements only as a quoted value.
    void hostileNameIsStoredLiterally()
    {
        // A row of another program as witness: it has to be there unchanged after the hostile name
        // went through the delete and the insert.
        addEvent(u"Outro"_qs, u"Globo"_qs, 2, 3600, 3600);
        serveWeek(kGlobo, {{3, u"grade_hostil.html"_qs}});
        showImport(true);
        leaveDialog(Leave::Ok);
        search(u"brien"_qs);
        const QString hostile = u"O'Brien \"Show\" #1; -- fim"_qs;
        QCOMPARE(nameChoice.namesOffered, QStringList{hostile});

        dialogs.clear();
        dialogs.answerConfirm(true);
        dialogs.answerInput(u"00:45:00"_qs);
        ui().btn_insere_grade->click();

        // The page three days on is Friday's, weekday 6; 20:00 is 72000 seconds and 45 minutes are
        // 2700.
        QCOMPARE(db->rows(u"select programa, modofalar, canal, hora, diasemana, duracao from tv "
                          "order by programa"_qs),
                 (QStringList{hostile + u"|"_qs + hostile + u"|Globo|72000|6|2700"_qs,
                              u"Outro||Globo|3600|2|3600"_qs}));
    }

    // An answer without a value is Cancel in the input box, which stores the half hour proposed. "
    // 1:15:00" passes in spite of its blank and single digit and gives 4500 seconds, while
    // "00:75:00" is refused and not carried over into 1:15.
    void newProgramDuration_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<qint64>("stored"); // -1: refused
        QTest::newRow("Cancel keeps the proposal") << std::optional<QString>() << qint64(1800);
        QTest::newRow("one-digit hour") << std::optional<QString>(u" 1:15:00"_qs) << qint64(4500);
        QTest::newRow("not a time") << std::optional<QString>(u"uma hora"_qs) << qint64(-1);
        QTest::newRow("minutes out of range") << std::optional<QString>(u"00:75:00"_qs) << qint64(-1);
    }
    void newProgramDuration()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(qint64, stored);
        serveWeek(kGlobo, {{0, u"grade_cinema.html"_qs}});
        showImport(true);
        leaveDialog(Leave::Ok);
        search(u"cinema"_qs);
        dialogs.clear();
        dialogs.answerConfirm(true);
        dialogs.answerInput(answer);
        ui().btn_insere_grade->click();

        // A refused duration adds a third dialog after the question and the input. Nothing may be
        // left in the queue, or a later OK in the editor would carry it out, and the window stays
        // open for another try.
        if (stored < 0) {
            QCOMPARE(dialogs.shown.size(), 3);
            QVERIFY(dialogs.shown[2].text.startsWith(u"Duração inválida"_qs));
            QCOMPARE(db->scalar(u"select count(*) from tv"_qs), 0);
            QCOMPARE(editor().ui()->sqls->count(), 0);
            QVERIFY(import().isVisible());
        } else {
            QCOMPARE(db->rows(u"select duracao from tv"_qs), QStringList{QString::number(stored)});
        }
    }

    void insertRefusals()
    {
        // Before any search the insert is disabled; its handler still refuses, after emptying the queue.
        showImport(true);
        QVERIFY(!ui().btn_insere_grade->isEnabled());
        // A statement put in the queue beforehand, so that the count of 0 below shows the queue
        // being emptied and not just left empty. The handler is called directly because click()
        // does nothing on a disabled button.
        windows->writer->add(u"delete from tv"_qs);
        import().Button2Click();
        QCOMPARE(dialogs.texts(), QStringList{kNoTimes});
        QCOMPARE(dialogs.shown[0].caption, u"ATENÇÂO"_qs);
        QCOMPARE(editor().ui()->sqls->count(), 0);

        // Declining the question queues nothing and keeps the window.
        serveWeek(kGlobo, {{0, u"grade_cinema.html"_qs}});
        leaveDialog(Leave::Ok);
        search(u"cinema"_qs);
        dialogs.clear();
        // With the answer no, the duration is not asked for either: the question is the one dialog
        // shown.
        dialogs.answerConfirm(false);
        ui().btn_insere_grade->click();
        QCOMPARE(dialogs.texts(), QStringList{kQuestion});
        QCOMPARE(editor().ui()->sqls->count(), 0);
        QCOMPARE(db->scalar(u"select count(*) from tv"_qs), 0);
        QVERIFY(import().isVisible());

        // A program without a name is refused before the question: a new one whose name was blanked after
        // the search, or the editor's when it has none open. Nothing is queued or stored.
        for (const bool novo : {true, false}) {
            // No program name is passed, so the editor's stays empty. With novo false that alone
            // causes the refusal, although the search has put the name found in this window's
            // field: in edit mode the editor's name is the one that counts.
            showImport(novo);
            leaveDialog(Leave::Ok);
            search(u"cinema"_qs);
            if (novo)
                ui().edt_nomepgm->setText(u" \t"_qs);
            dialogs.clear();
            ui().btn_insere_grade->click();
            QCOMPARE(dialogs.texts(), QStringList{ErrorDisplayText(
                                          u"O programa não tem nome: informe o nome do programa antes de "
                                          "inserir os horários"_qs)});
            QCOMPARE(editor().ui()->sqls->count(), 0);
            QCOMPARE(db->scalar(u"select count(*) from tv"_qs), 0);
            QVERIFY(import().isVisible());
        }
    }

    // A day whose page could not be read says nothing about that day: its stored slots stay, the question
    // names it, and only the days read are replaced.
    void unreadPageKeepsItsDaysSlots_data()
    {
        // The numbers count from Tuesday: 2 is Thursday, 1 Wednesday and 4 Saturday. The second
        // row lists Saturday first, yet the sentence has to name the days in the week's order, and
        // in the plural.
        QTest::addColumn<DayFaults>("failedDays");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("Thursday's page fails")
            << DayFaults{{2, PageFault::ServerError}}
            << u"Não foi possível ler a página de: quinta; os horários guardados desse dia serão mantidos."_qs;
        QTest::newRow("Wednesday's page stalls and Saturday's is not HTML")
            << DayFaults{{4, PageFault::NotHtml}, {1, PageFault::NoAnswer}}
            << u"Não foi possível ler as páginas de: quarta, sábado; os horários guardados desses dias serão "
               "mantidos."_qs;
    }
    void unreadPageKeepsItsDaysSlots()
    {
        QFETCH(DayFaults, failedDays);
        QFETCH(QString, sentence);
        // One old airing at 10:00 on each weekday, so that every day shows whether it was replaced
        // or kept.
        for (int weekday = 1; weekday <= 7; ++weekday)
            addEvent(u"Cinema em Casa"_qs, u"Globo"_qs, weekday, 36000, 3600);
        serveWeek(kGlobo, {{0, u"grade_cinema_duas.html"_qs}});
        const QByteArray page = SitePage(u"grade_sem_cinema.html"_qs);
        QStringList kept;
        for (const auto& [k, fault] : failedDays) {
            BreakPage(*server, stalled, PageTarget(kGlobo, kToday.addDays(k)), fault, page);
            // Qt counts Monday as 1 and Sunday as 7, table tv Sunday as 1 and Saturday as 7.
            // Thursday gives 4 % 7 + 1 = 5, Saturday 6 % 7 + 1 = 7 and Sunday 7 % 7 + 1 = 1.
            const int weekday = kToday.addDays(k).dayOfWeek() % 7 + 1;
            kept << u"Cinema em Casa||Globo|36000|%1|x|3600"_qs.arg(weekday);
        }
        showImport(true);
        leaveDialog(Leave::Ok);
        search(u"cinema"_qs);
        dialogs.clear();
        dialogs.answerConfirm(true);
        dialogs.answerInput(u"01:00:00"_qs);
        ui().btn_insere_grade->click();

        QCOMPARE(dialogs.texts().value(0), kQuestion + u' ' + sentence);
        // Days that were read and do not have the program lose their 10:00 airing, and Tuesday's
        // gives way to the two times found. With Thursday failed, three rows are left of the seven
        // old and two new ones.
        QStringList expected =
            kept + QStringList{u"Cinema em Casa|Cinema em Casa|Globo|50400|3|terça|3600"_qs,
                               u"Cinema em Casa|Cinema em Casa|Globo|73800|3|terça|3600"_qs};
        // kept follows the order of the faults and tvRows() that of the table, so both lists are
        // sorted before they are compared.
        expected.sort();
        QStringList stored = tvRows();
        stored.sort();
        QCOMPARE(stored, expected);
    }

    // A search that is refused, or ends without a name, leaves nothing of the search before it to insert.
    void refusedSearchClearsTheTimes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("no channel") << u"channel"_qs;
        QTest::newRow("no guide address") << u"address"_qs;
        QTest::newRow("no name chosen") << u"cancel"_qs;
    }
    void refusedSearchClearsTheTimes()
    {
        QFETCH(QString, how);
        serveWeek(kGlobo, {{0, u"grade_cinema_duas.html"_qs}});
        showImport(true);
        leaveDialog(Leave::Ok);
        search(u"cinema"_qs);
        // The first search has to succeed, or the empty grid at the end would prove nothing.
        QCOMPARE(gridColumn(2), (QStringList{u"14:00:00"_qs, u"20:30:00"_qs}));
        QVERIFY(ui().btn_insere_grade->isEnabled());

        // The first two cases are refused before any page is asked for; the last gets as far as
        // the name choice. In all three the old times must go, since they belong to the search
        // before.
        if (how == u"channel")
            ui().canal->setEditText(u"Canal Novo"_qs);
        else if (how == u"address")
            baseUrl.clear();
        else
            leaveDialog(Leave::Cancel);
        search(u"cinema"_qs);

        QCOMPARE(import().horarios_encontrados.total, 0);
        QVERIFY(gridColumn(2).isEmpty());
        QVERIFY(!ui().btn_insere_grade->isEnabled());
    }

    // An entry equal to the editor's channel is selected; failing that the second entry, and with
    // a single channel none at all.
    void channelChosenOnShowing_data()
    {
        QTest::addColumn<bool>("singleChannel");
        QTest::addColumn<QString>("editorChannel");
        QTest::addColumn<QString>("typedAfterwards"); // null: nothing typed
        QTest::addColumn<QString>("selected");        // empty: no entry selected
        QTest::newRow("the editor's channel") << false << u"Cultura"_qs << QString() << u"Cultura"_qs;
        QTest::newRow("first channel named") << false << u"Globo"_qs << QString() << u"Globo"_qs;
        QTest::newRow("unknown channel: the second") << false << u"Canal Novo"_qs << QString() << u"SBT"_qs;
        QTest::newRow("letter case counts") << false << u"cultura"_qs << QString() << u"SBT"_qs;
        QTest::newRow("a single channel: none") << true << u"Canal Novo"_qs << QString() << QString();
        QTest::newRow("a typed text that is no entry") << false << u"Globo"_qs << u"Globo HD"_qs << QString();
    }
    void channelChosenOnShowing()
    {
        QFETCH(bool, singleChannel);
        QFETCH(QString, editorChannel);
        QFETCH(QString, typedAfterwards);
        QFETCH(QString, selected);
        // The program is already running here, so the case relies on the channel list being read
        // when the window is shown.
        if (singleChannel)
            db->exec(u"delete from canais where canal <> 'Globo'"_qs);
        showImport(true, u"cinema"_qs, editorChannel);
        if (!typedAfterwards.isNull())
            ui().canal->setEditText(typedAfterwards);

        // setEditText() changes the text but leaves the combo box's current index alone, so
        // selectedChannel() has to go by the text: "Globo HD" must not count as the Globo selected
        // before.
        const int index = import().selectedChannel();
        QCOMPARE(index < 0 ? QString() : ui().canal->itemText(index), selected);
        if (!selected.isEmpty())
            return;
        // With no channel there is no page to read.
        ui().btn_procura->click();
        QCOMPARE(dialogs.texts(), QStringList{u"Selecione um canal"_qs});
        QCOMPARE(pageRequests(), 0);
        QVERIFY(ui().btn_procura->isEnabled());
    }

    // Pages that fail in every way the loader knows contribute nothing to their day; the search goes on
    // with the next day, and a redirect is followed.
    void faultyPagesGiveNothingForTheirDay()
    {
        serveWeek(kGlobo, {{6, u"grade_cinema.html"_qs}});
        // The faulty answers carry a page that does have the program, so a time would turn up in
        // the grid if one of them were read after all.
        const QByteArray table = SitePage(u"grade_cinema_duas.html"_qs);
        BreakPage(*server, stalled, PageTarget(kGlobo, kToday.addDays(0)), PageFault::NotFound, table);
        BreakPage(*server, stalled, PageTarget(kGlobo, kToday.addDays(1)), PageFault::ServerError, table);
        BreakPage(*server, stalled, PageTarget(kGlobo, kToday.addDays(2)), PageFault::NoAnswer, table);
        server->redirect(PageTarget(kGlobo, kToday.addDays(3)), server->url("/mudou/grade.jsp").toLatin1());
        server->serve("/mudou/grade.jsp", kUtf8Html, table);
        BreakPage(*server, stalled, PageTarget(kGlobo, kToday.addDays(4)), PageFault::NotHtml, table);
        QByteArray huge = table;
        // Nine megabytes of blanks go in before the closing body tag, so the table itself is whole
        // and the size is the one thing wrong with Sunday's page.
        huge.insert(huge.indexOf("</body>"), QByteArray(9 * 1024 * 1024, ' '));
        server->serve(PageTarget(kGlobo, kToday.addDays(5)), kUtf8Html, huge);

        showImport(true);
        leaveDialog(Leave::Ok);
        search(u"cinema"_qs);

        QCOMPARE(dialogs.texts(), QStringList{kOneFound});
        // The index is written as the weekday number less 1: Friday is 6 and stands in column 5.
        QCOMPARE(gridColumn(6 - 1), (QStringList{u"14:00:00"_qs, u"20:30:00"_qs})); // Friday, redirected
        QCOMPARE(gridColumn(2 - 1), QStringList{u"22:15:00"_qs});                   // Monday, after the stall
        for (int d : {0, 2, 3, 4, 6})
            QVERIFY2(gridColumn(d).isEmpty(), qPrintable(QString::number(d)));
        // Days that failed advance the bar too, so it still ends at 7.
        QCOMPARE(ui().ProgressBar1->value(), 7);
        QVERIFY(ui().btn_insere_grade->isEnabled());
    }

    // A page with no charset anywhere is read as Windows-1252, so accented names are found and offered.
    void windows1252PageIsReadWithItsAccents()
    {
        serveWeek(kGlobo, {});
        server->serve(PageTarget(kGlobo, kToday.addDays(1)), "text/html", SitePage(u"grade_cp1252.html"_qs));
        showImport(true);
        leaveDialog(Leave::Ok);
        // Typed in capitals on purpose: the name is found only if the page's bytes became the
        // right letters and the comparison ignores case for Ã as well.
        search(u"SESSÃO"_qs);
        QCOMPARE(nameChoice.namesOffered, QStringList{u"Sessão da Tarde"_qs});
        QCOMPARE(gridColumn(3), QStringList{u"15:00:00"_qs}); // Wednesday
    }

    // The loads run the event loop: the main window's refresh, started here at once, ticks inside the search
    // and shows the program that came on the air; the pages are let through only after it did.
    void mainWindowTimersTickDuringTheLoads()
    {
        serveWeek(kGlobo, {});
        for (int k = 0; k < 7; ++k)
            server->hold(PageTarget(kGlobo, kToday.addDays(k)));
        // On the air from 9:30 to 10:30 on Tuesday, around the test clock's 10:00. It is stored
        // after the program started, so the label cannot show it before a refresh, as the check
        // below makes sure.
        addEvent(u"Jornal da Manhã"_qs, u"Globo"_qs, 3, 9 * 3600 + 1800, 3600);
        Tmain_frm& main = *windows->main_frm;
        QVERIFY(!main.ui()->label_programa->text().contains(u"Jornal da Manhã"_qs));
        main.timer_atualiza.start(0);

        bool searchControlsDisabled = false;
        bool editsEnabled = false;
        // Looks at each idle turn whether all seven requests are in and the label has changed, and
        // only then lets the pages go. The search cannot finish earlier, so the refresh must have
        // happened inside it.
        QTimer watcher;
        watcher.setInterval(0);
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (pageRequests() < 7 || !main.ui()->label_programa->text().contains(u"Jornal da Manhã"_qs))
                return;
            watcher.stop();
            // Kept in variables and checked after the search, because a failing QVERIFY in here
            // would return from the lambda alone and the pages would stay held.
            searchControlsDisabled = !ui().btn_procura->isEnabled() && !ui().btn_insere_grade->isEnabled();
            editsEnabled = ui().edt_nomepgm->isEnabled() && ui().canal->isEnabled();
            for (int k = 0; k < 7; ++k)
                server->release(PageTarget(kGlobo, kToday.addDays(k)));
        });
        watcher.start();
        showImport(true);
        search(u"cinema"_qs);
        main.timer_atualiza.stop();

        QVERIFY(searchControlsDisabled);
        QVERIFY(editsEnabled);
        QCOMPARE(dialogs.texts(), QStringList{kNoneFound});
        // With no name found there is nothing to choose from, so the dialog is not opened at all.
        QCOMPARE(nameChoice.openings, 0);
        QVERIFY(!ui().btn_insere_grade->isEnabled());
        QVERIFY(ui().btn_procura->isEnabled());
    }

    // The address is checked before anything is loaded: the user gets the message, the server no
    // request, and the search button is usable again for when an address has been set.
    void withoutAGuideAddressNothingIsLoaded()
    {
        baseUrl.clear();
        showImport(true);
        search(u"cinema"_qs);
        QCOMPARE(dialogs.texts(), QStringList{NoSiteBaseUrlText()});
        QCOMPARE(pageRequests(), 0);
        QVERIFY(ui().btn_procura->isEnabled());
    }
};

// QTEST_MAIN creates a QApplication, which the windows need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestGetFromSiteNet)
#include "test_getfromsitenet.moc"
