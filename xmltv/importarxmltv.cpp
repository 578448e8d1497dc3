#include "importarxmltv.h"
#include "ui_importarxmltv.h"

#include "appwindows.h"
#include "channellist.h"
#include "channelmatch.h"
#include "clock.h"
#include "connection.h"
#include "dialogs.h"
#include "editpgm.h"
#include "errordisplay.h"
#include "filechooser.h"
#include "followedtitles.h"
#include "guidechanneltable.h"
#include "guidecoverage.h"
#include "guidedownload.h"
#include "guidesummary.h"
#include "guidewatch.h"
#include "importstatements.h"
#include "keptguide.h"
#include "monitor.h"
#include "schedulewriter.h"
#include "seleciona_nome_correto.h"
#include "services.h"
#include "textgrid.h"
#include "weekdaynames.h"
#include "windowhelpers.h"
#include "xmltvloader.h"
#include "xmltvmapping.h"
#include "xmltvsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QHideEvent>
#include <QScreen>
#include <QSet>
#include <QShowEvent>
#include <QSpinBox>
#include <QUrl>

namespace {

const QString kAtencao = QStringLiteral("Atenção");
const QString kAtencaoInsert = QStringLiteral("ATENÇÂO");
const QString kErro = QStringLiteral("Erro!");
const QString kReplaceQuestion =
    QStringLiteral("Deletar todas as entradas do programa e Inserir as encontradas no guia XMLTV?");

const std::array<QString, 7> kWeekdayTitles = {
    QStringLiteral("Domingo"), QStringLiteral("Segunda"), QStringLiteral("Terça"), QStringLiteral("Quarta"),
    QStringLiteral("Quinta"),  QStringLiteral("Sexta"),   QStringLiteral("Sábado")};

// How many programmes each of the guide's channels has, by its entry in guide.channels. The reader ties each
// programme to its channel's entry, so no id is looked up; a guide made otherwise is counted by id.
QList<int> ProgrammesPerChannel(const XmltvGuide& guide)
{
    QList<int> counts(guide.channels.size(), 0);
    QHash<QString, qsizetype> entryOf;
    for (const XmltvProgramme& programme : guide.programmes) {
        qsizetype entry = programme.channelIndex;
        if (entry < 0 || entry >= counts.size()) {
            if (entryOf.isEmpty()) {
                for (qsizetype i = guide.channels.size() - 1; i >= 0; --i)
                    entryOf.insert(guide.channels[i].id, i);
            }
            entry = entryOf.value(programme.channel, -1);
        }
        if (entry >= 0)
            ++counts[entry];
    }
    return counts;
}

} // namespace

Tfrm_importarxmltv::Tfrm_importarxmltv(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      qry_canal(services.connection), m_services(services), m_windows(windows),
      m_ui(std::make_unique<Ui::Tfrm_importarxmltv>()), m_loader(std::make_unique<XmltvLoader>())
{
    m_ui->setupUi(this);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    m_channelModel = new GuideChannelModel(this);
    m_channelDelegate = new GuideChannelDelegate(this);
    m_ui->grid_canais->setModel(m_channelModel);
    m_ui->grid_canais->setItemDelegate(m_channelDelegate);
    // Rows of one height the view need not measure: a guide may list hundreds of thousands of channels.
    m_ui->grid_canais->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(m_channelModel, &GuideChannelModel::canalChosen, this,
            &Tfrm_importarxmltv::channelMappingChanged);
    m_ui->grideventos->verticalHeader()->hide();
    m_ui->ProgressBar1->setValue(0);
    TextGrid::clearCells(*m_ui->grideventos);

    connect(m_ui->btn_abrir, &QPushButton::clicked, this, &Tfrm_importarxmltv::btn_abrirClick);
    connect(m_ui->btn_carregar, &QPushButton::clicked, this, &Tfrm_importarxmltv::btn_carregarClick);
    connect(m_ui->btn_cancelar, &QPushButton::clicked, this, &Tfrm_importarxmltv::btn_cancelarClick);
    connect(m_ui->edt_arquivo, &QLineEdit::returnPressed, this, &Tfrm_importarxmltv::btn_carregarClick);
    connect(m_ui->btn_procura, &QPushButton::clicked, this, &Tfrm_importarxmltv::searchClick);
    connect(m_ui->btn_insere_grade, &QPushButton::clicked, this, &Tfrm_importarxmltv::insertClick);
    // A channel the user picks is kept; only one nobody chose is proposed again when the guide changes.
    connect(m_ui->canal, &QComboBox::activated, this, [this] { m_channelSettled = true; });
    connect(m_ui->showEmptyChannels, &QCheckBox::toggled, this, [this] {
        if (m_haveGuide)
            RunGuarded(m_services.dialogs, [this] { fillChannelTable(); });
    });
    connect(m_ui->refreshHours, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int hours) { setXmltvRefreshHours(m_services.settings, hours); });
    updateInsertButton();
    connect(m_loader.get(), &XmltvLoader::progress, this, [this](qint64 done, qint64 total) {
        m_ui->ProgressBar1->setValue(total > 0 ? int(done * 1000 / total) : 0);
    });
    connect(m_loader.get(), &XmltvLoader::loaded, this, &Tfrm_importarxmltv::onGuideLoaded);
    connect(m_loader.get(), &XmltvLoader::failed, this, &Tfrm_importarxmltv::onGuideFailed);
}

Tfrm_importarxmltv::~Tfrm_importarxmltv() = default;

bool Tfrm_importarxmltv::loading() const
{
    return (m_download && m_download->running()) || m_loader->running();
}

const XmltvGuide* Tfrm_importarxmltv::loadedGuide() const
{
    return m_haveGuide ? &m_loader->guide() : nullptr;
}

void Tfrm_importarxmltv::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_importarxmltv::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Closed: the next showing is for the editor's program unless its opener says otherwise.
    if (!event->spontaneous())
        m_ownProgram = false;
}

void Tfrm_importarxmltv::showForOwnProgram()
{
    m_ownProgram = true;
    if (isVisible())
        FormShow(); // already open for the editor's program: start over for a program of its own
    ShowWindow(*this);
}

void Tfrm_importarxmltv::setProgramName(const QString& name)
{
    m_ui->edt_nomepgm->setText(name);
}

bool Tfrm_importarxmltv::selectChannel(const QString& canal)
{
    const int entry = m_ui->canal->findText(canal, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry < 0)
        return false;
    m_ui->canal->setCurrentIndex(entry);
    m_channelSettled = true; // a guide read next keeps it
    return true;
}

void Tfrm_importarxmltv::pressProcura()
{
    m_ui->btn_procura->click();
}

void Tfrm_importarxmltv::loadGuideFrom(const QString& source)
{
    m_ui->edt_arquivo->setText(source);
    btn_carregarClick();
}

QStringList Tfrm_importarxmltv::registeredChannels()
{
    QStringList canais;
    for (const RegisteredChannel& channel : ReadRegisteredChannels(qry_canal))
        canais << channel.canal;
    return canais;
}

void Tfrm_importarxmltv::FormShow()
{
    RunGuarded(m_services.dialogs, [this] {
        const Tfrm_editpgm& editor = *m_windows.frm_editpgm;
        TextGrid::clearCells(*m_ui->grideventos);
        foundAirings.clear();
        updateInsertButton();
        m_ui->refreshHours->setValue(xmltvRefreshHours(m_services.settings));
        // For a program of its own the search text is free and the name to store is asked here; for the
        // editor's program the editor's name is searched, and only a new program's may be changed.
        m_ui->edt_nomepgm->setReadOnly(!m_ownProgram && !editor.novo_evento);
        m_ui->edt_nomepgm->setText(m_ownProgram ? QString() : editor.programName());
        for (QWidget* own :
             {static_cast<QWidget*>(m_ui->label_programName), static_cast<QWidget*>(m_ui->programName),
              static_cast<QWidget*>(m_ui->label_speechForm), static_cast<QWidget*>(m_ui->speechForm)})
            own->setVisible(m_ownProgram);
        m_ui->programName->setText(QString());
        m_ui->speechForm->setText(QString());
        const QStringList canais = registeredChannels();
        m_ui->canal->clear();
        m_ui->canal->addItems(canais);
        const int editorChannel = m_ownProgram ? -1 : int(canais.indexOf(editor.channelName()));
        m_ui->canal->setCurrentIndex(editorChannel);
        m_channelSettled = editorChannel >= 0;
        if (m_haveGuide)
            fillChannelTable(); // the channel list may have changed since the guide was read
        proposeChannel();
    });
}

// Where neither the editor nor the user chose a channel, proposes the first registered one that a guide
// channel with programmes is tied to, so that a search finds something at once; failing that, the first.
void Tfrm_importarxmltv::proposeChannel()
{
    QComboBox& combo = *m_ui->canal;
    if (m_channelSettled && combo.currentIndex() >= 0)
        return;
    if (m_haveGuide) {
        QSet<QString> tied;
        const QList<XmltvChannel>& channels = m_loader->guide().channels;
        for (qsizetype i = 0; i < channels.size(); ++i) {
            if (m_channelProgrammes.value(i) > 0) {
                const QString canal = canalOf(channels[i].id);
                if (!canal.isEmpty())
                    tied.insert(canal);
            }
        }
        if (combo.currentIndex() >= 0 && tied.contains(combo.currentText()))
            return;
        for (int i = 0; i < combo.count(); ++i) {
            if (tied.contains(combo.itemText(i))) {
                combo.setCurrentIndex(i);
                return;
            }
        }
    }
    if (combo.currentIndex() < 0 && combo.count() > 0)
        combo.setCurrentIndex(0);
}

// The title picked becomes the program's name and speech form, unless the user has written them already.
void Tfrm_importarxmltv::proposeOwnName(const QString& title)
{
    for (QLineEdit* field : {m_ui->programName, m_ui->speechForm}) {
        if (!field->isModified() || field->text().trimmed().isEmpty())
            field->setText(title);
    }
}

void Tfrm_importarxmltv::btn_abrirClick()
{
    const QString path = m_services.files.openFileName(
        QStringLiteral("Abrir guia XMLTV"), QString(),
        QStringLiteral("Guias XMLTV (*.xml *.xml.gz *.gz);;Todos os arquivos (*)"));
    if (path.isEmpty())
        return;
    m_ui->edt_arquivo->setText(path);
    btn_carregarClick();
}

void Tfrm_importarxmltv::setBusy(bool busy)
{
    m_ui->btn_abrir->setEnabled(!busy);
    m_ui->btn_carregar->setEnabled(!busy);
    m_ui->btn_procura->setEnabled(!busy);
    m_ui->btn_cancelar->setEnabled(busy);
    updateInsertButton();
}

// Only times on the grid may be inserted, and only while no other guide is being read.
void Tfrm_importarxmltv::updateInsertButton()
{
    m_ui->btn_insere_grade->setEnabled(!loading() && !foundAirings.isEmpty());
}

void Tfrm_importarxmltv::btn_carregarClick()
{
    if (loading())
        return;
    const QString source = m_ui->edt_arquivo->text().trimmed();
    if (source.isEmpty()) {
        m_services.dialogs.message(QStringLiteral("Informe o arquivo ou o endereço do guia XMLTV."), kAtencao,
                                   Dialogs::Icon::Warning);
        return;
    }
    m_ui->ProgressBar1->setValue(0);
    m_cancelPressed = false;
    m_readingSource = source;
    // This read keeps its own copy; a refresh writing one at the same time would only race with it.
    m_windows.monitor->guideWatch().refresh().cancel();
    setBusy(true);
    if (IsGuideAddress(source)) {
        startDownload(source);
        return;
    }
    startReading(GuideSourceFile(source));
}

void Tfrm_importarxmltv::btn_cancelarClick()
{
    if (!loading())
        return;
    m_cancelPressed = true;
    if (m_download)
        m_download->cancel();
    m_loader->cancel();
}

void Tfrm_importarxmltv::startDownload(const QString& address)
{
    // A downloader per download, so each one takes the deadline and size cap the settings give now. The
    // network is reached only through the services.
    if (!m_services.guideDownloads) {
        onGuideFailed(QStringLiteral("Não há acesso à rede configurado para baixar o guia."));
        return;
    }
    m_download = m_services.guideDownloads();
    connect(m_download.get(), &GuideDownload::progress, this, [this](qint64 done, qint64 total) {
        // The download fills the first half of the bar when its size is known.
        if (total > 0)
            m_ui->ProgressBar1->setValue(int(done * 500 / total));
    });
    connect(m_download.get(), &GuideDownload::finished, this,
            [this] { startReading(m_download->fileName()); });
    connect(m_download.get(), &GuideDownload::failed, this, &Tfrm_importarxmltv::onGuideFailed);
    m_download->start(QUrl(address));
}

void Tfrm_importarxmltv::startReading(const QString& path)
{
    m_loader->setChannelsToMatch(registeredChannels());
    m_loader->start(path, m_windows.monitor->guideWatch().refresh().keptCopyPath());
}

void Tfrm_importarxmltv::readingEnded()
{
    if (m_download)
        m_download->discard();
    setBusy(false);
}

void Tfrm_importarxmltv::onGuideLoaded()
{
    readingEnded();
    m_ui->ProgressBar1->setValue(1000);
    RunGuarded(m_services.dialogs, [this] {
        m_haveGuide = true;
        m_loadedSource = m_readingSource;
        m_loadedAt = m_services.clock.now();
        keepGuideCopy();
        // A new guide is a new search: nothing found for the old one may be inserted.
        foundAirings.clear();
        updateInsertButton();
        TextGrid::clearCells(*m_ui->grideventos);
        m_ui->readResult->setText(GuideReadSummary(m_loader->guide()));
        m_storedMapping = XmltvMapping(m_services.connection.handle()).load();
        m_searchedChannels.clear();
        m_channelProgrammes = ProgrammesPerChannel(m_loader->guide());
        fillChannelTable();
        proposeChannel();
    });
    emit guideLoaded();
}

// The guide read is the one the refresh follows from now on, and the one the schedule check reads offline.
void Tfrm_importarxmltv::keepGuideCopy()
{
    RememberGuideSource(m_services.settings, m_loadedSource);
    if (!m_loader->keepError().isEmpty()) {
        m_services.dialogs.message(
            m_loader->keepError() + QStringLiteral(" A grade só poderá ser conferida com este guia enquanto "
                                                   "o programa estiver aberto."),
            kAtencao, Dialogs::Icon::Warning);
        return;
    }
    KeptGuide kept;
    kept.source = m_loadedSource;
    // A guide read from an address came through the last download, which keeps its validators.
    if (IsGuideAddress(m_loadedSource) && m_download) {
        kept.etag = m_download->etag();
        kept.lastModified = m_download->lastModified();
    } else {
        kept.fileStamp = FileStamp(GuideSourceFile(m_loadedSource));
    }
    kept.keptAt = m_loadedAt;
    kept.write(m_services.settings);
}

void Tfrm_importarxmltv::onGuideFailed(const QString& message)
{
    readingEnded();
    m_ui->ProgressBar1->setValue(0);
    // A read the user stopped is no error.
    if (m_cancelPressed)
        m_services.dialogs.message(message, kAtencao, Dialogs::Icon::Information);
    else
        m_services.dialogs.message(message, kErro, Dialogs::Icon::Error);
    emit guideFailed();
}

// The registered channel a guide channel maps to: the user's stored choice, else the match by name.
QString Tfrm_importarxmltv::canalOf(const QString& xmltvId) const
{
    const auto stored = m_storedMapping.constFind(xmltvId);
    return stored != m_storedMapping.constEnd() ? *stored : m_proposedMapping.value(xmltvId);
}

// The table shows the user's stored choices and, for the other channels, the registered channel their name
// matches. Those matches are only proposals: they are stored when an insert uses them (see
// confirmProposals), so reading a guide writes nothing to tv.mdb.
void Tfrm_importarxmltv::fillChannelTable()
{
    const XmltvGuide& guide = m_loader->guide();
    const QStringList canais = registeredChannels();
    // Matched on the reading thread, unless the channels were registered since.
    m_proposedMapping = canais == m_loader->matchedAgainst() ? m_loader->matchedChannels()
                                                             : MatchChannels(guide.channels, canais);
    const bool showEmpty = m_ui->showEmptyChannels->isChecked();

    QList<GuideChannelRow> rows;
    rows.reserve(guide.channels.size());
    for (qsizetype i = 0; i < guide.channels.size(); ++i) {
        const XmltvChannel& channel = guide.channels[i];
        // Guides list many channels without a single programme; they are shown only when asked for.
        const int programmes = m_channelProgrammes.value(i);
        if (programmes == 0 && !showEmpty)
            continue;
        // What the user chose before wins over a match by name, "no channel" included.
        const auto stored = m_storedMapping.constFind(channel.id);
        const bool chosen = stored != m_storedMapping.constEnd();
        rows.append({channel.id, channel.displayNames, programmes,
                     chosen ? *stored : m_proposedMapping.value(channel.id),
                     !chosen && m_proposedMapping.contains(channel.id)});
    }

    m_channelDelegate->setCanais(canais);
    m_channelModel->setRows(std::move(rows));
    m_ui->grid_canais->resizeColumnsToContents();
}

void Tfrm_importarxmltv::channelMappingChanged(const QString& xmltvId, const QString& canal)
{
    RunGuarded(m_services.dialogs, [&] {
        XmltvMapping(m_services.connection.handle()).store(xmltvId, canal);
        m_storedMapping.insert(xmltvId, canal);
        proposeChannel();
    });
}

// An insert uses the guide channels the search read: their matches by name become the user's mapping, so
// that a later guide, the schedule check and a renamed channel keep reading the program from the same
// channels. Channels without programmes gave nothing to the insert and stay proposals. One transaction.
void Tfrm_importarxmltv::confirmProposals()
{
    const QList<XmltvChannel>& channels = m_loader->guide().channels;
    QHash<QString, QString> confirmed;
    QSet<QString> ids;
    for (qsizetype i : std::as_const(m_searchedChannels)) {
        const QString& id = channels[i].id;
        if (m_channelProgrammes.value(i) > 0 && !m_storedMapping.contains(id) &&
            m_proposedMapping.contains(id)) {
            confirmed.insert(id, m_proposedMapping.value(id));
            ids.insert(id);
        }
    }
    if (confirmed.isEmpty())
        return;
    XmltvMapping(m_services.connection.handle()).storeAll(confirmed);
    m_storedMapping.insert(confirmed);
    m_channelModel->confirm(ids);
}

void Tfrm_importarxmltv::searchClick()
{
    RunGuarded(m_services.dialogs, [this] {
        // A search that is refused must not leave the last one's times to be inserted under a new name.
        TextGrid::clearCells(*m_ui->grideventos);
        foundAirings.clear();
        updateInsertButton();
        if (!m_haveGuide) {
            m_services.dialogs.message(QStringLiteral("Carregue um guia XMLTV antes de procurar."), kAtencao,
                                       Dialogs::Icon::Warning);
            return;
        }
        const QString canal = m_ui->canal->currentText();
        if (m_ui->canal->count() == 0) {
            m_services.dialogs.message(
                QStringLiteral(
                    "Nenhum canal está cadastrado. Cadastre os canais no editor de programas "
                    "(Evento → Inserir novo evento, botão Cadastrar novo canal) e abra esta janela "
                    "de novo."),
                kAtencao, Dialogs::Icon::Warning);
            return;
        }
        const XmltvGuide& guide = m_loader->guide();
        QSet<QString> ids;
        QList<qsizetype> searched;
        for (qsizetype i = 0; !canal.isEmpty() && i < guide.channels.size(); ++i) {
            if (canalOf(guide.channels[i].id) == canal) {
                ids.insert(guide.channels[i].id);
                searched.append(i);
            }
        }
        if (ids.isEmpty()) {
            m_services.dialogs.message(
                QStringLiteral("Nenhum canal do guia corresponde ao canal \"%1\". Escolha o canal "
                               "cadastrado na tabela de canais do guia.")
                    .arg(canal),
                kAtencao, Dialogs::Icon::Warning);
            return;
        }
        const QString escolhido = chooseTitle(CandidateTitles(guide, ids, m_ui->edt_nomepgm->text()));
        if (escolhido.isEmpty())
            return;
        m_ui->edt_nomepgm->setText(escolhido);
        if (m_ownProgram)
            proposeOwnName(escolhido);
        m_chosenTitle = escolhido;
        m_searchedChannels = searched;
        foundAirings = WeeklyAirings(guide, ids, escolhido);
        m_coveredWeekdays = CoveredWeekdays(guide, ids);
        fillAiringsGrid();
        updateInsertButton();
    });
}

QString Tfrm_importarxmltv::chooseTitle(const QStringList& candidatos)
{
    return m_windows.frm_seleciona_nome_correto->escolher_nome(candidatos);
}

void Tfrm_importarxmltv::fillAiringsGrid()
{
    QTableWidget& grade = *m_ui->grideventos;
    TextGrid::clearCells(grade);
    grade.setColumnCount(7);
    std::array<int, 8> linhas{};
    for (const Airing& a : foundAirings) {
        const int row = ++linhas[std::size_t(a.diasemana)];
        if (row + 1 > TextGrid::rowCount(grade))
            TextGrid::setRowCount(grade, row + 1);
        TextGrid::setCell(grade, a.diasemana - 1, row, a.hora + QStringLiteral(" (") + a.duracao + u')');
    }
    for (int d = 0; d < 7; ++d)
        TextGrid::setCell(grade, d, 0, kWeekdayTitles[std::size_t(d)]);
}

QString Tfrm_importarxmltv::replaceQuestion(const QList<int>& untouched) const
{
    if (untouched.isEmpty())
        return kReplaceQuestion;
    const QString sentence =
        untouched.size() == 1
            ? QStringLiteral(
                  "O guia não cobre o dia inteiro de: %1; os horários desse dia não serão alterados.")
            : QStringLiteral("O guia não cobre os dias inteiros de: %1; os horários desses dias não serão "
                             "alterados.");
    return kReplaceQuestion + u' ' + sentence.arg(WeekdayNameList(untouched));
}

void Tfrm_importarxmltv::insertClick()
{
    RunGuarded(m_services.dialogs, [this] {
        Tfrm_editpgm& editor = *m_windows.frm_editpgm;
        ScheduleWriter& writer = *m_windows.writer;
        writer.clear();
        if (foundAirings.isEmpty()) {
            m_services.dialogs.message(
                QStringLiteral("Nenhum horário para este programa foi encontrado no guia XMLTV..."),
                kAtencaoInsert, Dialogs::Icon::Warning);
            return;
        }
        // A weekday the guide does not cover whole keeps its stored slots and gets none from the guide.
        QList<int> covered;
        QList<int> untouched;
        for (int d = 1; d <= 7; ++d)
            (m_coveredWeekdays[std::size_t(d)] ? covered : untouched) << d;
        if (covered.isEmpty()) {
            m_services.dialogs.message(
                QStringLiteral("O guia não cobre nenhum dia inteiro da semana neste canal; os horários "
                               "guardados não serão alterados."),
                kAtencaoInsert, Dialogs::Icon::Warning);
            return;
        }

        // Whose program this is: the one named here, a new one of the editor's (named by the search), or
        // the one the editor has open.
        const bool editorsProgram = !m_ownProgram && !editor.novo_evento;
        QString nome;
        QString fala;
        if (m_ownProgram) {
            nome = m_ui->programName->text().trimmed();
            fala = m_ui->speechForm->text().trimmed();
        } else if (!editorsProgram) {
            nome = m_ui->edt_nomepgm->text();
            fala = nome;
        } else {
            nome = editor.programName();
            fala = editor.speechForm();
        }
        RequireProgramName(nome);
        if (!m_services.dialogs.confirm(replaceQuestion(untouched), kAtencaoInsert, Dialogs::Icon::Question))
            return;

        const QString canal = m_ui->canal->currentText();
        // The program being edited goes, and so does any program of this name and channel with one of the
        // durations found: importing the same guide twice then leaves the same events, not twice as many.
        QList<QStringList> apagar; // name, channel, duration
        if (editorsProgram)
            apagar.append({editor.programName(), editor.channelName(), editor.durationText()});
        for (const Airing& a : foundAirings) {
            const QStringList stored{nome, canal, a.duracao};
            if (!apagar.contains(stored))
                apagar.append(stored);
        }
        // Built whole before any is queued: a statement refused on the way leaves the queue empty.
        QStringList statements;
        for (int d : covered) {
            for (const QStringList& stored : apagar)
                statements << ImportWeekdayDeleteStatement(stored[0], stored[1], stored[2], d);
        }
        for (const Airing& a : foundAirings) {
            if (m_coveredWeekdays[std::size_t(a.diasemana)])
                statements << ImportInsertStatement(nome, fala, canal, a.hora, a.diasemana, a.duracao);
        }
        for (const QString& statement : std::as_const(statements))
            writer.add(statement);
        // One transaction: a failure is shown, the queue is kept and this window stays.
        writer.run();
        if (!m_ownProgram)
            editor.importWritten();
        confirmProposals();
        rememberFollowedTitle(nome, canal);
        close();
    });
}

void Tfrm_importarxmltv::rememberFollowedTitle(const QString& programa, const QString& canal)
{
    FollowedTitles(m_services.connection.handle())
        .store({programa, canal}, {m_chosenTitle, GuideOrigin::Xmltv, m_loadedSource});
}
