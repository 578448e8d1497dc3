#include "appfixture.h"
#include "appwindows.h"
#include "editpgm.h"
#include "errordisplay.h"
#include "fakeclock.h"
#include "guidechanneltable.h"
#include "guideload.h"
#include "importarxmltv.h"
#include "importstatements.h"
#include "keptguide.h"
#include "localhttpserver.h"
#include "main_tv.h"
#include "namechoice.h"
#include "networkguidedownload.h"
#include "peakmemory.h"
#include "recordingvoice.h"
#include "scripteddialogs.h"
#include "seleciona_nome_correto.h"
#include "services.h"
#include "testdatabase.h"
#include "textgrid.h"
#include "ui_editpgm.h"
#include "ui_importarxmltv.h"
#include "ui_main_tv.h"
#include "ui_seleciona_nome_correto.h"
#include "xmltvfixture.h"
#include "xmltvsettings.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

const QString kTwoFound =
    u"Foram encontrados 2 programas que correspondem a sua busca, escolha o nome correto da lista!"_qs;
const QString kOneFound = u"Apenas um programa foi encontrado com este nome, verifique se está correto!"_qs;
const QString kNoneFound = u"Nenhum programa encontrado"_qs;
const QString kNoTimes = u"Nenhum horário para este programa foi encontrado no guia XMLTV..."_qs;

// How a hostile guide reaches the window.
enum class Delivery { File, Download, DownloadWithoutLength, DownloadCutShort };

const QByteArray kGuideHead =
    "<?xml version=\"1.0\"?>\n<tv>\n<channel id=\"a\"><display-name>A</display-name>"
    "</channel>\n";
const QByteArray kProgrammeHead = "<programme start=\"20261215203000 -0300\" channel=\"a\"><title>";
const QByteArray kProgrammeTail = "</title></programme>\n</tv>\n";

QByteArray EntityBomb(int entityChars)
{
    const QByteArray head = "<?xml version=\"1.0\"?>\n<!DOCTYPE tv [<!ENTITY a \"" +
                            QByteArray(entityChars, 'x') + "\">]>\n<tv>\n" + kProgrammeHead;
    return GzippedRepeat(head, "&a;", 1500000, kProgrammeTail);
}

// While one lives, a write that would make a file longer than the given bytes fails (EFBIG), as on a full
// disk; 0 leaves files unlimited.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        if (bytes == 0)
            return;
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

// tv's times are seconds from midnight.
const QStringList kJornalNacionalRows = {
    u"Jornal Nacional|Jornal Nacional|Globo|73800|3|terça|2700"_qs,
    u"Jornal Nacional|Jornal Nacional|Globo|73800|4|quarta|2700"_qs,
    u"Jornal Nacional|Jornal Nacional|Globo|73800|5|quinta|2700"_qs,
    u"Jornal Nacional|Jornal Nacional|Globo|73800|6|sexta|3600"_qs,
};

// A programme of a guide, its times as XMLTV text at -0300 and its title already escaped for XML.
QByteArray Programme(const QByteArray& channel, const QByteArray& start, const QByteArray& stop,
                     const QByteArray& title)
{
    return ProgrammeElement(channel, start + " -0300", stop + " -0300", title);
}

// Counts the transactions committed on a database while it lives.
class CommitCounter
{
public:
    explicit CommitCounter(sqlite3* db) : m_db(db)
    {
        sqlite3_commit_hook(db, &CommitCounter::onCommit, this);
    }
    ~CommitCounter() { sqlite3_commit_hook(m_db, nullptr, nullptr); }
    CommitCounter(const CommitCounter&) = delete;
    CommitCounter& operator=(const CommitCounter&) = delete;

    int count() const { return m_count; }

private:
    static int onCommit(void* counter)
    {
        ++static_cast<CommitCounter*>(counter)->m_count;
        return 0; // the commit goes ahead
    }

    sqlite3* m_db;
    int m_count = 0;
};

// A guide of many channels, all shown as "Globo", each with the 20:30 news; the first one fills the rest of
// Tuesday, so that an insert may replace that weekday.
QByteArray ManyGlobosGuide(int channels)
{
    QByteArray guide = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
    for (int i = 0; i < channels; ++i)
        guide +=
            "<channel id=\"c" + QByteArray::number(i) + "\"><display-name>Globo</display-name></channel>\n";
    guide += Programme("c0", "20261215000000", "20261215203000", "Manhã e tarde");
    guide += Programme("c0", "20261215211500", "20261216000000", "Noite");
    for (int i = 0; i < channels; ++i)
        guide += Programme("c" + QByteArray::number(i), "20261215203000", "20261215211500", "Jornal");
    return guide + "</tv>\n";
}

} // namespace

Q_DECLARE_METATYPE(Delivery)

class TestImportarXmltv : public QObject, public AppFixture
{
    Q_OBJECT

    QTemporaryDir tmp;
    NameChoicePoll nameChoice{*this};

    Tfrm_importarxmltv& window() { return *windows->frm_importarxmltv; }
    Ui::Tfrm_importarxmltv& ui() { return *window().ui(); }
    Tfrm_editpgm& editor() { return *windows->frm_editpgm; }

    // Answers the name-choice dialog from inside its modal loop: "Ok" on the entry at index pick (the first
    // is proposed), or "Cancelar" when pick is negative.
    void leaveDialog(int pick)
    {
        nameChoice.answerNextOpening([this, pick](Tfrm_seleciona_nome_correto& dialog) {
            if (pick < 0) {
                NameChoicePoll::pressCancelar(dialog);
                return;
            }
            dialog.ui()->edt_nome_correto->setText(nameChoice.namesOffered.value(pick));
            NameChoicePoll::pressOk(dialog);
        });
    }

    void show(bool novoEvento, const QString& programa = {}, const QString& canal = u"Globo"_qs,
              const QString& duracao = u"00:30:00"_qs)
    {
        editor().novo_evento = novoEvento;
        editor().mudou_descricao = false;
        editor().ui()->programa->setText(programa);
        editor().ui()->modofalar->setText(programa + u" falado"_qs);
        editor().ui()->Canal->setEditText(canal);
        editor().ui()->duracao->setText(duracao);
        window().show();
    }
    // Opens the window as the menu item does, with the editor as the last program opened in it left it.
    void openFromMenu()
    {
        editor().novo_evento = false;
        editor().ui()->programa->setText(u"Telejornal"_qs);
        editor().ui()->modofalar->setText(u"tele"_qs);
        editor().ui()->Canal->setEditText(u"SBT"_qs);
        editor().ui()->duracao->setText(u"01:00:00"_qs);
        windows->main_frm->ui()->ImportarXmltv1->trigger();
    }
    bool load(const QString& source) { return LoadGuideThroughImport(window(), source); }
    // Searches on the channel the window has selected.
    void searchHere(const QString& text, int pick = 0)
    {
        ui().edt_nomepgm->setText(text);
        leaveDialog(pick);
        ui().btn_procura->click();
    }
    QStringList followedRows()
    {
        if (db->scalar(u"select count(*) from sqlite_master where name = 'guia_seguido'"_qs) == 0)
            return {};
        return db->rows(u"select * from guia_seguido"_qs);
    }
    void search(const QString& canal, const QString& text, int pick = 0)
    {
        ui().canal->setCurrentText(canal);
        ui().edt_nomepgm->setText(text);
        leaveDialog(pick);
        ui().btn_procura->click();
    }
    QModelIndex channelIndex(const QString& xmltvId, int column)
    {
        const QAbstractItemModel& model = *ui().grid_canais->model();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row, 0).data().toString() == xmltvId)
                return model.index(row, column);
        }
        qFatal("no row for %s", qPrintable(xmltvId));
    }
    // The registered channel the table shows for a guide channel.
    QString mappingOf(const QString& xmltvId) { return channelIndex(xmltvId, 3).data().toString(); }
    // Picks the registered channel for a guide channel as the user does: the cell's editor opened, the
    // entry chosen from its list.
    void chooseMapping(const QString& xmltvId, const QString& canal)
    {
        chooseMapping(channelIndex(xmltvId, 3), canal);
        QCOMPARE(mappingOf(xmltvId), canal);
    }
    void chooseMapping(const QModelIndex& index, const QString& canal)
    {
        QTableView& view = *ui().grid_canais;
        view.edit(index);
        auto* combo = qobject_cast<QComboBox*>(view.indexWidget(index));
        QVERIFY(combo != nullptr);
        const int entry = combo->findText(canal, Qt::MatchExactly);
        QVERIFY(entry >= 0);
        combo->showPopup();
        combo->view()->setCurrentIndex(combo->model()->index(entry, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QCOMPARE(index.data().toString(), canal);
    }
    // The combo boxes the channel table holds once the editors closed are gone.
    qsizetype channelTableCombos()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ui().grid_canais->findChildren<QComboBox*>().size();
    }
    // The channel table's rows as "id|names|programmes".
    QStringList channelRows()
    {
        const QAbstractItemModel& model = *ui().grid_canais->model();
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows << QStringList{model.index(row, 0).data().toString(), model.index(row, 1).data().toString(),
                                model.index(row, 2).data().toString()}
                        .join(u'|');
        return rows;
    }
    int channelRowCount() { return ui().grid_canais->model()->rowCount(); }
    QStringList gridColumn(int column)
    {
        QStringList cells;
        for (int row = 1; row < TextGrid::rowCount(*ui().grideventos); ++row)
            cells << TextGrid::cell(*ui().grideventos, column, row);
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        return cells;
    }
    QStringList tvRows()
    {
        return db->rows(u"select programa, modofalar, canal, hora, diasemana, diasemanastr, duracao from tv "
                        "order by canal, diasemana, hora, programa"_qs);
    }
    QString guidePath() { return XmltvFixture(u"guia.xml"_qs); }
    QStringList mappingRows()
    {
        if (db->scalar(u"select count(*) from sqlite_master where name = 'xmltv_canais'"_qs) == 0)
            return {};
        return db->rows(u"select xmltv_id, canal from xmltv_canais order by xmltv_id"_qs);
    }
    QStringList storedRows() { return tvRows() + mappingRows(); }
    // Loads source and presses Cancelar the first time signal comes from sender while the guide is being
    // fetched; gives the milliseconds from that press to the end of the read, or -1 when the read was not
    // stopped by it.
    template <typename Sender, typename Signal>
    qint64 cancelOn(const Sender* sender, Signal signal, const QString& source)
    {
        QElapsedTimer sincePress;
        bool enabledWhenPressed = false;
        QMetaObject::Connection press = connect(sender, signal, this, [&] {
            if (sincePress.isValid() || !window().loading())
                return;
            enabledWhenPressed = ui().btn_cancelar->isEnabled();
            sincePress.start();
            ui().btn_cancelar->click();
        });
        const bool loaded = load(source);
        disconnect(press);
        if (loaded || !sincePress.isValid() || !enabledWhenPressed)
            return -1;
        return sincePress.elapsed();
    }

private slots:
    void initTestCase()
    {
        UseBrazilianTime();
        // A write past RLIMIT_FSIZE then fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
    }

    void init()
    {
        setUpProgram();
        db->exec(u"insert into canais (canal, numero, idcanal) values ('Globo', 5, 12), ('SBT', 4, 34), "
                 "('Cultura Educação', 2, 56)"_qs);
        clock.set(QDate(2026, 12, 15), QTime(10, 0));
        QVERIFY(startProgram());
        nameChoice.reset();
    }
    void cleanup()
    {
        nameChoice.reset();
        tearDownProgram();
    }

    // From the menu the window is for no program of the editor's: it asks the name and speech form to store,
    // proposes the title picked for both (keeping what the user typed), proposes a channel the guide ties
    // to, and leaves the editor's program alone. Closed, the next plain showing is the editor's again.
    void menuImportNamesItsOwnProgram()
    {
        QCOMPARE(windows->main_frm->ui()->ImportarXmltv1->text(), u"I&mportar de guia XMLTV..."_qs);
        QVERIFY(
            windows->main_frm->ui()->Evento1->actions().contains(windows->main_frm->ui()->ImportarXmltv1));
        db->exec(
            u"insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values "
            "('Telejornal', 'tele', 'SBT', 72000, 3, 'terça', 3600)"_qs);
        openFromMenu();
        QVERIFY(window().isVisible());
        QCOMPARE(window().windowTitle(), u"Importar guia XMLTV"_qs);
        QVERIFY(window().namesItsOwnProgram());
        QVERIFY(!ui().edt_nomepgm->isReadOnly());
        QCOMPARE(ui().edt_nomepgm->text(), QString());
        QVERIFY(ui().programName->isVisible() && !ui().programName->isReadOnly());
        QVERIFY(ui().speechForm->isVisible());
        QCOMPARE(ui().programName->text(), QString());

        QVERIFY(load(guidePath()));
        QCOMPARE(ui().canal->currentText(), u"Globo"_qs);
        searchHere(u"jornal"_qs, 1);
        QCOMPARE(nameChoice.namesOffered, (QStringList{u"Jornal Nacional"_qs, u"Jornal da Globo"_qs}));
        QCOMPARE(ui().programName->text(), u"Jornal da Globo"_qs);
        QCOMPARE(ui().speechForm->text(), u"Jornal da Globo"_qs);

        // A name the user writes outlives the next pick; the speech form left alone follows the title.
        ui().programName->clear();
        QTest::keyClicks(ui().programName, u"JN "_qs);
        searchHere(u"jornal"_qs, 0);
        QCOMPARE(ui().programName->text(), u"JN "_qs);
        QCOMPARE(ui().speechForm->text(), u"Jornal Nacional"_qs);
        dialogs.clear();
        dialogs.answerConfirm(true);
        ui().btn_insere_grade->click();
        QVERIFY(dialogs.scriptUsedUp());
        QStringList stored;
        for (const QString& row : kJornalNacionalRows)
            stored << u"JN"_qs + row.mid(row.indexOf(u'|'));
        stored << u"Telejornal|tele|SBT|72000|3|terça|3600"_qs;
        QCOMPARE(tvRows(), stored);
        QCOMPARE(followedRows(), QStringList{u"JN|Globo|Jornal Nacional|xmltv|"_qs + guidePath()});
        QVERIFY(!window().isVisible());

        show(false, u"Telejornal"_qs, u"SBT"_qs, u"01:00:00"_qs);
        QVERIFY(!window().namesItsOwnProgram());
        QVERIFY(ui().edt_nomepgm->isReadOnly());
        QCOMPARE(ui().edt_nomepgm->text(), u"Telejornal"_qs);
        QVERIFY(!ui().programName->isVisible());
        QCOMPARE(ui().canal->currentText(), u"SBT"_qs);
    }

    // Once a guide is read a channel is selected: the editor's or the user's when there is one, else the
    // first registered channel a guide channel with programmes is tied to, else the first one.
    void channelIsProposedWhenNoneWasChosen_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<QString>("editorChannel");
        QTest::addColumn<QByteArray>("guide"); // empty: guia.xml
        QTest::addColumn<int>("userPick");     // the entry of canal the user picks before loading; -1: none
        QTest::addColumn<QString>("expected");
        const QByteArray sbtOnly = OneChannelGuide(
            "sbt.br", "SBT", {Programme("sbt.br", "20261215140000", "20261215150000", "Chaves")});
        const QByteArray noneTied = OneChannelGuide(
            "x.br", "Outro", {Programme("x.br", "20261215140000", "20261215150000", "Chaves")});
        QTest::newRow("menu, guide ties Globo first")
            << true << QString() << QByteArray() << -1 << u"Globo"_qs;
        QTest::newRow("menu, guide ties only SBT") << true << QString() << sbtOnly << -1 << u"SBT"_qs;
        QTest::newRow("menu, guide ties nothing") << true << QString() << noneTied << -1 << u"Globo"_qs;
        QTest::newRow("menu, the user's pick stays")
            << true << QString() << sbtOnly << 2 << u"Cultura Educação"_qs;
        QTest::newRow("editor without a channel") << false << QString() << sbtOnly << -1 << u"SBT"_qs;
        QTest::newRow("editor's channel stays") << false << u"Globo"_qs << sbtOnly << -1 << u"Globo"_qs;
    }
    void channelIsProposedWhenNoneWasChosen()
    {
        QFETCH(bool, fromMenu);
        QFETCH(QString, editorChannel);
        QFETCH(QByteArray, guide);
        QFETCH(int, userPick);
        QFETCH(QString, expected);
        if (fromMenu)
            openFromMenu();
        else
            show(false, u"Chaves"_qs, editorChannel);
        QCOMPARE(ui().canal->count(), 3);
        // The user picks as with the keyboard, from the entry shown.
        for (int i = ui().canal->currentIndex(); i < userPick; ++i)
            QTest::keyClick(ui().canal, Qt::Key_Down);
        QString path = guidePath();
        if (!guide.isEmpty()) {
            path = tmp.filePath(u"canal.xml"_qs);
            WriteFile(path, guide);
        }
        QVERIFY(load(path));
        QCOMPARE(ui().canal->currentText(), expected);
    }

    // The whole road for a new program: the guide's channels matched (proposals until the insert keeps the
    // ones it read), two candidates, the weekly slots per weekday, and the insert through the editor's queue
    // and OK; a second import of the same guide leaves the same events.
    void newProgramFromAGuideFile()
    {
        show(true);
        QVERIFY(load(guidePath()));
        QCOMPARE(ui().ProgressBar1->value(), ui().ProgressBar1->maximum());
        QCOMPARE(ui().readResult->text(), u"Guia lido: 15 programas"_qs);
        QCOMPARE(channelRowCount(), 5);
        QCOMPARE(mappingOf(u"globo.sd"_qs), u"Globo"_qs);
        QCOMPARE(mappingOf(u"globo.hd"_qs), u"Globo"_qs);
        QCOMPARE(mappingOf(u"cultura.br"_qs), u"Cultura Educação"_qs);
        QCOMPARE(mappingOf(u"outro.br"_qs), QString());
        QCOMPARE(mappingRows(), QStringList());

        search(u"Globo"_qs, u"JORNAL"_qs);
        QCOMPARE(dialogs.texts(), QStringList{kTwoFound});
        QCOMPARE(nameChoice.namesOffered, (QStringList{u"Jornal Nacional"_qs, u"Jornal da Globo"_qs}));
        QCOMPARE(ui().edt_nomepgm->text(), u"Jornal Nacional"_qs);
        QVERIFY(ui().btn_insere_grade->isEnabled());
        QCOMPARE(TextGrid::cell(*ui().grideventos, 2, 0), u"Terça"_qs);
        QCOMPARE(gridColumn(2), QStringList{u"20:30:00 (00:45:00)"_qs});
        QCOMPARE(gridColumn(5), QStringList{u"20:30:00 (01:00:00)"_qs});
        for (int d : {0, 1, 6})
            QVERIFY(gridColumn(d).isEmpty());

        for (int round = 0; round < 2; ++round) {
            dialogs.clear();
            dialogs.answerConfirm(true);
            ui().btn_insere_grade->click();
            QCOMPARE(
                dialogs.texts(),
                QStringList{
                    u"Deletar todas as entradas do programa e Inserir as encontradas no guia XMLTV?"_qs});
            QVERIFY(dialogs.scriptUsedUp());
            QCOMPARE(tvRows(), kJornalNacionalRows);
            QCOMPARE(editor().ui()->sqls->count(), 0);
            QCOMPARE(mappingRows(), (QStringList{u"globo.hd|Globo"_qs, u"globo.sd|Globo"_qs}));
            QVERIFY(!window().isVisible());
            window().show();
            search(u"Globo"_qs, u"Jornal Nacional"_qs); // the guide stays loaded
        }
    }

    // Editing program X on SBT lasting 01:00:00 and importing onto Globo: X's old events go, another
    // program's stay, and the new ones carry the editor's name and speech form.
    void editedProgramIsReplaced()
    {
        db->exec(
            u"insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values "
            "('Telejornal', 'tele', 'SBT', 72000, 2, 'segunda', 3600), "
            "('Telejornal', 'tele', 'SBT', 72000, 3, 'terça', 1800), "
            "('Outro', '', 'SBT', 3600, 2, 'segunda', 3600)"_qs);
        show(false, u"Telejornal"_qs, u"SBT"_qs, u"01:00:00"_qs);
        QVERIFY(ui().edt_nomepgm->isReadOnly());
        QVERIFY(!ui().programName->isVisible());
        QVERIFY(load(guidePath()));
        search(u"Globo"_qs, u"da globo"_qs);
        QCOMPARE(dialogs.texts(), QStringList{kOneFound});
        dialogs.answerConfirm(true);
        ui().btn_insere_grade->click();
        QCOMPARE(tvRows(), (QStringList{u"Telejornal|Telejornal falado|Globo|84600|3|terça|3600"_qs,
                                        u"Outro||SBT|3600|2|segunda|3600"_qs,
                                        u"Telejornal|tele|SBT|72000|3|terça|1800"_qs}));
        // The program now follows the title chosen in the guide, under its own name.
        QCOMPARE(db->rows(u"select * from guia_seguido"_qs),
                 QStringList{u"Telejornal|Globo|Jornal da Globo|xmltv|"_qs + guidePath()});
    }

    // A guide without <channel>, with zones by name, empty and backwards stops and three unreadable times:
    // read, its left-out programmes told, its channel ids offered and matched as names, and each missing
    // stop given by the channel's next programme.
    void realWorldGuideIsRead()
    {
        show(true);
        QVERIFY(load(XmltvFixture(u"guia_sem_canais.xml"_qs)));
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(ui().readResult->text(), u"Guia lido: 5 programas; 3 ignorados (horário inválido)"_qs);
        QCOMPARE(channelRows(), (QStringList{u"Globo|Globo|4"_qs, u"sbt.br|sbt.br|1"_qs}));
        QCOMPARE(mappingOf(u"Globo"_qs), u"Globo"_qs);
        search(u"Globo"_qs, u"novela"_qs);
        QCOMPARE(gridColumn(2), QStringList{u"21:15:00 (01:15:00)"_qs});
        search(u"Globo"_qs, u"futebol"_qs);
        QCOMPARE(gridColumn(2), QStringList{u"22:30:00 (01:15:00)"_qs});

        // A bad guide after it is refused and leaves the summary of the guide still loaded.
        const QString path = tmp.filePath(u"malformado.xml"_qs);
        WriteFile(path, "<tv><programme></tv>");
        dialogs.clear();
        QVERIFY(!load(path));
        QVERIFY2(dialogs.shown[0].text.startsWith(u"O arquivo não é um XML válido: há um erro de sintaxe"_qs),
                 qPrintable(dialogs.shown[0].text));
        QCOMPARE(ui().readResult->text(), u"Guia lido: 5 programas; 3 ignorados (horário inválido)"_qs);
    }

    // Channels without programmes are left out of the table unless asked for; showing or hiding them keeps
    // the mapping the user chose.
    void emptyChannelsAreHiddenUnlessAsked()
    {
        show(true);
        QVERIFY(!ui().showEmptyChannels->isChecked());
        QVERIFY(load(XmltvFixture(u"guia_canais_vazios.xml"_qs)));
        const QStringList withProgrammes = {u"globo.br|Globo|2"_qs, u"cultura.br|Cultura Educação|1"_qs};
        QCOMPARE(channelRows(), withProgrammes);
        chooseMapping(u"globo.br"_qs, u"SBT"_qs);

        ui().showEmptyChannels->setChecked(true);
        QCOMPARE(channelRows(), (QStringList{u"globo.br|Globo|2"_qs, u"vazio.br|Canal Vazio|0"_qs,
                                             u"sbt.br|SBT|0"_qs, u"cultura.br|Cultura Educação|1"_qs}));
        QCOMPARE(mappingOf(u"globo.br"_qs), u"SBT"_qs);
        QCOMPARE(mappingOf(u"sbt.br"_qs), u"SBT"_qs);

        ui().showEmptyChannels->setChecked(false);
        QCOMPARE(channelRows(), withProgrammes);
        QCOMPARE(mappingOf(u"globo.br"_qs), u"SBT"_qs);
        QVERIFY(dialogs.shown.isEmpty());
    }

    void titleWithQuotesAndHashIsStoredLiterally()
    {
        // The title's Wednesday is covered whole, so the guide may replace it.
        const QString path = tmp.filePath(u"titulo.xml"_qs);
        WriteFile(path, OneChannelGuide("sbt.br", "sbt",
                                        {Programme("sbt.br", "20261216000000", "20261216140000", "Manhã"),
                                         Programme("sbt.br", "20261216140000", "20261216150000",
                                                   "O &quot;Grande&quot; Show #1 d&apos;Ele"),
                                         Programme("sbt.br", "20261216150000", "20261217000000", "Noite")}));
        show(true);
        QVERIFY(load(path));
        search(u"SBT"_qs, u"grande"_qs);
        dialogs.answerConfirm(true);
        ui().btn_insere_grade->click();
        const QString title = u"O \"Grande\" Show #1 d'Ele"_qs;
        QCOMPARE(tvRows(), QStringList{title + u'|' + title + u"|SBT|50400|4|quarta|3600"_qs});
    }

    // A guide replaces only the weekdays it covers whole; the question names the others, whose stored slots
    // stay, and a guide that covers none changes nothing.
    void shortGuideReplacesOnlyTheWeekdaysItCovers_data()
    {
        QTest::addColumn<QByteArray>("firstStart"); // the guide's Globo programmes run from here ...
        QTest::addColumn<QByteArray>("lastStop");   // ... to here, local time -0300
        QTest::addColumn<QString>("said");
        QTest::addColumn<QStringList>("rows");
        const QString question =
            u"Deletar todas as entradas do programa e Inserir as encontradas no guia XMLTV?"_qs;
        QTest::newRow("Tuesday, midnight to midnight")
            << QByteArray("20261215000000") << QByteArray("20261216000000")
            << question + u" O guia não cobre os dias inteiros de: domingo, segunda, quarta, quinta, sexta, "
                          "sábado; os horários desses dias não serão alterados."_qs
            << QStringList{u"Jornal Nacional||Globo|68400|2|x|2700"_qs,
                           u"Jornal Nacional|Jornal Nacional|Globo|73800|3|terça|2700"_qs,
                           u"Jornal Nacional||Globo|68400|4|x|2700"_qs};
        QTest::newRow("Tuesday to Thursday, midnight to midnight")
            << QByteArray("20261215000000") << QByteArray("20261217000000")
            << question +
                   u" O guia não cobre os dias inteiros de: domingo, segunda, quinta, sexta, sábado; os "
                   "horários desses dias não serão alterados."_qs
            << QStringList{u"Jornal Nacional||Globo|68400|2|x|2700"_qs,
                           u"Jornal Nacional|Jornal Nacional|Globo|73800|3|terça|2700"_qs};
        QTest::newRow("Tuesday 06:00 to Wednesday 06:00")
            << QByteArray("20261215060000") << QByteArray("20261216060000")
            << u"O guia não cobre nenhum dia inteiro da semana neste canal; os horários guardados não serão "
               "alterados."_qs
            << QStringList{u"Jornal Nacional||Globo|68400|2|x|2700"_qs,
                           u"Jornal Nacional||Globo|68400|3|x|2700"_qs,
                           u"Jornal Nacional||Globo|68400|4|x|2700"_qs};
    }
    void shortGuideReplacesOnlyTheWeekdaysItCovers()
    {
        QFETCH(QByteArray, firstStart);
        QFETCH(QByteArray, lastStop);
        QFETCH(QString, said);
        QFETCH(QStringList, rows);
        for (int weekday : {2, 3, 4})
            db->exec(u"insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) "
                     "values ('Jornal Nacional', '', 'Globo', 68400, %1, 'x', 2700)"_qs.arg(weekday));
        const QString path = tmp.filePath(u"curto.xml"_qs);
        WriteFile(path, OneChannelGuide(
                            "globo.br", "Globo",
                            {Programme("globo.br", firstStart, "20261215203000", "Manhã e tarde"),
                             Programme("globo.br", "20261215203000", "20261215211500", "Jornal Nacional"),
                             Programme("globo.br", "20261215211500", lastStop, "Noite")}));
        show(true);
        QVERIFY(load(path));
        search(u"Globo"_qs, u"Jornal Nacional"_qs);
        QCOMPARE(gridColumn(2), QStringList{u"20:30:00 (00:45:00)"_qs});
        dialogs.clear();
        dialogs.answerConfirm(true);
        ui().btn_insere_grade->click();

        QCOMPARE(dialogs.texts(), QStringList{said});
        QCOMPARE(tvRows(), rows);
        QCOMPARE(editor().ui()->sqls->count(), 0);
    }

    // The user's mapping wins over the match by name and outlives the window and the guide.
    void userMappingIsKept()
    {
        show(true);
        QVERIFY(load(guidePath()));
        chooseMapping(u"globo.hd"_qs, QString());
        chooseMapping(u"outro.br"_qs, u"SBT"_qs);
        search(u"SBT"_qs, u"especial"_qs);
        QCOMPARE(nameChoice.namesOffered, QStringList{u"Jornal Nacional Especial"_qs});

        windows.reset();
        windows = CreateWindows(*services);
        show(true);
        QVERIFY(load(guidePath()));
        QCOMPARE(mappingOf(u"globo.hd"_qs), QString());
        QCOMPARE(mappingOf(u"outro.br"_qs), u"SBT"_qs);
        QCOMPARE(mappingOf(u"globo.sd"_qs), u"Globo"_qs);
    }

    // Runs before the tests of many channels: its memory check reads the peak of the whole process so far.
    // Guides built to exhaust memory or time, from a file or an address: each is refused quickly with a
    // message, in bounded memory, and what the guide read before showed and stored stays.
    void hostileGuideIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Delivery>("delivery");
        QTest::addColumn<int>("maxDownloadMb"); // 0: the default
        QTest::addColumn<int>("fileSizeLimit"); // bytes a file may reach; 0: no limit
        QTest::addColumn<QString>("expected");  // a piece of the message

        const QByteArray comment = GzippedRepeat(kGuideHead + "<!--", "c", 32 << 20, "-->\n</tv>\n");
        const QByteArray cdata =
            GzippedRepeat(kGuideHead + kProgrammeHead + "<![CDATA[", "]", 32 << 20, "]]>" + kProgrammeTail);
        const QByteArray whitespace = GzippedRepeat(kGuideHead, " ", 64 << 20, "</tv>\n");
        const QByteArray pieces =
            GzippedRepeat(kGuideHead + kProgrammeHead, "<![CDATA[" + QByteArray(64 * 1024, 'x') + "]]>", 64,
                          kProgrammeTail);
        // Whole as XML where it is cut: only the announced length tells it is not all there.
        const QByteArray complete = ReadAll(guidePath()) + QByteArray(512 * 1024, '\n');
        const QString piece = u"um único trecho do arquivo"_qs;

        QTest::newRow("entity bomb") << EntityBomb(4000) << Delivery::File << 0 << 0 << u"entidade &a;"_qs;
        QTest::newRow("entity bomb, short entity") << EntityBomb(60) << Delivery::File << 0 << 0 << piece;
        QTest::newRow("long comment") << comment << Delivery::File << 0 << 0 << piece;
        QTest::newRow("long CDATA") << cdata << Delivery::File << 0 << 0 << piece;
        QTest::newRow("whitespace bomb") << whitespace << Delivery::File << 0 << 0 << piece;
        QTest::newRow("title in many pieces")
            << pieces << Delivery::File << 0 << 0 << u"o texto de um elemento <title> passa de 1 MB"_qs;
        QTest::newRow("long comment, downloaded") << comment << Delivery::Download << 0 << 0 << piece;
        QTest::newRow("download over the limit")
            << QByteArray(3 << 20, ' ') << Delivery::Download << 1 << 0 << u"passa do limite de 1 MB"_qs;
        QTest::newRow("download over the limit, no length")
            << QByteArray(3 << 20, ' ') << Delivery::DownloadWithoutLength << 1 << 0
            << u"passa do limite de 1 MB"_qs;
        QTest::newRow("download cut short")
            << complete << Delivery::DownloadCutShort << 0 << 0 << u"antes do fim"_qs;
        QTest::newRow("download onto a full disk")
            << complete << Delivery::Download << 0 << 64 * 1024 << u"Não foi possível gravar o guia"_qs;
    }
    void hostileGuideIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Delivery, delivery);
        QFETCH(int, maxDownloadMb);
        QFETCH(int, fileSizeLimit);
        QFETCH(QString, expected);
        show(true);
        QVERIFY(load(guidePath()));
        chooseMapping(u"outro.br"_qs, u"SBT"_qs);
        const QStringList stored = storedRows();
        QVERIFY(!stored.isEmpty());

        LocalHttpServer server;
        QString source;
        if (delivery == Delivery::File) {
            source = tmp.filePath(u"hostil.xml.gz"_qs);
            WriteFile(source, bytes);
        } else {
            server.serve("/guia", "application/octet-stream", bytes);
            if (delivery == Delivery::DownloadWithoutLength)
                server.withoutLength("/guia");
            if (delivery == Delivery::DownloadCutShort)
                server.cutShort("/guia", bytes.size() - 1000);
            source = server.url("/guia");
        }
        if (maxDownloadMb > 0)
            settings.settings().setValue(u"xmltv/max_download_mb"_qs, maxDownloadMb);

        dialogs.clear();
        QElapsedTimer elapsed;
        elapsed.start();
        bool loaded = true;
        {
            const FileSizeLimit limit{rlim_t(fileSizeLimit)};
            loaded = load(source);
        }
        QVERIFY(!loaded);
        QVERIFY2(elapsed.elapsed() < 10000, qPrintable(QString::number(elapsed.elapsed())));
        QVERIFY2(PeakResidentKb() < 1024 * 1024, qPrintable(QString::number(PeakResidentKb())));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].caption, u"Erro!"_qs);
        QVERIFY2(dialogs.shown[0].text.contains(expected), qPrintable(dialogs.shown[0].text));
        QCOMPARE(channelRowCount(), 5);
        QVERIFY(ui().btn_carregar->isEnabled());
        QVERIFY(!ui().btn_cancelar->isEnabled());
        QCOMPARE(storedRows(), stored);
    }

    // A guide of thousands of channels matching one registered channel: reading it writes nothing and the
    // table holds no widget per row, a change is one commit, and the insert keeps the matches it used in
    // one more.
    void manyChannelsCostAModelAndFewCommits()
    {
        constexpr int kChannels = 20000;
        const QString path = tmp.filePath(u"muitos.xml.gz"_qs);
        WriteFile(path, Gzipped(ManyGlobosGuide(kChannels)));
        show(true);
        const CommitCounter commits(connection.handle());
        QVERIFY(load(path));
        QCOMPARE(commits.count(), 0);
        QCOMPARE(mappingRows(), QStringList());
        QCOMPARE(channelRowCount(), kChannels);
        QCOMPARE(channelTableCombos(), 0);
        const QAbstractItemModel& model = *ui().grid_canais->model();
        QCOMPARE(model.index(kChannels - 1, 3).data().toString(), u"Globo"_qs);

        // One editor at a time, opened with F2: moving on closes it, and leaving a cell unchanged writes
        // nothing. Moving through the cells opens none.
        QTableView& view = *ui().grid_canais;
        view.setCurrentIndex(model.index(1, 3));
        QCOMPARE(channelTableCombos(), 0);
        QTest::keyClick(&view, Qt::Key_F2);
        QVERIFY(qobject_cast<QComboBox*>(view.indexWidget(model.index(1, 3))) != nullptr);
        view.setCurrentIndex(model.index(2, 3));
        QVERIFY(view.indexWidget(model.index(1, 3)) == nullptr);
        QTest::keyClick(&view, Qt::Key_F2);
        QVERIFY(qobject_cast<QComboBox*>(view.indexWidget(model.index(2, 3))) != nullptr);
        QCOMPARE(channelTableCombos(), 1);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(view.indexWidget(model.index(2, 3)), &escape);
        QCOMPARE(channelTableCombos(), 0);
        QCOMPARE(commits.count(), 0);

        chooseMapping(u"c7"_qs, u"SBT"_qs);
        QCOMPARE(commits.count(), 1);
        QCOMPARE(mappingRows(), QStringList{u"c7|SBT"_qs});
        QCOMPARE(channelTableCombos(), 0);

        search(u"Globo"_qs, u"Jornal"_qs);
        QCOMPARE(gridColumn(2), QStringList{u"20:30:00 (00:45:00)"_qs});
        dialogs.answerConfirm(true);
        ui().btn_insere_grade->click();
        QCOMPARE(tvRows(), QStringList{u"Jornal|Jornal|Globo|73800|3|terça|2700"_qs});
        // The events and the mapping a commit each, the title followed one or two (its table is made on
        // first use): never one per channel.
        QVERIFY2(commits.count() - 1 <= 4, qPrintable(QString::number(commits.count())));
        QCOMPARE(db->scalar(u"select count(*) from xmltv_canais where canal = 'Globo'"_qs), kChannels - 1);
        QCOMPARE(mappingRows().size(), kChannels);
    }

    // Guide texts of any length reach the table's cells and their tooltips cut short; the mapping still
    // keeps the channel's whole id.
    void longGuideTextsAreCut()
    {
        // As long as the reader lets through (it refuses ids and names past 500 characters), many times what
        // a cell shows.
        const QByteArray id = "longo" + QByteArray(490, 'x');
        QByteArray names = "<display-name>" + QByteArray(495, 'y') + "</display-name>";
        for (int i = 0; i < 2000; ++i)
            names += "<display-name>Nome " + QByteArray::number(i) + "</display-name>";
        const QString path = tmp.filePath(u"longo.xml"_qs);
        WriteFile(path, "<?xml version=\"1.0\"?>\n<tv>\n<channel id=\"" + id + "\">" + names +
                            "</channel>\n" + Programme(id, "20261215203000", "20261215211500", "Jornal") +
                            "</tv>\n");
        show(true);
        QVERIFY(load(path));
        const QAbstractItemModel& model = *ui().grid_canais->model();
        QCOMPARE(model.rowCount(), 1);
        for (int column : {0, 1}) {
            const QString shown = model.index(0, column).data().toString();
            QVERIFY2(shown.size() <= 200, qPrintable(QString::number(shown.size())));
            QVERIFY(shown.startsWith(column == 0 ? u"longoxxx"_qs : u"yyy"_qs));
            QVERIFY(shown.endsWith(QChar(0x2026)));
            QVERIFY(model.index(0, column).data(Qt::ToolTipRole).toString().size() <= 2000);
        }

        chooseMapping(model.index(0, 3), u"SBT"_qs);
        QCOMPARE(db->rows(u"select length(xmltv_id), canal from xmltv_canais"_qs),
                 QStringList{QString::number(id.size()) + u"|SBT"_qs});
    }

    // What a cell shows of a guide text: whole when it fits, else cut with "…" standing for the rest, a
    // character outside the BMP never split in two, names joined only as far as they are shown.
    void guideTextsAreShortened_data()
    {
        QTest::addColumn<QStringList>("names"); // one: shownText of it; more: shownNames
        QTest::addColumn<QString>("shown");
        const QString ellipsis(QChar(0x2026));
        const QString clef = u"\U0001D11E"_qs; // two UTF-16 units
        QTest::newRow("fits") << QStringList{u"Globo"_qs} << u"Globo"_qs;
        QTest::newRow("one over") << QStringList{u"Globo!"_qs} << u"Glob"_qs + ellipsis;
        QTest::newRow("pair at the cut") << QStringList{u"Glo"_qs + clef + u"x"_qs} << u"Glo"_qs + ellipsis;
        QTest::newRow("pair before the cut")
            << QStringList{u"Gl"_qs + clef + u"xx"_qs} << u"Gl"_qs + clef + ellipsis;
        QTest::newRow("names that fit") << QStringList{u"A"_qs, u"B"_qs} << u"A, B"_qs;
        QTest::newRow("names past the limit")
            << QStringList{u"A"_qs, u"B"_qs, u"C"_qs} << u"A, B"_qs + ellipsis;
        QTest::newRow("first name too long") << QStringList{u"Globo HD"_qs, u"B"_qs} << u"Glob"_qs + ellipsis;
    }
    void guideTextsAreShortened()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, shown);
        constexpr qsizetype kLimit = 5;
        if (names.size() == 1)
            QCOMPARE(GuideChannelModel::shownText(names[0], kLimit), shown);
        QCOMPARE(GuideChannelModel::shownNames(names, kLimit), shown);
    }

    void nothingFoundChangesNothing()
    {
        db->exec(
            u"insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values "
            "('Chaves', '', 'SBT', 3600, 2, 'segunda', 3600)"_qs);
        const QStringList before = tvRows();
        show(true);
        QVERIFY(load(guidePath()));
        ui().canal->setCurrentText(u"SBT"_qs);
        ui().edt_nomepgm->setText(u"Chaves"_qs);
        ui().btn_procura->click();
        QCOMPARE(dialogs.texts(), QStringList{kNoneFound});
        QVERIFY(!ui().btn_insere_grade->isEnabled());
        QCOMPARE(ui().edt_nomepgm->text(), u"Chaves"_qs);

        // Cancelling the choice leaves nothing to insert either.
        dialogs.clear();
        search(u"SBT"_qs, u"tom"_qs, -1);
        QCOMPARE(nameChoice.namesOffered, QStringList{u"Tom & Jerry"_qs});
        ui().btn_insere_grade->setEnabled(true);
        dialogs.clear();
        ui().btn_insere_grade->click();
        QCOMPARE(dialogs.texts(), QStringList{kNoTimes});
        QCOMPARE(editor().ui()->sqls->count(), 0);
        QCOMPARE(tvRows(), before);
    }

    // No insert stores a program without a name, however the window was opened: the refusal comes before the
    // question, and nothing is queued, stored or followed.
    void blankNameIsRefused_data()
    {
        QTest::addColumn<int>(
            "opening"); // 0: the menu, 1: the editor's open program, 2: the editor's new one
        QTest::addColumn<QString>("name"); // what the name comes from holds this at the insert
        QTest::newRow("menu, name cleared") << 0 << QString();
        QTest::newRow("menu, name of blanks") << 0 << u" \t "_qs;
        QTest::newRow("editor with no program open") << 1 << QString();
        QTest::newRow("editor's new program, search text blanked") << 2 << u"  "_qs;
    }
    void blankNameIsRefused()
    {
        QFETCH(int, opening);
        QFETCH(QString, name);
        db->exec(
            u"insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values "
            "('Outro', '', 'Globo', 3600, 3, 'terça', 2700)"_qs);
        const QStringList before = tvRows();
        if (opening == 0)
            openFromMenu();
        else
            show(opening == 2, QString(), u"Globo"_qs);
        QVERIFY(load(guidePath()));
        search(u"Globo"_qs, u"Jornal Nacional"_qs);
        QVERIFY(ui().btn_insere_grade->isEnabled());
        if (opening == 0)
            ui().programName->setText(name);
        else if (opening == 2)
            ui().edt_nomepgm->setText(name);
        dialogs.clear();
        ui().btn_insere_grade->click();
        QCOMPARE(dialogs.texts(),
                 QStringList{ErrorDisplayText(u"O programa não tem nome: informe o nome do programa antes de "
                                              "inserir os horários"_qs)});
        QCOMPARE(dialogs.shown[0].caption, ApplicationTitle());
        QCOMPARE(editor().ui()->sqls->count(), 0);
        QCOMPARE(tvRows(), before);
        QVERIFY(followedRows().isEmpty());
        QVERIFY(window().isVisible());
    }

    // The statement every import inserts with refuses a blank name by itself, whoever builds it.
    void insertStatementNeedsAName()
    {
        for (const QString& blank : {QString(), u"   "_qs, u"\t\n"_qs, u"\u00a0"_qs})
            QVERIFY_THROWS_EXCEPTION(
                ProgramNameError,
                ImportInsertStatement(blank, u"fala"_qs, u"Globo"_qs, u"20:30:00"_qs, 3, u"00:45:00"_qs));
        QVERIFY(
            ImportInsertStatement(u"JN"_qs, QString(), u"Globo"_qs, u"20:30:00"_qs, 3, u"00:45:00"_qs)
                .startsWith(u"insert into tv (programa,modofalar,canal,hora,diasemana,diasemanastr,duracao) "
                            "values ('JN',''"_qs));
    }

    void searchNeedsAGuideAndAMappedChannel()
    {
        show(true);
        QVERIFY(!ui().btn_insere_grade->isEnabled());
        ui().btn_procura->click();
        QCOMPARE(dialogs.texts(), QStringList{u"Carregue um guia XMLTV antes de procurar."_qs});
        QVERIFY(load(guidePath()));
        QVERIFY(!ui().btn_insere_grade->isEnabled());
        // A refused search takes the times of the one before away with it.
        search(u"SBT"_qs, u"tom"_qs);
        QVERIFY(ui().btn_insere_grade->isEnabled());
        QVERIFY(!windows->frm_importarxmltv->foundAirings.isEmpty());
        dialogs.clear();
        chooseMapping(u"sbt.br"_qs, QString());
        ui().canal->setCurrentText(u"SBT"_qs);
        ui().btn_procura->click();
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(dialogs.shown[0].text.startsWith(u"Nenhum canal do guia corresponde ao canal \"SBT\""_qs));
        QVERIFY(!ui().btn_insere_grade->isEnabled());
        QVERIFY(windows->frm_importarxmltv->foundAirings.isEmpty());
        for (int d = 0; d < 7; ++d)
            QVERIFY(gridColumn(d).isEmpty());

        // With no channel registered there is nothing to search on, and the message says what to do.
        db->exec(u"delete from canais"_qs);
        window().close();
        openFromMenu();
        QCOMPARE(ui().canal->count(), 0);
        dialogs.clear();
        ui().btn_procura->click();
        QCOMPARE(
            dialogs.texts(),
            QStringList{u"Nenhum canal está cadastrado. Cadastre os canais no editor de programas (Evento → "
                        "Inserir novo evento, botão Cadastrar novo canal) e abra esta janela de novo."_qs});
    }

    // A bad guide is reported and leaves the guide read before, its table and the database as they were.
    void badGuideChangesNothing()
    {
        show(true);
        QVERIFY(load(guidePath()));
        const QString path = tmp.filePath(u"quebrado.xml.gz"_qs);
        WriteFile(path, Gzipped(ReadAll(guidePath())).left(200));
        dialogs.clear();
        QVERIFY(!load(path));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].caption, u"Erro!"_qs);
        QVERIFY(dialogs.shown[0].text.contains(u"gzip"_qs));
        QCOMPARE(channelRowCount(), 5);
        QVERIFY(ui().btn_carregar->isEnabled());
        dialogs.clear();
        search(u"Globo"_qs, u"Fantástico"_qs);
        QCOMPARE(nameChoice.namesOffered, QStringList{u"Fantástico"_qs});
        QVERIFY(tvRows().isEmpty());
    }

    void guideFromAnAddress()
    {
        LocalHttpServer server;
        QVERIFY(server.isListening());
        server.serve("/guia.xml.gz", "application/gzip", Gzipped(ReadAll(guidePath())));
        server.validate("/guia.xml.gz", "\"g1\"", "Mon, 14 Dec 2026 06:00:00 GMT");
        show(true);
        QVERIFY(load(server.url("/guia.xml.gz")));
        QCOMPARE(channelRowCount(), 5);
        // The address is the one refreshed from now on; the guide, as it came, is kept beside tv.mdb with
        // its validators.
        QCOMPARE(RememberedGuideSource(settings), server.url("/guia.xml.gz"));
        const KeptGuide kept = KeptGuide::read(settings);
        QCOMPARE(kept.source, server.url("/guia.xml.gz"));
        QCOMPARE(kept.etag, QByteArray("\"g1\""));
        QCOMPARE(kept.keptAt, clock.now());
        QCOMPARE(ReadAll(KeptGuidePath(QDir::currentPath())), Gzipped(ReadAll(guidePath())));

        dialogs.clear();
        QVERIFY(!load(server.url("/nao_existe.xml")));
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(dialogs.shown[0].text.startsWith(u"Não foi possível baixar o guia"_qs),
                 qPrintable(dialogs.shown[0].text));
        QCOMPARE(channelRowCount(), 5);
        QCOMPARE(RememberedGuideSource(settings), server.url("/guia.xml.gz"));
        QCOMPARE(KeptGuide::read(settings).keptAt, kept.keptAt);
    }

    // How often the guide is refreshed is set here, and kept.
    void refreshHoursAreASetting()
    {
        show(true);
        QCOMPARE(ui().refreshHours->value(), 12);
        QCOMPARE(ui().refreshHours->specialValueText(), u"nunca"_qs);
        ui().refreshHours->setValue(0);
        QCOMPARE(xmltvRefreshHours(settings), 0);
        ui().refreshHours->setValue(24);
        window().close();
        show(true);
        QCOMPARE(ui().refreshHours->value(), 24);
    }

    // Cancelar, enabled only while a guide is being fetched, stops a long read or a download that never
    // ends within a second, and says so; the guide read before stays.
    void cancelStopsALongRead()
    {
        show(true);
        QVERIFY(!ui().btn_cancelar->isEnabled());
        QVERIFY(load(guidePath()));
        QVERIFY(!ui().btn_cancelar->isEnabled());
        // Small comments, a read of some seconds; the first step of the bar presses Cancelar.
        const QString path = tmp.filePath(u"longo.xml.gz"_qs);
        WriteFile(path, GzippedRepeat(kGuideHead, "<!-- comentario comentario comentario -->\n",
                                      (128 << 20) / 42, "</tv>\n"));
        dialogs.clear();
        const qint64 readStopped = cancelOn(ui().ProgressBar1, &QProgressBar::valueChanged, path);
        QVERIFY2(readStopped >= 0 && readStopped < 1000, qPrintable(QString::number(readStopped)));
        QCOMPARE(dialogs.texts(), QStringList{u"A leitura do guia foi cancelada."_qs});
        QCOMPARE(dialogs.shown[0].caption, u"Atenção"_qs);

        LocalHttpServer server;
        server.stall("/guia.xml");
        dialogs.clear();
        const qint64 downloadStopped =
            cancelOn(&server, &LocalHttpServer::requestReceived, server.url("/guia.xml"));
        QVERIFY2(downloadStopped >= 0 && downloadStopped < 1000,
                 qPrintable(QString::number(downloadStopped)));
        QCOMPARE(dialogs.texts(), QStringList{u"O download do guia foi cancelado."_qs});
        QVERIFY(!ui().btn_cancelar->isEnabled());
        QCOMPARE(channelRowCount(), 5);
    }
};

QTEST_MAIN(TestImportarXmltv)
#include "test_importarxmltv.moc"
