/*
 * Searches a week of an online guide for one program's start times and writes them as weekly
 * events. Button1Click goes through the channel's seven day pages twice: the first pass collects
 * names for the user to pick from, the second gathers the picked name's times into
 * horarios_encontrados, which the grid shows. Button2Click turns that same record into delete and
 * insert statements on the shared ScheduleWriter and runs them. A new search must forget the old
 * times first, since the insert takes whatever the record holds.
 */
#include "getfromsitenet.h"
#include "ui_getfromsitenet.h"

#include "appwindows.h"
#include "channellist.h"
#include "clock.h"
#include "connection.h"
#include "dialogs.h"
#include "editpgm.h"
#include "errordisplay.h"
#include "followedtitles.h"
#include "guideaddress.h"
#include "importstatements.h"
#include "pageloader.h"
#include "regional.h"
#include "schedulepage.h"
#include "schedulewriter.h"
#include "seleciona_nome_correto.h"
#include "services.h"
#include "textgrid.h"
#include "weekdaynames.h"

#include <QScopeGuard>
#include <QShowEvent>
#include <QStyle>
#include <QTime>

namespace {

const QString kAtencao = QStringLiteral("Atenção");
const QString kAtencaoInsert = QStringLiteral("ATENÇÂO");
const QString kSelectChannel = QStringLiteral("Selecione um canal");
const QString kDefaultDuration = QStringLiteral("00:30:00");
const QString kReplaceQuestion =
    QStringLiteral("Deletar todas as entradas do programa e Inserir as encontradas no site da NET?");

const std::array<QString, 7> kWeekdayTitles = {
    QStringLiteral("Domingo"), QStringLiteral("Segunda"), QStringLiteral("Terça"), QStringLiteral("Quarta"),
    QStringLiteral("Quinta"),  QStringLiteral("Sexta"),   QStringLiteral("Sábado")};

} // namespace

void horarios::clear()
{
    for (QStringList& times : dia)
        times.clear();
    count.fill(0);
    total = 0;
    pageRead.fill(false);
}

QList<int> horarios::unreadDays() const
{
    QList<int> days;
    for (int d = 1; d <= 7; ++d) {
        if (!pageRead[std::size_t(d)])
            days << d;
    }
    return days;
}

void Tnomes_possiveis::clear()
{
    nomes.clear();
    count = 0;
    knownNames.clear();
}

// EmbeddedWB1 and qry_canal are declared before m_services and so are built before it; their
// initialisers read the services parameter because the member reference is not bound yet. Without
// a page loader factory the window still opens, with an OfflinePageLoader.
Tfrm_getfromsitenet::Tfrm_getfromsitenet(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      EmbeddedWB1(services.pageLoaders ? services.pageLoaders() : std::make_unique<OfflinePageLoader>()),
      qry_canal(services.connection), m_services(services), m_windows(windows),
      m_ui(std::make_unique<Ui::Tfrm_getfromsitenet>())
{
    m_ui->setupUi(this);
    setFixedSize(size());
    // The text part of an editable combo box is a line edit of its own, which screen readers name by itself.
    m_ui->canal->lineEdit()->setAccessibleName(m_ui->canal->accessibleName());
    m_ui->btn_procura->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_ui->btn_insere_grade->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));

    clearFoundTimes(); // blank titles rather than the header's own column numbers

    connect(m_ui->btn_procura, &QPushButton::clicked, this, &Tfrm_getfromsitenet::Button1Click);
    connect(m_ui->btn_insere_grade, &QPushButton::clicked, this, &Tfrm_getfromsitenet::Button2Click);
    connect(m_ui->btn_cancelar, &QPushButton::clicked, this, &Tfrm_getfromsitenet::btn_cancelarClick);
}

// Defined here rather than in the header, where PageLoader and the Ui class are only declared:
// unique_ptr needs the complete types to delete them.
Tfrm_getfromsitenet::~Tfrm_getfromsitenet() = default;

void Tfrm_getfromsitenet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Running FormShow for those would throw away the times found and the name typed.
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_getfromsitenet::FormShow()
{
    RunGuarded(m_services.dialogs, [this] {
        const Tfrm_editpgm& editor = *m_windows.frm_editpgm;
        clearFoundTimes();
        m_ui->edt_nomepgm->setReadOnly(!editor.novo_evento);
        m_ui->edt_nomepgm->setText(editor.programName());
        const QString editorChannel = editor.channelName();

        ids_canais.clear();
        m_ui->canal->clear();
        int editorEntry = -1;
        for (const RegisteredChannel& channel : ReadRegisteredChannels(qry_canal)) {
            // The count before the entry is added is the index it will get.
            if (channel.canal == editorChannel)
                editorEntry = m_ui->canal->count();
            m_ui->canal->addItem(channel.canal);
            ids_canais.append(channel.idcanal);
        }

        // A channel the editor does not name gives the second entry, not the first; with fewer than two
        // entries nothing is selected.
        const int selecionado = editorEntry >= 0 ? editorEntry : (m_ui->canal->count() > 1 ? 1 : -1);
        m_ui->canal->setCurrentIndex(selecionado);
        if (selecionado < 0)
            m_ui->canal->setEditText(QString());
    });
}

void Tfrm_getfromsitenet::setProgramName(const QString& name)
{
    m_ui->edt_nomepgm->setText(name);
}

bool Tfrm_getfromsitenet::selectChannel(const QString& canal)
{
    const int entrada = m_ui->canal->findText(canal, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entrada < 0)
        return false;
    m_ui->canal->setCurrentIndex(entrada);
    m_ui->canal->setEditText(canal);
    return true;
}

void Tfrm_getfromsitenet::pressProcura()
{
    // click() does nothing on a disabled button, so a call made while a search is loading its
    // pages starts no second search.
    m_ui->btn_procura->click();
}

// Typing into an editable combo box can leave currentIndex on the entry picked before. With entry
// 2 picked and the text of entry 5 typed over it, the index still says 2, the texts differ, and
// the lookup by text gives 5. Both results are held below the size of ids_canais, so callers can
// use them with at().
int Tfrm_getfromsitenet::selectedChannel() const
{
    const QComboBox& canal = *m_ui->canal;
    const int index = canal.currentIndex();
    if (index >= 0 && canal.itemText(index) == canal.currentText())
        return index < ids_canais.size() ? index : -1;
    // The edit's text may name an entry without the entry having been picked.
    const int typed = canal.findText(canal.currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    return typed >= 0 && typed < ids_canais.size() ? typed : -1;
}

void Tfrm_getfromsitenet::limpar_grade()
{
    TextGrid::clearCells(*m_ui->grideventos);
}

void Tfrm_getfromsitenet::clearFoundTimes()
{
    horarios_encontrados.clear();
    limpar_grade();
    m_ui->btn_insere_grade->setEnabled(false);
}

// Entry k of the list is the page for today plus k days. The page callbacks get the same k, so the
// order here decides which weekday a page is booked under.
QStringList Tfrm_getfromsitenet::weekUrls(const QString& baseUrl, int idcanal) const
{
    const QDate hoje = m_services.clock.now().date();
    QStringList urls;
    for (int k = 0; k < 7; ++k)
        urls << montar_url(baseUrl, idcanal, parametro_data(hoje.addDays(k)));
    return urls;
}

// A search only counts once both passes are through: an empty choice, or a cancel in either pass,
// leaves no times and the insert disabled. Clicks still arrive while the pages load, which is how
// Cancelar can work, so the search button is disabled against a second search inside the first.
void Tfrm_getfromsitenet::Button1Click()
{
    RunGuarded(m_services.dialogs, [this] {
        clearFoundTimes();
        const QString nome = m_ui->edt_nomepgm->text();
        const int canal = selectedChannel();
        if (canal < 0) {
            m_services.dialogs.message(kSelectChannel, kAtencao, Dialogs::Icon::Warning);
            return;
        }
        const std::optional<QString> baseUrl = SiteBaseUrlOrNotice(m_services);
        if (!baseUrl)
            return;

        m_ui->btn_procura->setEnabled(false);
        m_ui->btn_cancelar->setEnabled(true);
        const auto reenable = qScopeGuard([this] {
            m_ui->btn_procura->setEnabled(true);
            m_ui->btn_cancelar->setEnabled(false);
        });
        // Everything below uses what was chosen now: the edit and the channel stay usable during the loads.
        const int idcanal = ids_canais.at(canal);
        const QString escolhido = procurar_nomes(*baseUrl, idcanal, nome);
        if (escolhido.isEmpty())
            return;
        m_ui->edt_nomepgm->setText(escolhido);
        procurar_horarios(*baseUrl, idcanal, escolhido);
        // procurar_horarios returns nothing, so a cancel in the second pass shows only here. The
        // edit already holds the chosen name by then and gets the typed one back.
        if (EmbeddedWB1->cancelled()) {
            m_ui->edt_nomepgm->setText(nome);
            return;
        }
        m_chosenTitle = escolhido;
        m_searchedSite = *baseUrl;
    });
}

void Tfrm_getfromsitenet::btn_cancelarClick()
{
    EmbeddedWB1->cancel();
}

QString Tfrm_getfromsitenet::procurar_nomes(const QString& baseUrl, int idcanal, const QString& nome)
{
    nomes_possiveis.clear();
    m_ui->ProgressBar1->setValue(0);

    // The seven pages are asked for at once and read in day order as they arrive.
    EmbeddedWB1->pegar_paginas(weekUrls(baseUrl, idcanal), [this, &nome](int k, const QString& pagina) {
        const QString tabela = extrair_tabela(pagina, ImportTableScanBound);
        for (const QString& candidato : coletar_nomes(tabela, nome))
            adicionar_nome(candidato);
        m_ui->ProgressBar1->setValue(k + 1);
    });
    if (EmbeddedWB1->cancelled()) {
        nomes_possiveis.clear();
        m_ui->ProgressBar1->setValue(0);
        return {};
    }

    const QString escolhido = escolher_nome();
    m_ui->ProgressBar1->setValue(7);
    return escolhido;
}

void Tfrm_getfromsitenet::adicionar_nome(const QString& nome)
{
    // A program that airs daily turns up on all seven pages but is listed once. List, set and
    // count have to grow together.
    if (nomes_possiveis.knownNames.contains(nome))
        return;
    nomes_possiveis.knownNames.insert(nome);
    nomes_possiveis.nomes.append(nome);
    ++nomes_possiveis.count;
}

QString Tfrm_getfromsitenet::escolher_nome()
{
    return m_windows.frm_seleciona_nome_correto->escolher_nome(nomes_possiveis.nomes);
}

void Tfrm_getfromsitenet::procurar_horarios(const QString& baseUrl, int idcanal, const QString& nome)
{
    m_ui->ProgressBar1->setValue(0);
    horarios_encontrados.clear();

    // Read before the load, so pages that arrive after midnight keep the weekday they were asked
    // for. If today is Wednesday, page 0 is weekday 4, page 3 is weekday 7 and page 4 is weekday
    // 1.
    const QDate hoje = m_services.clock.now().date();
    EmbeddedWB1->pegar_paginas(weekUrls(baseUrl, idcanal), [&](int k, const QString& pagina) {
        const int dia = WeekdayNumber(hoje.addDays(k));
        // A page that was read always has text (at least its line end); an empty one could not be read.
        horarios_encontrados.pageRead[std::size_t(dia)] = !pagina.isEmpty();
        const QString tabela = extrair_tabela(pagina, ImportTableScanBound);
        for (const QString& hora : coletar_horarios(tabela, nome)) {
            // A time cell without "h" gives no time: nothing to show, and no valid time to store.
            if (hora.isEmpty())
                continue;
            horarios_encontrados.dia[std::size_t(dia)].append(hora);
            ++horarios_encontrados.count[std::size_t(dia)];
            ++horarios_encontrados.total;
        }
        m_ui->ProgressBar1->setValue(k + 1);
    });
    // Days read before the cancel are already marked in pageRead; left so, they would count as
    // days to replace.
    if (EmbeddedWB1->cancelled()) {
        horarios_encontrados.clear();
        m_ui->ProgressBar1->setValue(0);
        return;
    }

    preencher_grade();
    m_ui->ProgressBar1->setValue(7);
}

// Grid row 0 holds the weekday titles, so a time at position i goes to row i + 1 and a day with
// five times needs six rows. Weekday d goes to column d - 1.
void Tfrm_getfromsitenet::preencher_grade()
{
    QTableWidget& grade = *m_ui->grideventos;
    limpar_grade();
    grade.setColumnCount(7);
    for (int d = 1; d <= 7; ++d) {
        const QStringList& horas = horarios_encontrados.dia[std::size_t(d)];
        // The grid grows to the longest day and never shrinks: rows of an earlier search stay, emptied.
        if (horarios_encontrados.count[std::size_t(d)] + 1 > TextGrid::rowCount(grade))
            TextGrid::setRowCount(grade, horarios_encontrados.count[std::size_t(d)] + 1);
        for (int i = 0; i < horas.size(); ++i)
            TextGrid::setCell(grade, d - 1, i + 1, horas[i]);
    }
    for (int d = 0; d < 7; ++d)
        TextGrid::setCell(grade, d, 0, kWeekdayTitles[std::size_t(d)]);
    // A week read in full without a single time leaves the insert disabled, so it cannot be used
    // to delete the program's events.
    m_ui->btn_insere_grade->setEnabled(horarios_encontrados.total > 0);
}

std::optional<QString> Tfrm_getfromsitenet::askDuration()
{
    // When the box returns no value the default is taken, so that alone does not stop the insert.
    const QString typed = m_services.dialogs
                              .inputBox(QStringLiteral("Informar duração do programa!"),
                                        QStringLiteral("Duração (HH:MM:SS)"), kDefaultDuration)
                              .value_or(kDefaultDuration)
                              .trimmed();
    // Refused here rather than at the editor's OK, where it would only fail as a statement.
    const QTime duracao = QTime::fromString(typed, QStringLiteral("H:mm:ss"));
    // 0:45:00 passes and is returned as 00:45:00. 1:30 fails for want of seconds, and 24:00:00
    // because a QTime ends at 23:59:59.
    if (!duracao.isValid()) {
        m_services.dialogs.message(
            QStringLiteral("Duração inválida: \"%1\". Informe a duração como HH:MM:SS, "
                           "por exemplo 00:30:00.")
                .arg(typed),
            QStringLiteral("Erro!"), Dialogs::Icon::Error);
        return std::nullopt;
    }
    return duracao.toString(QStringLiteral("HH:mm:ss"));
}

void Tfrm_getfromsitenet::Button2Click()
{
    RunGuarded(m_services.dialogs, [this] {
        Tfrm_editpgm& editor = *m_windows.frm_editpgm;
        const QString programa = editor.programName();
        const QString editorChannel = editor.channelName();
        const QString editorDuration = editor.durationText();
        const QString modofalar = editor.speechForm();
        ScheduleWriter& writer = *m_windows.writer;
        // A run that failed keeps its queue; without this its statements would go out along with
        // the new ones.
        writer.clear();

        if (horarios_encontrados.total <= 0) {
            m_services.dialogs.message(
                QStringLiteral("Nenhum horários para este programa foi encontrado no site da NET..."),
                kAtencaoInsert, Dialogs::Icon::Warning);
            return;
        }
        // A program without a name is refused before anything is asked or queued.
        RequireProgramName(editor.novo_evento ? m_ui->edt_nomepgm->text() : programa);
        if (!m_services.dialogs.confirm(replaceQuestion(), kAtencaoInsert, Dialogs::Icon::Question))
            return;

        const QString canal = m_ui->canal->currentText();
        QString nome;
        QString fala;
        QString duracao;
        QString deletedChannel;
        // An existing program keeps the editor's name, speech form and duration, and its stored
        // events are deleted on the editor's channel while the new ones go to the channel chosen
        // here. If the two differ, the replaced days move from one channel to the other. A new
        // program is named from the edit, and only its duration is asked for.
        if (!editor.novo_evento) {
            nome = programa;
            fala = modofalar;
            duracao = editorDuration;
            deletedChannel = editorChannel;
        } else {
            nome = m_ui->edt_nomepgm->text();
            fala = nome;
            const std::optional<QString> pedida = askDuration();
            if (!pedida)
                return;
            duracao = *pedida;
            deletedChannel = canal;
        }

        // Only the days whose pages were read are replaced; the others keep what is stored for them.
        for (int d = 1; d <= 7; ++d) {
            // A day that was read without finding a time is still cleared. With six pages read,
            // six deletes are queued, whatever number of times was found.
            if (horarios_encontrados.pageRead[std::size_t(d)])
                writer.add(ImportWeekdayDeleteStatement(nome, deletedChannel, duracao, d));
        }
        // Queued after the deletes, which would otherwise take the new events away again.
        gerar_inserts(canal, nome, fala, duracao);
        // One transaction; this window closes either way, a failure shown and its queue kept.
        const auto closing = qScopeGuard([this] { close(); });
        // If run() throws, the two calls after it are skipped, so the editor is not told of a
        // write that failed and no title is remembered.
        writer.run();
        editor.importWritten();
        rememberFollowedTitle(nome, canal);
    });
}

QString Tfrm_getfromsitenet::replaceQuestion() const
{
    const QList<int> unread = horarios_encontrados.unreadDays();
    if (unread.isEmpty())
        return kReplaceQuestion;
    const QString sentence =
        unread.size() == 1
            ? QStringLiteral("Não foi possível ler a página de: %1; os horários guardados desse dia serão "
                             "mantidos.")
            : QStringLiteral(
                  "Não foi possível ler as páginas de: %1; os horários guardados desses dias serão "
                  "mantidos.");
    return kReplaceQuestion + u' ' + sentence.arg(WeekdayNameList(unread));
}

// For an existing program the stored name can differ from the title picked in the guide; keeping
// both, with the site, ties the one to the other.
void Tfrm_getfromsitenet::rememberFollowedTitle(const QString& programa, const QString& canal)
{
    FollowedTitles(m_services.connection.handle())
        .store({programa, canal}, {m_chosenTitle, GuideOrigin::OperatorSite, m_searchedSite});
}

// Adds one statement per time found: three on Monday and one on Friday give four. A day whose page
// was not read has no times and gets none, in step with the delete it was spared.
void Tfrm_getfromsitenet::gerar_inserts(const QString& canal, const QString& nome, const QString& modofalar,
                                        const QString& duracao)
{
    ScheduleWriter& writer = *m_windows.writer;
    for (int d = 1; d <= 7; ++d) {
        for (const QString& hora : horarios_encontrados.dia[std::size_t(d)]) {
            writer.add(ImportInsertStatement(nome, modofalar, canal, hora, d, duracao));
        }
    }
}
