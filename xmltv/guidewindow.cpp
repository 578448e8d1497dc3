/*
 * Lists the guide's airings, by channel and day or as a search's finds, and makes reminders, title
 * rules or an import search from the chosen one. A guide comes from the import window or from the
 * kept copy, read by m_reader; indexGuide() hands it to m_indexer, and guideIndexed() puts the
 * resulting browser in place. Then channels, days and airings are filled in that order, as the
 * airings depend on the channel and day chosen. m_browser, m_source and m_stamp describe the guide
 * shown, m_indexingSource and m_indexingStamp the one on its way. Hiding the window drops the
 * browser, and showing it loads a guide again.
 */
#include "guidewindow.h"
#include "ui_guidewindow.h"
#include "ui_titleruledialog.h"

#include "appwindows.h"
#include "calendarpublisher.h"
#include "clock.h"
#include "connection.h"
#include "dialogs.h"
#include "errordisplay.h"
#include "guideairingsmodel.h"
#include "guideindexer.h"
#include "guiderefresh.h"
#include "guidereminders.h"
#include "guidetitle.h"
#include "guidewatch.h"
#include "importarxmltv.h"
#include "keptguide.h"
#include "monitor.h"
#include "oneoffreminders.h"
#include "query.h"
#include "services.h"
#include "titleruledialog.h"
#include "titlerules.h"
#include "weeklyslots.h"
#include "windowhelpers.h"
#include "xmltvloader.h"
#include "xmltvmapping.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStringListModel>

#include <utility>

namespace {

const QString kAtencao = QStringLiteral("Atenção");

// The zone is given by the caller so that times read as the guide was indexed: 0 ms in UTC gives
// "00:00".
QString ClockText(qint64 ms, const QTimeZone& zone)
{
    return QDateTime::fromMSecsSinceEpoch(ms, zone).toString(QStringLiteral("HH:mm"));
}

// When an airing starts, told from today: "às 21:30", "amanhã às 08:00", "em 27/12 às 10:00".
QString StartText(qint64 ms, const QDate& today, const QTimeZone& zone)
{
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(ms, zone);
    const QString clock = start.toString(QStringLiteral("HH:mm"));
    if (start.date() == today)
        return QStringLiteral("às %1").arg(clock);
    if (start.date() == today.addDays(1))
        return QStringLiteral("amanhã às %1").arg(clock);
    // Later days and past days both end here: with today 26/12, a start on 28/12 gives "em 28/12
    // às ...", and so does one on 25/12 with its own date. The year is not written.
    return QStringLiteral("em %1 às %2").arg(start.toString(QStringLiteral("dd/MM")), clock);
}

// A channel as the list names it: a registered one by its number and name, with the guide's name when that
// says more; the others by the guide's name.
QString ChannelText(const BrowsedChannel& channel)
{
    if (channel.canal.isEmpty())
        return channel.name;
    QString text = QStringLiteral("%1 %2").arg(channel.numero).arg(channel.canal);
    // Compared by key, so a difference in case or accents adds nothing: number 5, "Canal Um" and
    // the guide's "CANAL UM" give "5 Canal Um", while the guide's "Canal Um HD" gives "5 Canal Um
    // (Canal Um HD)".
    if (GuideTitleKey(channel.name) != GuideTitleKey(channel.canal))
        text += QStringLiteral(" (%1)").arg(channel.name);
    return text;
}

// Guide text is put into the details pane's HTML, so an ampersand or angle bracket in a title must
// be escaped to appear as itself and not be read as formatting.
QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

GuideWindow::GuideWindow(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint),
      m_services(services), m_windows(windows), m_ui(std::make_unique<Ui::GuideWindow>()),
      m_reader(std::make_unique<XmltvLoader>())
{
    m_ui->setupUi(this);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // These three have the window as their Qt parent, which deletes them with it.
    m_indexer = new GuideIndexer(this);
    m_airings = new GuideAiringsModel(this);
    m_channelNames = new QStringListModel(this);
    // Models are set before the connections below ask for selectionModel(): setModel() gives a
    // view a new selection model, and a connection made to the earlier one would hear nothing.
    m_ui->channelList->setModel(m_channelNames);
    m_ui->airingsView->setModel(m_airings);
    m_ui->airingsView->verticalHeader()->hide();
    m_ui->channelSplitter->setSizes({185, 815});
    m_ui->detailsSplitter->setSizes({330, 200});
    // Until a guide shows, the list is laid out as a channel's day.
    m_ui->airingsView->setColumnHidden(GuideAiringsModel::ColumnDia, true);
    m_ui->airingsView->setColumnHidden(GuideAiringsModel::ColumnCanal, true);
    m_ui->progressBar->hide();
    ShowHintWhileEmpty(*m_ui->airingsView, QStringLiteral("Nenhum programa para mostrar."));

    connect(m_ui->nowButton, &QPushButton::clicked, this, &GuideWindow::nowButtonClick);
    connect(m_ui->remindOnceButton, &QPushButton::clicked, this, &GuideWindow::remindOnceClick);
    connect(m_ui->remindAlwaysButton, &QPushButton::clicked, this, &GuideWindow::remindAlwaysClick);
    connect(m_ui->followWeeklyButton, &QPushButton::clicked, this, &GuideWindow::followWeeklyClick);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->channelList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { channelChosen(current.row()); });
    // Emptying the chooser sends index -1, whose missing data makes m_day an invalid date. The
    // fillers block this signal and set m_day themselves.
    connect(m_ui->dayChooser, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        m_day = m_ui->dayChooser->itemData(index).toDate();
        RunGuarded(m_services.dialogs, [this] { showAirings(); });
    });
    // The box changes which channels are listed and which days are offered, so both lists are
    // rebuilt before the airings are read from their selections.
    connect(m_ui->showAllChannels, &QCheckBox::toggled, this, [this] {
        RunGuarded(m_services.dialogs, [this] {
            fillChannels();
            fillDays();
            showAirings();
        });
    });
    // Each letter typed searches again: the index answers without a pass over the guide.
    connect(m_ui->searchEdit, &QLineEdit::textChanged, this,
            [this] { RunGuarded(m_services.dialogs, [this] { showAirings(); }); });
    connect(m_ui->airingsView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showDetails(); });

    connect(m_reader.get(), &XmltvLoader::progress, this, [this](qint64 done, qint64 total) {
        // Counted in thousandths, matching the bar's range, for finer steps than the label's: 1234
        // of 10000 gives 123 on the bar and "12%" in the text. A total of zero or less shows 0
        // instead of dividing by it.
        const int permille = total > 0 ? int(done * 1000 / total) : 0;
        m_ui->progressBar->setValue(permille);
        m_ui->statusLabel->setText(QStringLiteral("Lendo o guia: %1%").arg(permille / 10));
    });
    connect(m_reader.get(), &XmltvLoader::loaded, this, [this] {
        m_readStopped = false; // it ended before it saw it was to stop
        if (!isVisible()) {
            m_reader->releaseGuide(); // read for a window closed meanwhile
            return;
        }
        // The reader's share of the guide goes when the window closes: handing the memory back then costs
        // the window nothing the user waits on.
        const QDateTime keptAt = m_readingKeptAt;
        const KeptGuide kept = KeptGuide::read(m_services.settings);
        RunGuarded(m_services.dialogs, [&] {
            indexGuide(m_reader->guide(),
                       QStringLiteral("%1 (cópia guardada em %2)")
                           .arg(kept.source, keptAt.toString(QStringLiteral("dd/MM/yyyy HH:mm"))),
                       keptAt);
        });
    });
    connect(m_reader.get(), &XmltvLoader::failed, this, [this](const QString& message) {
        m_ui->progressBar->hide();
        // A read stopped when the window was closed is no failure; opened again meanwhile, it reads anew.
        if (std::exchange(m_readStopped, false)) {
            // While the stopped read was still ending, readKeptCopy() found the reader running and
            // started nothing; the read that the reopened window waits for begins here.
            if (isVisible())
                RunGuarded(m_services.dialogs, [this] { loadGuide(); });
            return;
        }
        if (!isVisible())
            return;
        m_ui->statusLabel->setText(QStringLiteral("A cópia guardada do guia não pôde ser lida."));
        m_windows.monitor->guideWatch().refresh().keptCopyUnreadable(); // kept anew at the next refresh
        m_services.dialogs.message(message, QStringLiteral("Erro!"), Dialogs::Icon::Error);
    });
    connect(m_indexer, &GuideIndexer::indexed, this, &GuideWindow::guideIndexed);

    // A guide read or kept while this window is open is the one to show now.
    connect(windows.frm_importarxmltv.get(), &Tfrm_importarxmltv::guideLoaded, this, [this] {
        // A hidden window can ignore this, since showing it calls loadGuide() anyway.
        if (isVisible())
            RunGuarded(m_services.dialogs, [this] { loadGuide(); });
    });
    connect(&windows.monitor->guideWatch().refresh(), &GuideRefresh::refreshed, this, [this] {
        if (isVisible())
            RunGuarded(m_services.dialogs, [this] { loadGuide(); });
    });
}

// Defaulted in this file, where the types held by unique_ptr are complete, as their deletion
// needs.
GuideWindow::~GuideWindow() = default;

// Built at first use and then reused. The accepted signal is connected along with the creation, so
// one OK adds one rule however often the dialog was opened.
TitleRuleDialog& GuideWindow::titleRuleDialog()
{
    if (!m_titleRuleDialog) {
        m_titleRuleDialog = new TitleRuleDialog(this);
        connect(m_titleRuleDialog, &QDialog::accepted, this,
                [this] { RunGuarded(m_services.dialogs, [this] { addTitleRule(); }); });
    }
    return *m_titleRuleDialog;
}

// Covers both stages: the read of the kept copy, and the indexing after it, during which
// m_indexTicket is not 0. The ticket goes back to 0 when its result arrives or the window is
// hidden.
bool GuideWindow::reading() const
{
    return m_reader->running() || m_indexTicket != 0;
}

// Rows and columns sized for the window's font, once the forms have grown with a larger desktop font.
void GuideWindow::fitListToFont()
{
    // Rows of one height the view need not measure: a search may list hundreds.
    QHeaderView& rows = *m_ui->airingsView->verticalHeader();
    rows.setSectionResizeMode(QHeaderView::Fixed);
    rows.setDefaultSectionSize(fontMetrics().height() + 6);
    // Columns as wide as their usual texts in the window's font, so that a day's list fits without
    // scrolling sideways; the reminder column takes what is left.
    QHeaderView& columns = *m_ui->airingsView->horizontalHeader();
    columns.setStretchLastSection(true);
    // The wider of a column's usual text and its title, which the header may draw in a bolder font.
    QFont headerFont = columns.font();
    headerFont.setBold(true);
    const QFontMetrics headerMetrics(headerFont);
    // Sets the width to the larger of the two texts plus 16 pixels: a sample of 60 pixels under a
    // title of 72 gives 88.
    const auto fit = [&](int column, const QString& sample) {
        const QString title = m_airings->headerData(column, Qt::Horizontal).toString();
        columns.resizeSection(
            column,
            std::max(fontMetrics().horizontalAdvance(sample), headerMetrics.horizontalAdvance(title)) + 16);
    };
    fit(GuideAiringsModel::ColumnDia, QStringLiteral("00/00"));
    fit(GuideAiringsModel::ColumnHora, QStringLiteral("00:00"));
    // ColumnHora is fitted twice so that both widths can be read back: this one for a search,
    // where the date has a column of its own, and a wider one for a channel's day. showSearch()
    // and showDay() switch between them.
    m_searchHourWidth = columns.sectionSize(GuideAiringsModel::ColumnHora);
    // A day's list writes the date beside the time of a programme begun the night before.
    fit(GuideAiringsModel::ColumnHora, QStringLiteral("00/00 00:00"));
    m_dayHourWidth = columns.sectionSize(GuideAiringsModel::ColumnHora);
    fit(GuideAiringsModel::ColumnCanal, QStringLiteral("Discovery Chan"));
    fit(GuideAiringsModel::ColumnTitulo, QStringLiteral("Sessão de Cinema Especial"));
    fit(GuideAiringsModel::ColumnEpisodio, QStringLiteral("Capítulo 120 (T1)"));
    fit(GuideAiringsModel::ColumnDuracao, QStringLiteral("00h00"));
    fit(GuideAiringsModel::ColumnCategoria, QStringLiteral("Documentário"));
    fit(GuideAiringsModel::ColumnExibicao, QStringLiteral("inédito"));
    // The second fit left the day's width in place; the layout now in use, told by whether
    // ColumnDia is hidden, decides which of the two stays.
    m_ui->airingsView->horizontalHeader()->resizeSection(
        GuideAiringsModel::ColumnHora,
        m_ui->airingsView->isColumnHidden(GuideAiringsModel::ColumnDia) ? m_dayHourWidth : m_searchHourWidth);
}

void GuideWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done at the first show and not repeated, so opening the window again does not undo column
    // widths changed meanwhile.
    if (!std::exchange(m_listFitted, true))
        fitListToFont();
    // A spontaneous event comes from the window system, as when a minimized window is restored.
    // hideEvent() kept the guide in that case, so there is nothing to load.
    if (!event->spontaneous())
        FormShow();
}

void GuideWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    // A large guide holds much memory; it is read again when the window is next opened.
    if (m_reader->running()) {
        // The read ends later, through the loaded or failed handler. The flag tells the latter
        // that the end was asked for, so that no error is shown.
        m_reader->cancel();
        m_readStopped = true;
    }
    // No pass has ticket 0, so guideIndexed() turns away the result of one still under way.
    m_indexTicket = 0;
    // The model was handed the browser too, so it is emptied before m_browser is reset; otherwise
    // it would be left with airings of a guide that is going away.
    m_airings->setAirings(nullptr, {});
    m_channelNames->setStringList({});
    m_browser.reset();
    m_stamp = QDateTime();
    m_reader->releaseGuide(); // last: it hands back to the system what the guide held
    // Rejecting sends no accepted signal, so a rule still being written is not added.
    if (m_titleRuleDialog)
        m_titleRuleDialog->reject();
}

// Reminders added or deleted elsewhere while this window stayed open are marked when the user comes back to
// it.
void GuideWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        RunGuarded(m_services.dialogs, [this] { readReminders(); });
}

void GuideWindow::FormShow()
{
    RunGuarded(m_services.dialogs, [this] {
        // Reminders come first, so that the airings loaded next are marked as soon as they are
        // listed.
        readReminders();
        loadGuide();
    });
}

qint64 GuideWindow::nowMs() const
{
    return m_services.clock.now().toMSecsSinceEpoch();
}

void GuideWindow::readReminders()
{
    // The coverage is computed anew from the store, from weekly slots, title rules and one-off
    // reminders together, and replaces what the model had. Call this after a change to any of the
    // three.
    Connection& connection = m_services.connection;
    m_airings->setReminders(ReminderCoverage(ReadWeeklySlots(connection).weeklySlots,
                                             TitleRules(connection).all(), OneOffReminders(connection).all(),
                                             QTimeZone::systemTimeZone()));
    // The details pane names the reminder kinds as well, so it is drawn again for the airing
    // selected.
    showDetails();
}

// The import's guide when it is the newer, else the kept copy; a guide shown already is not read again.
void GuideWindow::loadGuide()
{
    const Tfrm_importarxmltv& import = *m_windows.frm_importarxmltv;
    const KeptGuide kept = KeptGuide::read(m_services.settings);
    const QString copy = m_windows.monitor->guideWatch().refresh().keptCopyPath();
    // Both are needed: the file itself and the time it was kept, without which it could be neither
    // compared with the import's guide nor recognised later as the one shown.
    const bool haveCopy = QFileInfo(copy).isFile() && kept.keptAt.isValid();
    const XmltvGuide* imported = import.loadedGuide();
    // Equal times favour the import's guide, which is in memory already and spares a read of the
    // file. With the import at 10:05 and the copy at 10:05 the import's is shown; with the copy at
    // 10:06 the copy is read. Without a copy, the import's guide serves whatever its time.
    if (imported && (!haveCopy || import.loadedAt() >= kept.keptAt)) {
        // Source and time together identify an imported guide. Nothing is started when that guide
        // is on screen or its index is on the way.
        const bool shown = m_browser && m_stamp == import.loadedAt() && m_source == import.loadedSource();
        const bool coming = m_indexTicket != 0 && m_indexingStamp == import.loadedAt() &&
                            m_indexingSource == import.loadedSource();
        if (!shown && !coming)
            indexGuide(*imported, import.loadedSource(), import.loadedAt());
        return;
    }
    if (!haveCopy)
        return showNoGuide();
    // The kept copy is recognised by its time alone, whether it is shown or being indexed.
    if ((m_browser && m_stamp == kept.keptAt) || (m_indexTicket != 0 && m_indexingStamp == kept.keptAt))
        return;
    readKeptCopy(kept.keptAt);
}

void GuideWindow::readKeptCopy(const QDateTime& keptAt)
{
    // One read at a time: a read under way goes on with the time it was started for.
    if (m_reader->running())
        return;
    // Remembered at the start, since the settings may tell of a later copy by the time the read
    // ends. The guide is then stamped with the time of the copy actually read, and loadGuide() can
    // see that a later one is newer.
    m_readingKeptAt = keptAt;
    // The range is set for each read because indexGuide() leaves the bar in its busy state, with a
    // range of 0 to 0.
    m_ui->progressBar->setRange(0, 1000);
    m_ui->progressBar->setValue(0);
    m_ui->progressBar->show();
    m_ui->statusLabel->setText(QStringLiteral("Lendo a cópia guardada do guia..."));
    m_reader->start(m_windows.monitor->guideWatch().refresh().keptCopyPath());
}

void GuideWindow::indexGuide(const XmltvGuide& guide, const QString& source, const QDateTime& stamp)
{
    // Everything the pass needs from the store, the mapping and the registered channels, is
    // gathered here and goes along in the request with the guide and the zone.
    GuideIndexer::Request request;
    request.guide = guide;
    request.storedMapping = XmltvMapping(m_services.connection.handle()).load();
    Query canais(m_services.connection);
    canais.SQL.Add(QStringLiteral("select canal, numero from canais"));
    canais.Open();
    for (; !canais.Eof(); canais.Next())
        request.registered.append({canais.FieldByName(QStringLiteral("canal")).AsString(),
                                   canais.FieldByName(QStringLiteral("numero")).AsInteger()});
    canais.Close();
    request.zone = QTimeZone::systemTimeZone();
    // Held apart from m_source and m_stamp, which go on describing the guide on screen until
    // guideIndexed() takes these over.
    m_indexingSource = source;
    m_indexingStamp = stamp;
    // The pass over the guide tells no share done: the bar only shows that work goes on.
    m_ui->progressBar->setRange(0, 0);
    m_ui->progressBar->show();
    m_ui->statusLabel->setText(QStringLiteral("Preparando a lista de programas..."));
    // The new ticket replaces the one before, so the result of an earlier pass that arrives late
    // no longer matches and is dropped.
    m_indexTicket = m_indexer->start(std::move(request));
}

void GuideWindow::guideIndexed(std::shared_ptr<const GuideBrowser> browser, quint64 ticket)
{
    if (ticket != m_indexTicket)
        return; // a newer guide is on its way, or the window was closed
    // Cleared before anything else can return, so that reading() tells that the work has ended
    // even when the result is not shown.
    m_indexTicket = 0;
    m_ui->progressBar->hide();
    if (!isVisible())
        return;
    RunGuarded(m_services.dialogs, [&] {
        // A null browser means the pass failed. m_browser is untouched, so a guide shown before
        // stays on screen.
        if (!browser) {
            m_ui->statusLabel->setText(QString());
            m_services.dialogs.message(QStringLiteral("Não há memória suficiente para mostrar o guia."),
                                       QStringLiteral("Erro!"), Dialogs::Icon::Error);
            return;
        }
        // A guide read anew (a refresh, the import reading it) keeps the airing the user had chosen.
        const BrowsedAiring* chosen = m_airings->airingAt(m_ui->airingsView->currentIndex().row());
        // Its start is copied before the lists are refilled, because the pointer belongs to the
        // model's present list. -1 stands for no airing chosen.
        const qint64 chosenStart = chosen ? chosen->startMs : -1;
        m_browser = std::move(browser);
        m_source = m_indexingSource;
        m_stamp = m_indexingStamp;
        // fillChannels() finds the channel again by m_channelId and fillDays() the day by m_day,
        // so a newer guide opens where the user was. showAirings() then selects a row of its own,
        // which selectAiringAt() replaces if the earlier airing is still listed.
        fillChannels();
        fillDays();
        showAirings();
        selectAiringAt(chosenStart);
        emit guideShown();
    });
}

// Selects the listed airing of the chosen channel that starts at startMs, when one does.
void GuideWindow::selectAiringAt(qint64 startMs)
{
    // The channel is compared by its id, since its position may differ from one guide to the next.
    // The start alone would not do: a search can list airings of several channels that begin at
    // the same time. Without a match the present selection stays.
    for (int row = 0; row < m_airings->rowCount(); ++row) {
        const BrowsedAiring* airing = m_airings->airingAt(row);
        if (airing->startMs == startMs && m_browser->channels()[airing->channel].id == m_channelId) {
            m_ui->airingsView->setCurrentIndex(m_airings->index(row, GuideAiringsModel::ColumnTitulo));
            return;
        }
    }
}

void GuideWindow::showNoGuide()
{
    // Reset before the chooser is cleared: clearing it runs its handler, and showAirings() must
    // find no browser and return.
    m_browser.reset();
    m_stamp = QDateTime();
    m_airings->setAirings(nullptr, {});
    m_channelNames->setStringList({});
    m_ui->dayChooser->clear();
    m_ui->statusLabel->setText(QStringLiteral("Nenhum guia XMLTV foi lido ainda."));
    if (m_services.dialogs.confirm(QStringLiteral("Nenhum guia XMLTV foi lido ainda. Abrir a janela de "
                                                  "importação de guia XMLTV para ler um?"),
                                   kAtencao, Dialogs::Icon::Question))
        m_windows.frm_importarxmltv->showForOwnProgram();
}

void GuideWindow::fillChannels()
{
    if (!m_browser)
        return;
    // The channels listed are the first ones of channels(), so a row of the list is also an index
    // into channels(). channelChosen() and channelRow() rely on this; sorting or filtering the
    // list by itself would break them.
    const int shown = m_browser->shownChannels(m_ui->showAllChannels->isChecked());
    QStringList names;
    // Row 0 is chosen when the earlier channel is not among those listed, as after a guide without
    // it or after the box for all channels is cleared.
    int chosen = 0;
    for (int c = 0; c < shown; ++c) {
        const BrowsedChannel& channel = m_browser->channels()[c];
        names << ChannelText(channel);
        if (channel.id == m_channelId)
            chosen = c;
    }
    {
        // Kept quiet because channelChosen() would show airings before fillDays() has run; the
        // callers show them once both lists are ready.
        const QSignalBlocker quiet(m_ui->channelList->selectionModel());
        m_channelNames->setStringList(names);
        if (shown > 0)
            m_ui->channelList->setCurrentIndex(m_channelNames->index(chosen));
    }
    // With the signal blocked, channelChosen() did not record the channel, so it is recorded here.
    // An empty id means that no channel is listed.
    m_channelId = shown > 0 ? m_browser->channels()[chosen].id : QString();
}

void GuideWindow::fillDays()
{
    if (!m_browser)
        return;
    const QDate today = m_services.clock.now().date();
    const QList<QDate> days = m_browser->days(today, m_ui->showAllChannels->isChecked());
    // The chooser's handler would show the airings at each step of the refill, with m_day changing
    // under it.
    const QSignalBlocker quiet(m_ui->dayChooser);
    m_ui->dayChooser->clear();
    // The label is for the user; the date goes along as the item's data, which findData() and the
    // chooser's handler read.
    for (const QDate& day : days)
        m_ui->dayChooser->addItem(GuideDayLabel(day, today), day);
    // The day chosen before is kept when it is still offered, else the first one is taken: with
    // m_day at 26/12 and the days 27/12 and 28/12 on offer, 27/12 is selected.
    const int kept = m_ui->dayChooser->findData(m_day);
    m_ui->dayChooser->setCurrentIndex(kept >= 0 ? kept : 0);
    // Taken from the selection, as the blocked handler did not do it. An invalid date means there
    // is no day to list, which showDay() tells in the status line.
    m_day = days.isEmpty() ? QDate() : m_ui->dayChooser->currentData().toDate();
}

// Gives -1 without a guide or without a current row; nowButtonClick() stops at that value.
int GuideWindow::channelRow() const
{
    if (!m_browser)
        return -1;
    const QModelIndex current = m_ui->channelList->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void GuideWindow::channelChosen(int row)
{
    // The row is -1 when the list loses its current item, as on being emptied, so it is tested
    // before it is used as an index.
    if (!m_browser || row < 0 || row >= m_browser->channels().size())
        return;
    m_channelId = m_browser->channels()[row].id;
    RunGuarded(m_services.dialogs, [this] { showAirings(); });
}

void GuideWindow::showAirings()
{
    if (!m_browser)
        return;
    const QString text = m_ui->searchEdit->text();
    // Judged by the key that titles are compared by: text that leaves nothing to compare is no
    // search, and the channel's day stays.
    if (GuideTitleKey(text).isEmpty())
        showDay();
    else
        showSearch(text);
}

void GuideWindow::showDay()
{
    QTableView& view = *m_ui->airingsView;
    view.setColumnHidden(GuideAiringsModel::ColumnDia, true);
    view.setColumnHidden(GuideAiringsModel::ColumnCanal, true);
    view.horizontalHeader()->resizeSection(GuideAiringsModel::ColumnHora, m_dayHourWidth);
    const int channel = channelRow();
    // The day goes to the model along with the airings; showSearch() leaves it out, its finds
    // being of many days.
    m_airings->setAirings(m_browser, m_browser->airingsOn(channel, m_day), m_day);
    // Today opens at what is on the air.
    int row = m_airings->rowCount() > 0 ? 0 : -1;
    if (m_day == m_services.clock.now().date()) {
        // The airing found may begin on a later day when nothing more is on today. It is then not
        // in the list, rowOf() gives a negative row, and the first row stays selected.
        if (const std::optional<BrowsedAiring> onAir = m_browser->onAirOrNext(channel, nowMs())) {
            const int at = m_airings->rowOf(*onAir);
            if (at >= 0)
                row = at;
        }
    }
    if (row >= 0) {
        view.setCurrentIndex(m_airings->index(row, GuideAiringsModel::ColumnTitulo));
        view.scrollTo(view.currentIndex(), QAbstractItemView::PositionAtTop);
    }
    showDetails();
    // Tested first because missing associations explain an empty list better than the day does;
    // the later messages would leave the user without the way out.
    if (m_browser->mappedChannels() == 0 && !m_ui->showAllChannels->isChecked())
        m_ui->statusLabel->setText(QStringLiteral(
            "Nenhum canal do guia está associado a um canal cadastrado. Associe-os na janela de importação "
            "de guia XMLTV, ou marque \"Mostrar todos os canais\"."));
    else if (m_day.isValid())
        m_ui->statusLabel->setText(QStringLiteral("Guia: %1").arg(m_source));
    else
        m_ui->statusLabel->setText(
            QStringLiteral("Guia: %1 — o guia não tem programas de hoje em diante.").arg(m_source));
}

void GuideWindow::showSearch(const QString& text)
{
    QTableView& view = *m_ui->airingsView;
    view.setColumnHidden(GuideAiringsModel::ColumnDia, false);
    view.setColumnHidden(GuideAiringsModel::ColumnCanal, false);
    view.horizontalHeader()->resizeSection(GuideAiringsModel::ColumnHora, m_searchHourWidth);
    const bool all = m_ui->showAllChannels->isChecked();
    // total counts the finds beyond the limit too, while airings holds those to list. The messages
    // below compare the two: 450 finds with 200 listed would give "450 exibições encontradas;
    // mostrando as 200 primeiras."
    const GuideSearchResult found = m_browser->search(text, nowMs(), all, kSearchLimit);
    m_airings->setAirings(m_browser, found.airings);
    if (!found.airings.isEmpty())
        view.setCurrentIndex(m_airings->index(0, GuideAiringsModel::ColumnTitulo));
    showDetails();
    QString summary;
    // Nothing on the listed channels: the others are counted, so that the user knows where to look.
    const qsizetype elsewhere =
        found.total == 0 && !all ? m_browser->search(text, nowMs(), true, 0).total : 0;
    // elsewhere is above 0 just when the listed channels had no find and others did; that second
    // search has a limit of 0, being run for its count. Both texts go into one arg() call, so that
    // a "%2" typed by the user is not taken for a placeholder.
    if (elsewhere > 0)
        summary =
            QStringLiteral("Nenhuma exibição de \"%1\" nos canais associados; %2 nos outros canais "
                           "(marque \"Mostrar todos os canais\").")
                .arg(text.simplified(), elsewhere == 1 ? QStringLiteral("há 1 exibição")
                                                       : QStringLiteral("há %1 exibições").arg(elsewhere));
    else if (found.total == 0)
        summary = QStringLiteral("Nenhuma exibição de \"%1\" no guia.").arg(text.simplified());
    else if (found.total == 1)
        summary = QStringLiteral("1 exibição encontrada.");
    else if (found.total <= found.airings.size())
        summary = QStringLiteral("%1 exibições encontradas.").arg(found.total);
    else
        summary = QStringLiteral("%1 exibições encontradas; mostrando as %2 primeiras.")
                      .arg(found.total)
                      .arg(found.airings.size());
    m_ui->statusLabel->setText(summary);
}

void GuideWindow::showDetails()
{
    // With nothing selected the row is -1 and there is no airing, so the pane is emptied instead
    // of keeping the last one's text.
    const BrowsedAiring* airing = m_airings->airingAt(m_ui->airingsView->currentIndex().row());
    if (!airing || !m_browser) {
        m_ui->detailsPane->clear();
        return;
    }
    const XmltvProgramme& programme = *airing->programme;
    const BrowsedChannel& channel = m_browser->channels()[airing->channel];
    const QTimeZone zone = m_browser->zone();
    QStringList lines;
    lines << QStringLiteral("<b>%1</b>").arg(Escaped(programme.title));
    if (!programme.subTitle.isEmpty())
        lines << QStringLiteral("<i>%1</i>").arg(Escaped(programme.subTitle));
    // Escaped as a whole once it is put together, which covers the channel's name along with the
    // times.
    lines << Escaped(
        QStringLiteral("%1 — %2, %3 às %4 (%5)")
            .arg(channel.canal.isEmpty() ? channel.name : channel.canal,
                 QDateTime::fromMSecsSinceEpoch(airing->startMs, zone).toString(QStringLiteral("dd/MM/yyyy")),
                 ClockText(airing->startMs, zone), ClockText(airing->endMs, zone),
                 DurationText(airing->durationSecs())));
    // What the programme is about comes first; the facts about it follow.
    QString html = lines.join(QStringLiteral("<br>"));
    // The paragraph brings its own spacing; without a description a line break parts the heading
    // from the facts.
    if (!programme.description.trimmed().isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(Escaped(programme.description.trimmed()));
    else
        html += QStringLiteral("<br>");
    lines.clear();
    // A fact with no text is left out together with its label. The value is escaped here, so
    // callers pass plain text.
    const auto line = [&lines](const QString& label, const QString& value) {
        if (!value.trimmed().isEmpty())
            lines << QStringLiteral("%1: %2").arg(label, Escaped(value.trimmed()));
    };
    line(QStringLiteral("Episódio"), EpisodeWords(programme));
    line(QStringLiteral("Categoria"), programme.categories.join(QStringLiteral(", ")));
    line(QStringLiteral("Elenco"), programme.cast.join(QStringLiteral(", ")));
    line(QStringLiteral("Classificação"), programme.rating);
    line(QStringLiteral("Exibição"), AiringMarks(programme));
    line(QStringLiteral("Lembrete"),
         ReminderKindsText(m_airings->coveringAt(m_ui->airingsView->currentIndex().row())));
    html += lines.join(QStringLiteral("<br>"));
    m_ui->detailsPane->setHtml(html);
}

void GuideWindow::nowButtonClick()
{
    RunGuarded(m_services.dialogs, [this] {
        if (!m_browser)
            return;
        const int channel = channelRow();
        if (channel < 0)
            return;
        // What is on now is shown in the channel's day, not among a search's finds.
        if (!m_ui->searchEdit->text().isEmpty()) {
            // Quiet because the search box's handler would list the day chosen before, ahead of
            // the one looked up below.
            const QSignalBlocker quiet(m_ui->searchEdit);
            m_ui->searchEdit->clear();
        }
        const qint64 now = nowMs();
        const std::optional<BrowsedAiring> onAir = m_browser->onAirOrNext(channel, now);
        if (!onAir) {
            // showDay() writes a status line of its own, so the message is set after it.
            showDay();
            m_ui->statusLabel->setText(QStringLiteral("O guia não tem mais programas deste canal."));
            return;
        }
        // The window may have stayed open past midnight: "Hoje" is named anew.
        fillDays();
        // One that began late last night heads today's list, the chooser offering no yesterday.
        const QDate today = m_services.clock.now().date();
        // With today at 27/12, an airing begun on 26/12 at 23:30 gives 27/12, and one that starts
        // on 28/12 gives 28/12.
        const QDate day =
            std::max(today, QDateTime::fromMSecsSinceEpoch(onAir->startMs, m_browser->zone()).date());
        const int dayIndex = m_ui->dayChooser->findData(day);
        {
            // The handler is blocked, since m_day and the list are set just below; letting it run
            // would list the day twice.
            const QSignalBlocker quiet(m_ui->dayChooser);
            m_ui->dayChooser->setCurrentIndex(dayIndex);
        }
        m_day = day;
        showDay(); // opens today at what is on the air or next
        // showDay() looks for the airing on the air or next only when the day is today. For a
        // later day it selects the first row, so the airing is looked up here and brought to the
        // top.
        const int row = m_airings->rowOf(*onAir);
        if (row >= 0) {
            QTableView& view = *m_ui->airingsView;
            view.setCurrentIndex(m_airings->index(row, GuideAiringsModel::ColumnTitulo));
            view.scrollTo(view.currentIndex(), QAbstractItemView::PositionAtTop);
        }
        const QTimeZone zone = m_browser->zone();
        // onAirOrNext() gives the airing under way or else the next one, and the start tells
        // which: at 21:00, a start at 20:30 gives "Agora", one at 21:15 "Nada no ar agora".
        const bool onAirNow = onAir->startMs <= now;
        QString text;
        if (onAirNow) {
            text = QStringLiteral("Agora: %1 (até %2).")
                       .arg(onAir->programme->title, ClockText(onAir->endMs, zone));
            // The channel's last airing in the guide has none following, and the sentence then
            // ends with the one on now.
            if (const std::optional<BrowsedAiring> next = m_browser->following(*onAir))
                text += QStringLiteral(" A seguir: %1 %2.")
                            .arg(next->programme->title, StartText(next->startMs, today, zone));
        } else {
            text = QStringLiteral("Nada no ar agora. A seguir: %1 %2.")
                       .arg(onAir->programme->title, StartText(onAir->startMs, today, zone));
        }
        m_ui->statusLabel->setText(text);
    });
}

// Returns null after telling the user, so callers simply return. The airing belongs to the model's
// list; do not hold the pointer past a refill of that list.
const BrowsedAiring* GuideWindow::chosenAiring()
{
    const BrowsedAiring* airing = m_airings->airingAt(m_ui->airingsView->currentIndex().row());
    if (!airing)
        m_services.dialogs.message(QStringLiteral("Escolha um programa da lista."), kAtencao,
                                   Dialogs::Icon::Warning);
    return airing;
}

// An empty result means the user has been told already. Reminders and rules are made with the
// registered channel's name, so the callers stop when the guide's channel has none.
QString GuideWindow::mappedCanal(const BrowsedAiring& airing)
{
    const QString canal = m_browser->channels()[airing.channel].canal;
    if (canal.isEmpty())
        m_services.dialogs.message(
            QStringLiteral("O canal \"%1\" do guia não está associado a nenhum canal cadastrado. Associe-o "
                           "na tabela de canais da janela de importação de guia XMLTV.")
                .arg(m_browser->channels()[airing.channel].name),
            kAtencao, Dialogs::Icon::Warning);
    return canal;
}

void GuideWindow::remindOnceClick()
{
    RunGuarded(m_services.dialogs, [this] {
        const BrowsedAiring* airing = chosenAiring();
        if (!airing)
            return;
        const QString canal = mappedCanal(*airing);
        if (canal.isEmpty())
            return;
        // An airing under way still qualifies. One ending at 22:00 is accepted at 21:59 and
        // refused from 22:00 on.
        if (airing->endMs <= nowMs()) {
            m_services.dialogs.message(QStringLiteral("Esta exibição já terminou."), kAtencao,
                                       Dialogs::Icon::Warning);
            return;
        }
        const int row = m_ui->airingsView->currentIndex().row();
        // The kinds are bit flags, and just the one-off kind stands in the way: an airing covered
        // by a weekly slot or a title rule can still get a reminder of its own.
        if (m_airings->coveringAt(row) & OneOffReminderKind) {
            m_services.dialogs.message(QStringLiteral("Já existe um lembrete avulso desta exibição."),
                                       kAtencao, Dialogs::Icon::Information);
            return;
        }
        OneOffReminder reminder;
        reminder.start = QDateTime::fromMSecsSinceEpoch(airing->startMs); // local time
        reminder.durationSecs = airing->durationSecs();
        reminder.channel = canal;
        reminder.title = airing->programme->title;
        // The guide's channel id is stored beside the registered name, so the reminder still tells
        // which guide channel it was made from.
        reminder.guideChannelId = m_browser->channels()[airing->channel].id;
        OneOffReminders(m_services.connection).add(reminder);
        m_windows.publisher->publish(); // the calendar follows
        // Reads the store again, so the list marks the new reminder and a second click meets the
        // test above.
        readReminders();
        m_ui->statusLabel->setText(QStringLiteral("Lembrete criado: %1, %2 às %3, no canal %4.")
                                       .arg(reminder.title, reminder.start.toString(QStringLiteral("dd/MM")),
                                            reminder.start.toString(QStringLiteral("HH:mm")), canal));
    });
}

void GuideWindow::remindAlwaysClick()
{
    RunGuarded(m_services.dialogs, [this] {
        const BrowsedAiring* airing = chosenAiring();
        if (!airing)
            return;
        const QString canal = mappedCanal(*airing);
        if (canal.isEmpty())
            return;
        m_ruleAiring = *airing;
        TitleRuleDialog& dialog = titleRuleDialog();
        // The dialog is reused, so it is filled for this airing before each opening.
        dialog.prepare(airing->programme->title, canal);
        // Window-modal without a loop of its own: its OK adds the rule.
        dialog.open();
    });
}

void GuideWindow::addTitleRule()
{
    // The rule is what the dialog holds at its OK, and the airing is not consulted again. An empty
    // title ends here without a message.
    const TitleRule rule = titleRuleDialog().rule();
    if (rule.title.isEmpty())
        return;
    // Compared with the reminders last given to the model, which changeEvent() renews when the
    // window becomes active again. An empty channel stands for any associated channel, hence the
    // two wordings.
    if (m_airings->reminders().hasRule(rule)) {
        m_services.dialogs.message(
            rule.channel.isEmpty()
                ? QStringLiteral("Já existe uma regra igual para este título.")
                : QStringLiteral("Já existe uma regra igual para este título neste canal."),
            kAtencao, Dialogs::Icon::Information);
        return;
    }
    TitleRules(m_services.connection).add(rule);
    // Its airings are found in the kept guide at the monitor's next tick.
    m_windows.monitor->guideReminders().rulesChanged();
    // Comes after the rule is stored, since the coverage is built from the store; the airings it
    // matches are marked at once.
    readReminders();
    m_ui->statusLabel->setText(
        rule.channel.isEmpty()
            ? QStringLiteral("Regra criada: lembrar de \"%1\" em qualquer canal associado.").arg(rule.title)
            : QStringLiteral("Regra criada: lembrar de \"%1\" no canal %2.").arg(rule.title, rule.channel));
}

void GuideWindow::followWeeklyClick()
{
    RunGuarded(m_services.dialogs, [this] {
        const BrowsedAiring* airing = chosenAiring();
        if (!airing)
            return;
        const QString canal = mappedCanal(*airing);
        if (canal.isEmpty())
            return;
        Tfrm_importarxmltv& import = *m_windows.frm_importarxmltv;
        // Tested before the import is shown or its fields are filled, so that a read under way
        // there is left undisturbed.
        if (import.loading()) {
            m_services.dialogs.message(QStringLiteral("A janela de importação está lendo um guia. Espere a "
                                                      "leitura terminar e tente de novo."),
                                       kAtencao, Dialogs::Icon::Warning);
            return;
        }
        // Copied while the airing is at hand; the steps after this use the title and channel and
        // no longer the pointer.
        const QString title = airing->programme->title;
        import.showForOwnProgram();
        // The window manager activates the import only later; until it does, the search's message boxes
        // would take this window as their parent and bring it back over the import.
        QApplication::setActiveWindow(&import);
        import.setProgramName(title);
        import.selectChannel(canal);
        // With a guide in the import the search can run at once. This must come after the name and
        // channel are set, which it searches by.
        if (import.loadedGuide()) {
            import.pressProcura();
            return;
        }
        // The import has no guide of its own yet: it reads the one this window shows came from, then
        // searches.
        const QString source = RememberedGuideSource(m_services.settings);
        // Without a remembered source there is nothing to load. The import stays open with the
        // title and channel filled in, for the user to choose a guide.
        if (source.isEmpty())
            return;
        // An earlier click may have left a search waiting for its load; dropping it makes one load
        // press the search once. Both connections are made before the load starts, so that neither
        // of its ends can be missed.
        QObject::disconnect(m_searchAfterLoad);
        m_searchAfterLoad = connect(&import, &Tfrm_importarxmltv::guideLoaded, this, [this] {
            // Disconnects itself first, so that guides the user loads later do not start a search.
            QObject::disconnect(m_searchAfterLoad);
            m_windows.frm_importarxmltv->pressProcura();
        });
        // A failed load drops the waiting search, which would otherwise run after some later load
        // that has nothing to do with this click.
        connect(
            &import, &Tfrm_importarxmltv::guideFailed, this,
            [this] { QObject::disconnect(m_searchAfterLoad); }, Qt::SingleShotConnection);
        import.loadGuideFrom(source);
    });
}
