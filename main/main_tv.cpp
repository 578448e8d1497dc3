#include "main_tv.h"
#include "ui_main_tv.h"

#include "about.h"
#include "advancewarning.h"
#include "appicons.h"
#include "appwindows.h"
#include "caldavsettings.h"
#include "calendarpublisher.h"
#include "clock.h"
#include "conferirgrade.h"
#include "dialogs.h"
#include "editpgm.h"
#include "errordisplay.h"
#include "errors.h"
#include "extraairings.h"
#include "filechooser.h"
#include "getprogramacaocanal.h"
#include "guideaddress.h"
#include "guidereminders.h"
#include "guidewatch.h"
#include "guidewindow.h"
#include "icsexport.h"
#include "importarxmltv.h"
#include "liveregion.h"
#include "missedairings.h"
#include "monitor.h"
#include "perdidos.h"
#include "piegauge.h"
#include "querymodel.h"
#include "quiethours.h"
#include "regional.h"
#include "reminderswindow.h"
#include "schedulewriter.h"
#include "services.h"
#include "sharedshortcuts.h"
#include "sleepwatcher.h"
#include "trayicon.h"
#include "userguide.h"
#include "verificar_eventos.h"
#include "weeklyslots.h"
#include "windowhelpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QHideEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTimeZone>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QString kNoProgram = QStringLiteral("Nenhum Programa");
const QString kBalloonTitle = QStringLiteral("Atenção para a TV!");
const QString kGuideCheckCaption = QStringLiteral("&Conferir grade com o guia");
const QString kGuideCheckAction = QStringLiteral("conferir-grade"); // the guide-change notice's action
const QString kEmptyScheduleHint =
    QStringLiteral("Nenhum programa a seguir hoje.\nPara começar, insira um programa em "
                   "Evento → Inserir novo evento, ou importe um guia em Evento → Importar de guia XMLTV.");

// Switching on a timer that runs already keeps its phase.
void SwitchOn(QTimer& timer)
{
    if (!timer.isActive())
        timer.start();
}

QVector<GridColumn> ScheduleColumns()
{
    return {
        {QStringLiteral("horaini"), QStringLiteral("Horário"), 67},
        {QStringLiteral("programa"), QStringLiteral("Nome do programa"), 215},
        {QStringLiteral("tv.canal"), QStringLiteral("Canal"), 128},
        {QStringLiteral("diasemanastr"), QStringLiteral("Dia da semana"), 90},
        {QStringLiteral("dur"), QStringLiteral("Duração"), 67},
        {QStringLiteral("numero"), QStringLiteral("Número"), 60},
    };
}

// The one-off and guide airings for the calendar, as stored now, but for those a weekly series already
// holds (the same channel, weekday and start minute): an airing covered twice is one appointment. Each is
// told apart by its source ("avulso" and the reminder's row, "regra" and the rule's).
// Those already over are left out.
QVector<DatedAiring> SingleAiringsForCalendar(Connection& connection, const QDateTime& now)
{
    ExtraAirings extras(connection);
    extras.refresh();
    const QVector<WeeklySlot> weekly = ReadWeeklySlots(connection).weeklySlots;
    QVector<DatedAiring> single;
    for (const ExtraAiring& airing : extras.all()) {
        if (airing.end() < now)
            continue;
        const QTime start(airing.start.time().hour(), airing.start.time().minute());
        const int weekday = WeekdayNumber(airing.start.date());
        const bool inASeries = std::any_of(weekly.cbegin(), weekly.cend(), [&](const WeeklySlot& slot) {
            return slot.channel == airing.channel && slot.weekday == weekday &&
                   QTime(slot.start.hour(), slot.start.minute()) == start;
        });
        if (inASeries)
            continue;
        WeeklySlot slot{airing.title, airing.channel,      airing.number,
                        weekday,      airing.start.time(), airing.durationSecs};
        const QString source =
            airing.origin == ExtraAiring::Origin::OneOff ? QStringLiteral("avulso") : QStringLiteral("regra");
        single.append({slot, airing.start.date(), source + QString::number(airing.sourceId)});
    }
    return single;
}

} // namespace

Tmain_frm::Tmain_frm(Services& services, AppWindows& windows, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ADOConnectiontv(services.connection), m_services(services), m_windows(windows),
      m_ui(std::make_unique<Ui::Tmain_frm>())
{
    m_ui->setupUi(this);
    new LiveRegion(*m_ui->label_programa);
    m_baseTitle = windowTitle();
    setWindowIcon(WindowIcon());

    buildMonitor();
    data_src_tvqry = new QueryModel(monitor->tvqry, ScheduleColumns(), this);
    monitor->setScheduleView(data_src_tvqry);
    ConfigureGrid(*m_ui->gridtv, *data_src_tvqry);
    ShowHintWhileEmpty(*m_ui->gridtv, kEmptyScheduleHint);
    m_ui->gridextras->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui->gridextras->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_ui->gridextras->hide(); // shown, below the weekly rows, while there are any

    timer_atualiza.setInterval(10000);
    timer_pie.setInterval(1000);
    timer_fala.setInterval(2000);
    timer_continua_animation.setInterval(7000);
    connect(&timer_atualiza, &QTimer::timeout, this, &Tmain_frm::timer_atualizaTimer);
    connect(&timer_pie, &QTimer::timeout, this, &Tmain_frm::timer_pieTimer);
    connect(&timer_fala, &QTimer::timeout, this, &Tmain_frm::timer_falaTimer);
    connect(&timer_continua_animation, &QTimer::timeout, this, &Tmain_frm::timer_continua_animationTimer);

    connect(m_ui->gridtv, &QAbstractItemView::doubleClicked, this, &Tmain_frm::gridtvDblClick);
    OpenOnEnter(*m_ui->gridtv, [this] { gridtvDblClick(); });
    connect(m_ui->Sair1, &QAction::triggered, this, &Tmain_frm::Sair1Click);
    connect(m_ui->Inserir1, &QAction::triggered, this, &Tmain_frm::Inserir1Click);
    connect(m_ui->Editar1, &QAction::triggered, this, &Tmain_frm::gridtvDblClick);
    connect(m_ui->Vertodososeventos1, &QAction::triggered, this, &Tmain_frm::Vertodososeventos1Click);
    connect(m_ui->Verprogrramao1, &QAction::triggered, this, &Tmain_frm::Verprogrramao1Click);
    connect(m_ui->Sobreoprograma1, &QAction::triggered, this, &Tmain_frm::Sobreoprograma1Click);
    connect(m_ui->EnderecoGuia1, &QAction::triggered, this, &Tmain_frm::askGuideAddress);
    connect(m_ui->ImportarXmltv1, &QAction::triggered, this, &Tmain_frm::showXmltvImport);
    connect(m_ui->ConferirGrade1, &QAction::triggered, this, &Tmain_frm::showGuideCheck);
    connect(m_ui->GuiaProgramacao1, &QAction::triggered, this, &Tmain_frm::showGuideWindow);
    connect(m_ui->AvisoAntes1, &QAction::triggered, this, &Tmain_frm::askAdvanceWarning);
    connect(m_ui->Silencio1, &QAction::triggered, this, &Tmain_frm::askQuietHours);
    connect(m_ui->ExportarAgenda1, &QAction::triggered, this, &Tmain_frm::exportCalendar);
    connect(m_ui->AgendaNuvem1, &QAction::triggered, this, &Tmain_frm::showCalDavSettings);
    connect(m_ui->Perdidos1, &QAction::triggered, this, &Tmain_frm::showMissedAirings);
    connect(m_ui->LembretesAvulsos1, &QAction::triggered, this, &Tmain_frm::showRemindersWindow);
    connect(m_ui->GuiadoUsuario1, &QAction::triggered, this, &Tmain_frm::showUserGuide);

    buildTrayIcon();
    connectGuideWatch();
    connectPublisher();
    sleepWatcher = new SleepWatcher(this);
    connect(sleepWatcher, &SleepWatcher::resumed, this, &Tmain_frm::tickMonitor);
    connect(sleepWatcher, &SleepWatcher::goingToSleep, monitor, &Monitor::keepLastTick);

    // The window sizes itself to its controls; no maximise button.
    setFixedSize(sizeHint());
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    FormCreate();
}

Tmain_frm::~Tmain_frm() = default;

void Tmain_frm::buildTrayIcon()
{
    PopupSystray = new QMenu(this);
    QAction* teste1 = PopupSystray->addAction(QStringLiteral("&Mostrar programação"));
    teste1->setObjectName(QStringLiteral("teste1"));
    teste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* guideWindow = PopupSystray->addAction(QStringLiteral("&Guia de programação"));
    guideWindow->setObjectName(QStringLiteral("GuiaProgramacaoBandeja"));
    connect(guideWindow, &QAction::triggered, this, &Tmain_frm::showGuideWindow);
    m_guideCheckTrayAction = PopupSystray->addAction(kGuideCheckCaption);
    m_guideCheckTrayAction->setObjectName(QStringLiteral("ConferirGradeBandeja"));
    connect(m_guideCheckTrayAction, &QAction::triggered, this, &Tmain_frm::showGuideCheck);
    QAction* exit1 = PopupSystray->addAction(QStringLiteral("&Sair"));
    exit1->setObjectName(QStringLiteral("exit1"));
    exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // This window has the same keys on its own menu's Sair.
    OfferShortcutsInEveryWindow({teste1, exit1}, *this);
    connect(teste1, &QAction::triggered, this, &Tmain_frm::teste1Click);
    connect(exit1, &QAction::triggered, this, &Tmain_frm::exit1Click);

    systrayicon = new TrayIcon(this);
    systrayicon->setIcons(TrayFrames());
    systrayicon->setMenu(PopupSystray);
    setOnAirHint(QStringLiteral("Nada no ar, neste momento..."));
    systrayicon->setVisible(true);
    connect(systrayicon, &TrayIcon::doubleClicked, this, &Tmain_frm::systrayiconDblClick);
    connect(systrayicon, &TrayIcon::actionRequested, this, &Tmain_frm::noticeActionChosen);
    // A notice's "Mostrar programação" does what the tray menu's item does: the window comes to the front.
    connect(systrayicon, &TrayIcon::showRequested, this, &Tmain_frm::teste1Click);
}

void Tmain_frm::buildMonitor()
{
    monitor = m_windows.monitor.get();
    connect(monitor, &Monitor::dateLineChanged, m_ui->label_date, &QLabel::setText);
    connect(monitor, &Monitor::nothingOnAir, this, &Tmain_frm::showNothingOnAir);
    connect(monitor, &Monitor::onAirShare, m_ui->progresspgm, &PieGauge::setProgress);
    connect(monitor, &Monitor::announcement, this, &Tmain_frm::showAnnouncement);
    connect(monitor, &Monitor::warning, this, &Tmain_frm::showWarning);
    connect(monitor, &Monitor::missedAiringsChanged, this, &Tmain_frm::updateTrayHint);
    connect(monitor, &Monitor::due, this, &Tmain_frm::monitorDue);
    connect(m_ui->ComSom, &QAction::toggled, monitor, &Monitor::setSoundOn);
    monitor->setSoundOn(m_ui->ComSom->isChecked());
    monitor->setNoticeTimeoutMs(TrayIcon::BalloonTimeoutMs);
}

void Tmain_frm::connectGuideWatch()
{
    GuideWatch& watch = monitor->guideWatch();
    connect(&watch, &GuideWatch::changesFound, this, &Tmain_frm::showGuideChanges);
    connect(&watch, &GuideWatch::unseenChanged, this, &Tmain_frm::showUnseenGuideChanges);
    connect(&watch, &GuideWatch::refreshFailed, this, &Tmain_frm::reportGuideRefreshFailure);
    connect(&monitor->guideReminders(), &GuideReminders::oneOffNews, this,
            [this](const QString& text) { systrayicon->showBalloon(ApplicationTitle(), text, false); });
    showUnseenGuideChanges(watch.unseenPrograms());
}

GuideWatch& Tmain_frm::guideWatch()
{
    return monitor->guideWatch();
}

void Tmain_frm::showGuideChanges(int programs)
{
    const QString body = programs == 1 ? QStringLiteral("A grade mudou: 1 programa")
                                       : QStringLiteral("A grade mudou: %1 programas").arg(programs);
    // Beside the announcements, not in place of the one on screen.
    systrayicon->showNotice(ApplicationTitle(), body,
                            QStringLiteral("O guia XMLTV traz horários diferentes dos da grade."),
                            NoticeAction{kGuideCheckAction, QStringLiteral("Conferir grade"), true}, false);
}

void Tmain_frm::showUnseenGuideChanges(int programs)
{
    m_guideCheckTrayAction->setText(
        programs > 0 ? QStringLiteral("%1 (%2)").arg(kGuideCheckCaption).arg(programs) : kGuideCheckCaption);
}

void Tmain_frm::reportGuideRefreshFailure(const QString& message)
{
    systrayicon->showBalloon(
        ApplicationTitle(),
        message + QStringLiteral(" A grade continua sendo conferida com a última cópia guardada do guia."),
        false);
}

void Tmain_frm::connectPublisher()
{
    CalendarPublisher* publisher = m_windows.publisher.get();
    publisher->setSingleAirings(
        [this] { return SingleAiringsForCalendar(ADOConnectiontv, m_services.clock.now()); });
    // What the schedule holds changed (OK, Aplicar, the imports: each runs the writer), or the guide did:
    // the calendar follows. A refresh is published even when it changed nothing here, so the airings a
    // title rule finds in the guide, handed in through setSingleAirings, follow each refresh; a run that
    // finds nothing changed sends nothing.
    connect(m_windows.writer.get(), &ScheduleWriter::written, publisher, &CalendarPublisher::publish);
    connect(&guideWatch().refresh(), &GuideRefresh::refreshed, publisher, &CalendarPublisher::publish);
    connect(&monitor->guideReminders(), &GuideReminders::airingsChanged, publisher,
            &CalendarPublisher::publish);
    connect(publisher, &CalendarPublisher::notice, this,
            [this](const QString& text) { systrayicon->showBalloon(ApplicationTitle(), text, false); });
    connect(publisher, &CalendarPublisher::certificateRefused, this, &Tmain_frm::askToAcceptCertificate);
}

void Tmain_frm::startPublishing()
{
    CalendarPublisher& publisher = *m_windows.publisher;
    if (!publisher.needsPassword()) {
        publisher.publish();
        return;
    }
    CalDavSettings& window = *m_windows.frm_caldav;
    window.askForPassword();
    ShowWindow(window);
}

void Tmain_frm::showCalDavSettings()
{
    guarded([this] { ShowWindow(*m_windows.frm_caldav); });
}

void Tmain_frm::askToAcceptCertificate(const QByteArray& digest)
{
    QStringList pairs;
    for (int i = 0; i + 1 < digest.size(); i += 2)
        pairs.append(QString::fromLatin1(digest.mid(i, 2)).toUpper());
    const QString text =
        QStringLiteral("O servidor da agenda na nuvem apresentou um certificado que nenhuma autoridade "
                       "reconhecida garante.\n\nImpressão digital (SHA-256):\n%1\n\nAceite-o só se for o "
                       "certificado do seu servidor. Aceitar este certificado e publicar os lembretes?")
            .arg(pairs.join(u':'));
    if (m_services.dialogs.confirm(text, QStringLiteral("Agenda na nuvem (CalDAV)"), Dialogs::Icon::Warning))
        m_windows.publisher->acceptCertificate(digest);
}

void Tmain_frm::noticeActionChosen(const QString& actionKey)
{
    if (actionKey == kGuideCheckAction)
        showGuideCheck();
    else
        snoozeWarning(actionKey);
}

template <typename Handler> void Tmain_frm::guarded(Handler&& handler)
{
    // The timers keep ticking while an error box of ours is open; a tick then would only stack another box
    // on top of it. Handlers of this window nest in no other way.
    if (m_inHandler)
        return;
    m_inHandler = true;
    const auto leave = qScopeGuard([this] { m_inHandler = false; });
    if (!RunGuarded(m_services.dialogs, std::forward<Handler>(handler)))
        m_errorBoxActivation.handlerFailed();
}

void Tmain_frm::FormCreate()
{
    if (!OpenDatabase())
        return;
    // The minimise event reaches HideToTray through changeEvent.
    sair_flag = false;
    guarded([this] {
        monitor->RefreshToday();
        showTodayExtras();
    });
    monitor->armWake();
    m_started = true;
}

bool Tmain_frm::OpenDatabase()
{
    const QString path = QDir::current().filePath(QStringLiteral("tv.mdb"));
    ADOConnectiontv.Close();
    if (!QFileInfo(path).isFile()) {
        m_services.dialogs.message(
            QStringLiteral(
                "Banco de dados não encontrado, reinstale o aplicativo...\n"
                "Procurado em %1; para criar um banco vazio nessa pasta, execute criar_banco nela.")
                .arg(QDir::toNativeSeparators(QDir::currentPath())),
            QStringLiteral("ATENÇÂO"), Dialogs::Icon::Error);
        return false;
    }
    try {
        ADOConnectiontv.Open(path);
    } catch (const Error& e) {
        // A file that is there but cannot be opened: the engine's text, and the monitor stays stopped.
        ShowError(m_services.dialogs, e.message());
        return false;
    }
    monitor->watchStore(path);
    // The ten-second refresh runs only while the window is shown (hidden, the monitor wakes itself when
    // something is due), the pie only while it also has a program on the air to go round, and the speech only
    // while something is announced.
    if (isVisible())
        timer_atualiza.start();
    return true;
}

// The one-off and guide reminders still to come today, in a list below the weekly one; while there are none
// the weekly list has the whole height.
void Tmain_frm::showTodayExtras()
{
    const QDateTime now = m_services.clock.now();
    const QVector<const ExtraAiring*> today = monitor->extraAirings().todayAt(now);
    // Most ticks find the same airings read as last time: nothing to redraw.
    const quint64 generation = monitor->extraAirings().generation();
    if (generation == m_todayExtrasGeneration && today == m_todayExtras)
        return;
    const bool wasEmpty = m_todayExtras.isEmpty();
    m_todayExtrasGeneration = generation;
    m_todayExtras = today;
    // Nothing listed before or now: the weekly rows (which any write to the store changes) need no look.
    if (today.isEmpty() && wasEmpty && m_ui->gridextras->isHidden())
        return;
    // An airing the weekly rows show already (a rule's that a weekly slot covers too) is not listed again.
    // Compared as the same channel at the same minute since the epoch.
    QSet<QString> channels;
    for (const ExtraAiring* airing : today)
        channels.insert(airing->channel);
    QSet<QString> weekly;
    if (!today.isEmpty()) {
        // Only the rows of those channels: a local time for each of thousands of rows would cost the tick.
        for (const ScheduledAiring& row : ScheduleAirings(monitor->tvqry, now.date())) {
            if (channels.contains(row.channel))
                weekly.insert(row.channel + u'|' + QString::number(row.startsAt().toSecsSinceEpoch() / 60));
        }
    }
    QVector<const ExtraAiring*> listed;
    for (const ExtraAiring* airing : today) {
        if (!weekly.contains(airing->channel + u'|' + QString::number(airing->startSecs / 60)))
            listed.append(airing);
    }
    QTableWidget& grid = *m_ui->gridextras;
    grid.setRowCount(0);
    grid.setRowCount(int(listed.size()));
    const auto cell = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        return item;
    };
    for (int row = 0; row < listed.size(); ++row) {
        const ExtraAiring& airing = *listed.at(row);
        const QString start = airing.start.date() == now.date() ? ClockText(airing.start.time())
                                                                : DateText(airing.start.date()).left(5) +
                                                                      u' ' + ClockText(airing.start.time());
        grid.setItem(row, 0, cell(start));
        grid.setItem(row, 1, cell(airing.title));
        grid.setItem(row, 2, cell(airing.channel));
        grid.setItem(row, 3, cell(airing.originText()));
        grid.setItem(row, 4, cell(ClockText(QTime(0, 0).addSecs(airing.durationSecs))));
        grid.setItem(row, 5, cell(airing.number));
    }
    const QRect extras = grid.geometry();
    QRect weeklyRows = m_ui->gridtv->geometry();
    weeklyRows.setBottom(listed.isEmpty() ? extras.bottom() : extras.top() - 6);
    m_ui->gridtv->setGeometry(weeklyRows);
    grid.setVisible(!listed.isEmpty());
}

void Tmain_frm::showNothingOnAir(const QString& text)
{
    m_ui->label_pie->setText(kNoProgram);
    m_ui->label_programa->setText(text);
    setOnAirHint(text);
    showInTitle(text);
    m_ui->progresspgm->setProgress(0);
}

void Tmain_frm::showAnnouncement(const QString& text, const QString& details)
{
    m_ui->label_programa->setText(text);
    SwitchOn(timer_continua_animation);
    // The animation ends by itself with the announcement's seven seconds, back on the resting icon.
    systrayicon->startAnimation(timer_continua_animation.interval());
    setOnAirHint(text);
    showInTitle(text);
    systrayicon->showNotice(kBalloonTitle, text, details);
    SwitchOn(timer_fala);
}

void Tmain_frm::showWarning(const QString& text, const NoticeAction& snooze)
{
    systrayicon->showNotice(kBalloonTitle, text, QString(), snooze);
}

void Tmain_frm::snoozeWarning(const QString& actionKey)
{
    guarded([this, &actionKey] { monitor->snooze(actionKey); });
}

void Tmain_frm::setOnAirHint(const QString& hint)
{
    m_onAirHint = hint;
    updateTrayHint();
}

// The hint counts the missed airings until their list is opened.
void Tmain_frm::updateTrayHint()
{
    const int missed = monitor->unseenMissedAirings();
    systrayicon->setHint(missed > 0 ? m_onAirHint + QLatin1Char('\n') + MissedCountText(missed)
                                    : m_onAirHint);
}

void Tmain_frm::reportSpeechUnavailable(const QString& reason)
{
    if (!monitor->speechUnavailableToTell(reason))
        return;
    systrayicon->showBalloon(
        ApplicationTitle(),
        QStringLiteral("A voz não está disponível: %1. Os programas continuam sendo anunciados "
                       "por escrito.")
            .arg(reason),
        false);
}

// The title carries the on-air text too, so a minimised window (or a desktop without a tray) still tells.
// A window hidden in the tray gets it when it shows: a title set is a round trip to the X server, and the
// countdown changes it every minute.
void Tmain_frm::showInTitle(const QString& onAirText)
{
    const QString line = onAirText.simplified();
    m_titleLine = line.isEmpty() ? m_baseTitle : m_baseTitle + QStringLiteral(" - ") + line;
    if (isVisible())
        setWindowTitle(m_titleLine);
}

void Tmain_frm::timer_atualizaTimer()
{
    guarded([this] {
        if (monitor->refreshShown(guideBusy()))
            showTodayExtras();
    });
    followPie();
}

void Tmain_frm::tickMonitor()
{
    guarded([this] {
        monitor->tick(guideBusy());
        showTodayExtras();
    });
    followPie();
}

// While the import reads a guide, it keeps the copy; the guide's refresh waits.
bool Tmain_frm::guideBusy() const
{
    const Tfrm_importarxmltv* import = m_windows.frm_importarxmltv.ifCreated();
    return import && import->loading();
}

// The pie turns every second while the window is shown and it has a program on the air to show; otherwise
// its timer would only wake the program to draw the same picture again.
void Tmain_frm::followPie()
{
    if (isVisible() && ADOConnectiontv.Connected() && monitor->pieHasProgramOnAir())
        SwitchOn(timer_pie);
    else
        timer_pie.stop();
}

// The monitor's own wake: a whole tick. A tick that could not run now (an error box of
// ours is open) leaves the wake to be armed again. While the window is shown, the ten-second refresh counts
// from this tick: the monitor's wakes (a start, the countdown's minute) then take a refresh's place instead
// of waking the program once more.
void Tmain_frm::monitorDue()
{
    tickMonitor();
    if (timer_atualiza.isActive())
        timer_atualiza.start();
    if (!monitor->wake().isActive())
        monitor->armWake();
}

void Tmain_frm::timer_pieTimer()
{
    guarded([this] {
        if (const std::optional<PieStep> step = monitor->pieStep()) {
            m_ui->progresspgm->setProgress(step->share);
            m_ui->label_pie->setText(step->program);
        }
    });
}

void Tmain_frm::timer_falaTimer()
{
    guarded([this] {
        int n = int(monitor->onAir().size());
        if (timer_fala_tag > n)
            timer_fala_tag = 1;
        monitor->SpeakOnAirEntry(timer_fala_tag);
        ++timer_fala_tag;
        n = int(monitor->onAir().size());
        if (timer_fala_tag > n)
            timer_fala_tag = 1;
    });
}

void Tmain_frm::timer_continua_animationTimer()
{
    timer_continua_animation.stop();
    systrayicon->stopAnimation();
    systrayicon->showFirstIcon();
    timer_fala.stop();
}

void Tmain_frm::gridtvDblClick()
{
    Tfrm_editpgm& editor = *m_windows.frm_editpgm;
    editor.novo_evento = false;
    const QModelIndex current = m_ui->gridtv->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    auto cell = [&](int column) { return data_src_tvqry->index(row, column).data().toString(); };
    editor.sel_programa = cell(1);
    editor.sel_canal = cell(2);
    editor.sel_duracao = cell(4);
    ShowWindow(editor);
}

void Tmain_frm::Inserir1Click()
{
    m_windows.frm_editpgm->novo_evento = true;
    ShowWindow(*m_windows.frm_editpgm);
}

void Tmain_frm::Vertodososeventos1Click()
{
    ShowWindow(*m_windows.frm_verificareventos);
}

void Tmain_frm::Verprogrramao1Click()
{
    ShowWindow(*m_windows.frm_getprogramacaocanal);
}

void Tmain_frm::showXmltvImport()
{
    // No program of the editor's is meant here: the import window names the program itself.
    m_windows.frm_importarxmltv->showForOwnProgram();
}

void Tmain_frm::showGuideCheck()
{
    // Not guarded(): the monitor's timers must keep running while the window asks its question.
    RunGuarded(m_services.dialogs, [this] {
        monitor->guideWatch().markSeen();
        ShowWindow(*m_windows.frm_conferirgrade);
    });
}

void Tmain_frm::showGuideWindow()
{
    RunGuarded(m_services.dialogs, [this] { ShowWindow(*m_windows.guideWindow); });
}

void Tmain_frm::Sobreoprograma1Click()
{
    ShowWindow(*m_windows.AboutBox);
}

void Tmain_frm::askGuideAddress()
{
    guarded([this] { AskSiteBaseUrl(m_services.dialogs, m_services.settings); });
}

void Tmain_frm::askQuietHours()
{
    guarded([this] { AskQuietHours(m_services.dialogs, m_services.settings); });
}

void Tmain_frm::askAdvanceWarning()
{
    guarded([this] {
        AskAdvanceWarningMinutes(m_services.dialogs, m_services.settings);
        m_windows.publisher->publish(); // the calendar's alarms are the lead times
    });
}

void Tmain_frm::exportCalendar()
{
    guarded([this] {
        // Calendars are the user's documents, not the program's data: the dialog starts there.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString path = m_services.files.saveFileName(
            QStringLiteral("Exportar agenda"), QDir(documents).filePath(QStringLiteral("agenda.ics")),
            QStringLiteral("iCalendar (*.ics)"));
        if (path.isEmpty())
            return;
        const QDateTime now = m_services.clock.now();
        WriteWeeklyCalendar(path, ReadWeeklySlots(ADOConnectiontv), QTimeZone::systemTimeZoneId(), now.date(),
                            now, AdvanceWarningLeads(m_services.settings),
                            m_windows.publisher->singleAirings());
        m_services.dialogs.message(QStringLiteral("Agenda exportada para \"%1\".").arg(path),
                                   QStringLiteral("Exportar agenda"), Dialogs::Icon::Information);
    });
}

void Tmain_frm::showMissedAirings()
{
    guarded([this] {
        Tfrm_perdidos& window = *m_windows.frm_perdidos;
        // Airings the window shows or clears leave the hint's count.
        connect(&window, &Tfrm_perdidos::listChanged, this, &Tmain_frm::updateTrayHint, Qt::UniqueConnection);
        monitor->markMissedAiringsSeen();
        const bool open = window.isVisible();
        ShowWindow(window);
        if (open)
            window.FormActivate(); // shown already: the list as it is now, all the same
    });
}

void Tmain_frm::showRemindersWindow()
{
    guarded([this] { ShowWindow(*m_windows.remindersWindow); });
}

void Tmain_frm::showUserGuide()
{
    guarded([this] {
        OpenUserGuide(m_services.dialogs, UserGuideCandidates(QCoreApplication::applicationDirPath()));
    });
}

void Tmain_frm::Sair1Click()
{
    sair_flag = true;
    close();
}

void Tmain_frm::exit1Click()
{
    Sair1Click();
}

void Tmain_frm::showFromTray()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void Tmain_frm::teste1Click()
{
    showFromTray();
    raise();
    activateWindow();
}

void Tmain_frm::systrayiconDblClick()
{
    showFromTray();
}

void Tmain_frm::HideToTray()
{
    if (systrayicon->iconShown()) {
        hide();
        return;
    }
    // Without a tray there would be nothing left to click: stay reachable, minimised.
    if (!isMinimized())
        showMinimized();
}

bool Tmain_frm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_started) {
        if (m_errorBoxActivation.takeActivation())
            tickMonitor();
    }
    return QMainWindow::event(event);
}

void Tmain_frm::showEvent(QShowEvent* event)
{
    if (!m_titleLine.isEmpty())
        setWindowTitle(m_titleLine);
    QMainWindow::showEvent(event);
    if (!ADOConnectiontv.Connected())
        return;
    // The pie did not turn while hidden: it is right at once, then every second while a program is on.
    timer_pieTimer();
    timer_pie.stop();
    followPie();
    timer_atualiza.start();
}

void Tmain_frm::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    timer_pie.stop();
    timer_atualiza.stop();
}

void Tmain_frm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && systrayicon->iconShown())
        QMetaObject::invokeMethod(this, &Tmain_frm::HideToTray, Qt::QueuedConnection);
}

void Tmain_frm::closeEvent(QCloseEvent* event)
{
    if (sair_flag) {
        event->accept();
        emit ended();
        return;
    }
    event->ignore();
    HideToTray();
}
