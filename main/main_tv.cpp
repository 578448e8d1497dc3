#include "main_tv.h"
#include "ui_main_tv.h"

#include "about.h"
#include "advancewarning.h"
#include "appicons.h"
#include "appwindows.h"
#include "clock.h"
#include "conferirgrade.h"
#include "dialogs.h"
#include "editpgm.h"
#include "errordisplay.h"
#include "errors.h"
#include "filechooser.h"
#include "getprogramacaocanal.h"
#include "guideaddress.h"
#include "guidewatch.h"
#include "icsexport.h"
#include "importarxmltv.h"
#include "keptguide.h"
#include "liveregion.h"
#include "missedairings.h"
#include "onair.h"
#include "perdidos.h"
#include "querymodel.h"
#include "quiethours.h"
#include "regional.h"
#include "schedulestatements.h"
#include "services.h"
#include "sharedshortcuts.h"
#include "sleepwatcher.h"
#include "snooze.h"
#include "strgeneralutils.h"
#include "trayicon.h"
#include "userguide.h"
#include "verificar_eventos.h"
#include "voice.h"
#include "weekdaynames.h"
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
#include <QSettings>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTimeZone>

#include <limits>
#include <optional>
#include <utility>

namespace {

const QString kOnAirOpening = QStringLiteral("No ar, neste momento: ");
const QString kNothingOnAir = QStringLiteral("Nada no ar, neste momento... ");
const QString kNoProgram = QStringLiteral("Nenhum Programa");
const QString kBalloonTitle = QStringLiteral("Atenção para a TV!");
const QString kGuideCheckCaption = QStringLiteral("&Conferir grade com o guia");
const QString kGuideCheckAction = QStringLiteral("conferir-grade"); // the guide-change notice's action
const QString kSpeechReasonTold = QStringLiteral("voice/unavailable_told"); // why speech cannot be heard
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

// A result column read on every row of a walk, found once instead of by name on each row. A name the result
// lacks is the same error FieldByName gives.
int RequiredColumn(const Query& rows, const QString& name)
{
    const int column = rows.FieldIndex(name);
    if (column < 0)
        throw DatabaseError(QStringLiteral("O campo '%1' não existe no resultado da consulta").arg(name));
    return column;
}

// The schedule statements' columns that the on-air walk and the pie read.
struct AiringColumns
{
    explicit AiringColumns(const Query& rows)
        : hora(RequiredColumn(rows, QStringLiteral("hora"))),
          duracao(RequiredColumn(rows, QStringLiteral("duracao"))),
          horaini(RequiredColumn(rows, QStringLiteral("horaini"))),
          horafim(RequiredColumn(rows, QStringLiteral("horafim"))),
          diasemana(RequiredColumn(rows, QStringLiteral("diasemana"))),
          programa(RequiredColumn(rows, QStringLiteral("programa")))
    {
    }
    int hora;
    int duracao;
    int horaini;
    int horafim;
    int diasemana;
    int programa;
};

constexpr qint64 kSecondsPerDay = 86400;

// The airing of a row, in minutes. Stored times are whole seconds and are counted as they are; a value that
// is not (NULL, a text) is read from its text, as the texts have always been read.
AiringMinutes AiringAt(const Query& rows, int row, const AiringColumns& columns)
{
    const std::optional<qint64> start = rows.CellInteger(row, columns.hora);
    const std::optional<qint64> length = rows.CellInteger(row, columns.duracao);
    if (start && length && *start >= 0 && *start < kSecondsPerDay && *length >= 0 && *length < kSecondsPerDay)
        return {int(*start / 60), int((*start + *length) / 60)};
    return ReadAiring(rows.CellText(row, columns.horaini), rows.CellText(row, columns.horafim));
}

// The weekday of the cursor's row.
int WeekdayHere(const Query& rows, const AiringColumns& columns)
{
    const std::optional<qint64> weekday = rows.CellInteger(rows.RecNo(), columns.diasemana);
    if (weekday && *weekday >= 0 && *weekday <= 7)
        return int(*weekday);
    return rows.FieldByName(QStringLiteral("diasemana")).AsInteger();
}

int SecondOfDay(const QDateTime& moment)
{
    return moment.time().msecsSinceStartOfDay() / 1000;
}

} // namespace

bool Tmain_frm::RowsRead::stillHoldAt(const QDateTime& now, const Connection::ChangeStamp& current) const
{
    const int nowSecond = SecondOfDay(now);
    return valid && now.date() == date && (now.time().hour() >= 18) == evening && nowSecond >= second &&
           nowSecond <= lastSecond && current == stamp;
}

// The statements keep a row of the day while its end (duracao + hora) >= now; rows of other days do not
// depend on the time. So the rows hold until the second after the earliest end among the day's rows.
Tmain_frm::RowsRead Tmain_frm::RowsRead::at(const QDateTime& now, const Connection::ChangeStamp& current,
                                            const Query& rows)
{
    RowsRead read;
    read.date = now.date();
    read.evening = now.time().hour() >= 18;
    read.second = SecondOfDay(now);
    read.stamp = current;
    read.lastSecond = std::numeric_limits<qint64>::max();
    const int today = WeekdayNumber(now.date());
    const int weekdayColumn = rows.FieldIndex(QStringLiteral("diasemana"));
    const int startColumn = rows.FieldIndex(QStringLiteral("hora"));
    const int lengthColumn = rows.FieldIndex(QStringLiteral("duracao"));
    for (int row = 0; row < rows.RecordCount(); ++row) {
        const std::optional<qint64> weekday = rows.CellInteger(row, weekdayColumn);
        const std::optional<qint64> start = rows.CellInteger(row, startColumn);
        const std::optional<qint64> length = rows.CellInteger(row, lengthColumn);
        if (!weekday || !start || !length)
            return read; // a row this cannot reason about: the next refresh reads again
        if (*weekday == today)
            read.lastSecond = std::min(read.lastSecond, *start + *length);
    }
    read.valid = true;
    return read;
}

Tmain_frm::Tmain_frm(Services& services, AppWindows& windows, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      tvqry(ADOConnectiontv), anim_qry(ADOConnectiontv), overnightQuery(ADOConnectiontv),
      m_services(services), m_windows(windows), SpVoice(services.voice), m_ticks(services.settings),
      m_ui(std::make_unique<Ui::Tmain_frm>())
{
    m_ui->setupUi(this);
    new LiveRegion(*m_ui->label_programa);
    m_baseTitle = windowTitle();
    setWindowIcon(WindowIcon());

    data_src_tvqry = new QueryModel(tvqry, ScheduleColumns(), this);
    ConfigureGrid(*m_ui->gridtv, *data_src_tvqry);
    ShowHintWhileEmpty(*m_ui->gridtv, kEmptyScheduleHint);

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
    connect(m_ui->EnderecoGuia1, &QAction::triggered, this, &Tmain_frm::EnderecoGuia1Click);
    connect(m_ui->ImportarXmltv1, &QAction::triggered, this, &Tmain_frm::ImportarXmltv1Click);
    connect(m_ui->ConferirGrade1, &QAction::triggered, this, &Tmain_frm::ConferirGrade1Click);
    connect(m_ui->AvisoAntes1, &QAction::triggered, this, &Tmain_frm::AvisoAntes1Click);
    connect(m_ui->Silencio1, &QAction::triggered, this, &Tmain_frm::Silencio1Click);
    connect(m_ui->ExportarAgenda1, &QAction::triggered, this, &Tmain_frm::ExportarAgenda1Click);
    connect(m_ui->Perdidos1, &QAction::triggered, this, &Tmain_frm::Perdidos1Click);
    connect(m_ui->GuiadoUsuario1, &QAction::triggered, this, &Tmain_frm::GuiadoUsuario1Click);

    buildTrayIcon();
    buildGuideWatch();
    sleepWatcher = new SleepWatcher(this);
    connect(sleepWatcher, &SleepWatcher::resumed, this, &Tmain_frm::timer_atualizaTimer);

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
    m_guideCheckTrayAction = PopupSystray->addAction(kGuideCheckCaption);
    m_guideCheckTrayAction->setObjectName(QStringLiteral("ConferirGradeBandeja"));
    connect(m_guideCheckTrayAction, &QAction::triggered, this, &Tmain_frm::ConferirGrade1Click);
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

void Tmain_frm::buildGuideWatch()
{
    m_guideWatch = new GuideWatch(m_services.settings, m_services.clock, m_services.guideDownloads,
                                  ADOConnectiontv, KeptGuidePath(QDir::currentPath()), this);
    connect(m_guideWatch, &GuideWatch::changesFound, this, &Tmain_frm::showGuideChanges);
    connect(m_guideWatch, &GuideWatch::unseenChanged, this, &Tmain_frm::showUnseenGuideChanges);
    connect(m_guideWatch, &GuideWatch::refreshFailed, this, &Tmain_frm::reportGuideRefreshFailure);
    showUnseenGuideChanges(m_guideWatch->unseenPrograms());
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

void Tmain_frm::noticeActionChosen(const QString& actionKey)
{
    if (actionKey == kGuideCheckAction)
        ConferirGrade1Click();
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
    guarded([this] { RefreshToday(); });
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
    // The pie turns only while the window is shown, and the speech only while something is announced.
    timer_atualiza.start();
    if (isVisible())
        timer_pie.start();
    return true;
}

void Tmain_frm::RefreshToday()
{
    const QDateTime now = m_services.clock.now();
    listMissedAirings(now);
    const int d = WeekdayNumber(now.date());
    const QString t = ClockText(now.time());
    const int h = now.time().hour();

    m_ui->label_date->setText(QStringLiteral("Hoje é ") + WeekdayNames[std::size_t(d)] +
                              QStringLiteral(" dia ") + DateText(now.date()) + QStringLiteral(", ") + t);

    const Connection::ChangeStamp stamp = ADOConnectiontv.changeStamp();
    m_refreshStamp = stamp;
    if (!m_scheduleRows.stillHoldAt(now, stamp)) {
        m_scheduleRows.valid = false; // a failed re-run is tried again on the next refresh
        // The grid follows once, after the walk, not every step of the re-run.
        data_src_tvqry->setEnabled(false);
        const auto reattach = qScopeGuard([this] { data_src_tvqry->setEnabled(true); });
        tvqry.Close();
        tvqry.SQL.Clear();
        for (const QString& line : TodayScheduleStatement(now))
            tvqry.SQL.Add(line);
        tvqry.Open();
        if (h >= 18) {
            // On Saturday the next day is weekday 1, which the ordering would put first: today stays ahead.
            tvqry.MoveRowsFirst(QStringLiteral("diasemana"), d);
        }
        overnightQuery.Close();
        overnightQuery.SQL.Clear();
        overnightQuery.SQL.Add(OvernightStatement(now));
        overnightQuery.Open();
        m_scheduleRows = RowsRead::at(now, stamp, tvqry);
    }
    ComputeOnAir();
    settleHeldBackAnnouncement();
    fireDueSnoozes(WarnAhead());
}

// A clock that moved ahead by more than a minute since the last refresh means the computer slept or the
// program was not running: the airings that began and ended meanwhile are listed as missed, not announced.
void Tmain_frm::listMissedAirings(const QDateTime& now)
{
    if (const std::optional<QDateTime> since = m_ticks.unwatchedSince(now)) {
        MissedAiringsList(m_services.settings).add(AiringsMissedBetween(ADOConnectiontv, *since, now), now);
        m_catchingUp = true;
        updateTrayHint();
    }
    m_ticks.note(now); // after the list: a failure here is looked at again on the next refresh
}

QStringList Tmain_frm::WarnAhead()
{
    QSettings& settings = m_services.settings;
    const QVector<int> leads = AdvanceWarningLeads(settings);
    if (leads.isEmpty())
        return {};
    const QDateTime now = m_services.clock.now();
    AnnouncedAirings announced(settings);
    QStringList warned;
    for (const DueWarning& warning : WarningsDue(ScheduleAirings(tvqry, now.date()), leads, now)) {
        if (announced.contains(warning))
            continue;
        // Remembered first: a voice that fails must not bring the same warning back on every refresh.
        announced.remember(warning, now);
        warned.append(warning.airing.key());
        announceWarning(warning);
    }
    return warned;
}

// The notice of an advance warning (with its snooze) and, where speech is allowed, its spoken form.
void Tmain_frm::announceWarning(const DueWarning& warning)
{
    systrayicon->showNotice(kBalloonTitle, WarningBalloonText(warning), QString(),
                            snoozeActionFor(warning.airing));
    if (speechAllowedNow())
        SpVoice.Speak(WarningSpeechText(warning), Voice::SVSFlagsAsync);
}

// A snoozed warning whose time has come reads as a new warning, unless a lead time warned of the same
// airing in this very refresh.
void Tmain_frm::fireDueSnoozes(const QStringList& warnedNow)
{
    for (const DueWarning& warning : PendingSnoozes(m_services.settings).takeDue(m_services.clock.now())) {
        if (!warnedNow.contains(warning.airing.key()))
            announceWarning(warning);
    }
}

NoticeAction Tmain_frm::snoozeActionFor(const ScheduledAiring& airing)
{
    // Warnings of programs that have started can no longer be snoozed.
    const QDateTime now = m_services.clock.now();
    for (auto it = m_snoozable.begin(); it != m_snoozable.end();)
        it = it->startsAt() <= now ? m_snoozable.erase(it) : std::next(it);
    // Offered only where choosing it at any moment the notice is on screen brings the warning back before
    // the start: a button that would be refused is not shown.
    if (!SnoozeComesBeforeStart(airing, now.addMSecs(TrayIcon::BalloonTimeoutMs)))
        return {};
    const QString key = QStringLiteral("lembrar-") + QString::number(++m_snoozeSerial);
    m_snoozable.insert(key, airing);
    return {key, SnoozeActionLabel()};
}

void Tmain_frm::snoozeWarning(const QString& actionKey)
{
    guarded([this, &actionKey] {
        const auto found = m_snoozable.constFind(actionKey);
        if (found == m_snoozable.constEnd())
            return;
        const ScheduledAiring airing = *found;
        m_snoozable.erase(found);
        const QDateTime now = m_services.clock.now();
        if (PendingSnoozes(m_services.settings).add(airing, now))
            return;
        // Chosen too late for the warning to come back before the start (on a notice the desktop kept after
        // its time): it comes at once instead, while the program has not started.
        const QVector<DueWarning> due = WarningsDue(QVector<ScheduledAiring>{airing}, 24 * 60, now);
        if (!due.isEmpty())
            announceWarning(due.first());
    });
}

void Tmain_frm::ComputeOnAir()
{
    OnAirSpeech = QStringList{QString()};
    OnAirChannels = QStringList{QString()};
    QString a = kOnAirOpening;
    const bool catchingUp = std::exchange(m_catchingUp, false);
    QStringList runningSince;    // "começou há ..." of each program on the air a while already
    QStringList runningPrograms; // whose they are

    // The grid does not follow the walk; it is attached again however the walk ends.
    data_src_tvqry->setEnabled(false);
    const auto reattach = qScopeGuard([this] { data_src_tvqry->setEnabled(true); });
    const int now = TimeTextToMinutes(ClockText(m_services.clock.now().time()));
    int n = 0;
    // Yesterday's programs still running after midnight come first, then today's, each in start order.
    const auto walk = [&](Query& rows, bool fromYesterday) {
        const AiringColumns columns(rows);
        const int channel = RequiredColumn(rows, QStringLiteral("tv.canal"));
        const int number = RequiredColumn(rows, QStringLiteral("numero"));
        const int speech = RequiredColumn(rows, QStringLiteral("modofalar"));
        for (int row = 0; row < rows.RecordCount(); ++row) {
            AiringMinutes airing = AiringAt(rows, row, columns);
            if (fromYesterday)
                airing = airing.nextDay();
            if (!airing.onAirAt(now))
                continue;
            const QString channelName = rows.CellText(row, channel);
            a += rows.CellText(row, columns.programa) + QStringLiteral(" no canal: ") + channelName +
                 QStringLiteral(" (") + rows.CellText(row, number) + QStringLiteral(")   ");
            m_ui->progresspgm->setProgress(airing.shareLeft(now));
            if (catchingUp) {
                const QString since = airing.runningSinceText(now);
                if (!since.isEmpty()) {
                    runningSince.append(since);
                    runningPrograms.append(rows.CellText(row, columns.programa));
                }
            }
            ++n;
            OnAirSpeech.append(rows.CellText(row, speech));
            OnAirChannels.append(channelName);
        }
    };
    if (overnightQuery.Active())
        walk(overnightQuery, true);
    walk(tvqry, false);
    OnAirSpeech[0] = QString::number(n + 1);
    tvqry.First();

    if (n == 0) {
        m_announcementHeldBack = false; // nothing left on the air to speak once the quiet hours end
        QString wait;
        QString next;
        QString number;
        if (!tvqry.Eof()) {
            const int start = TimeTextToMinutes(tvqry.FieldByName(QStringLiteral("horaini")).AsString());
            wait = MinutesToHoursText(ClockMinutesBetween(start, now));
            next = tvqry.FieldByName(QStringLiteral("programa")).AsString();
            number = tvqry.FieldByName(QStringLiteral("numero")).AsString();
        }
        QString text = kNothingOnAir;
        if (!wait.isEmpty())
            text += QLatin1Char('\r') + wait + QStringLiteral(" para o próximo programa: ") + next +
                    QStringLiteral(" (") + number + QLatin1Char(')');
        m_ui->label_pie->setText(kNoProgram);
        m_ui->label_programa->setText(text);
        setOnAirHint(text);
        showInTitle(text);
        m_ui->progresspgm->setProgress(0);
        return;
    }

    if (a == m_ui->label_programa->text())
        return; // the same programs are never announced twice in a row
    m_ui->label_programa->setText(a);
    SwitchOn(timer_continua_animation);
    systrayicon->startAnimation();
    setOnAirHint(a);
    showInTitle(a);
    // After a start or a resume the notice also says how long each program has been on.
    if (n > 1) {
        for (int i = 0; i < runningSince.size(); ++i)
            runningSince[i] = runningPrograms.at(i) + QStringLiteral(": ") + runningSince.at(i);
    }
    systrayicon->showNotice(kBalloonTitle, a, runningSince.join(QLatin1Char('\n')));
    SwitchOn(timer_fala);
}

void Tmain_frm::setOnAirHint(const QString& hint)
{
    m_onAirHint = hint;
    updateTrayHint();
}

// The hint counts the missed airings until their list is opened.
void Tmain_frm::updateTrayHint()
{
    const int missed = MissedAiringsList(m_services.settings).unseenCount();
    systrayicon->setHint(missed > 0 ? m_onAirHint + QLatin1Char('\n') + MissedCountText(missed)
                                    : m_onAirHint);
}

void Tmain_frm::reportSpeechUnavailable(const QString& reason)
{
    // Told once per cause, across restarts: the reason told is kept until another comes or speech can be
    // heard again.
    QSettings& settings = m_services.settings;
    if (reason.isEmpty()) {
        if (settings.contains(kSpeechReasonTold)) {
            settings.remove(kSpeechReasonTold);
            settings.sync();
        }
        return;
    }
    if (settings.value(kSpeechReasonTold).toString() == reason)
        return;
    settings.setValue(kSpeechReasonTold, reason);
    settings.sync();
    systrayicon->showBalloon(
        ApplicationTitle(),
        QStringLiteral("A voz não está disponível: %1. Os programas continuam sendo anunciados "
                       "por escrito.")
            .arg(reason),
        false);
}

// The title carries the on-air text too, so a minimised window (or a desktop without a tray) still tells.
void Tmain_frm::showInTitle(const QString& onAirText)
{
    QString line = onAirText.simplified();
    setWindowTitle(line.isEmpty() ? m_baseTitle : m_baseTitle + QStringLiteral(" - ") + line);
}

void Tmain_frm::timer_atualizaTimer()
{
    guarded([this] {
        RefreshToday();
        // While the import reads a guide, it keeps the copy; the refresh waits.
        const Tfrm_importarxmltv* import = m_windows.frm_importarxmltv.ifCreated();
        if (!(import && import->loading()))
            m_guideWatch->tick();
        const QDateTime now = m_services.clock.now();
        // The refresh just read the stamp, and nothing has written since.
        const Connection::ChangeStamp stamp = m_refreshStamp;
        if (m_onAirRows.stillHoldAt(now, stamp)) {
            anim_qry.First(); // the pie starts its round again, as after a re-run
            return;
        }
        m_onAirRows.valid = false;
        anim_qry.Close();
        anim_qry.SQL.Clear();
        anim_qry.SQL.Add(OnAirStatement(now));
        anim_qry.Open();
        // Yesterday's rows lead: on Sunday their weekday (7) would otherwise sort them last.
        anim_qry.MoveRowsFirst(QStringLiteral("diasemana"), PreviousWeekday(WeekdayNumber(now.date())));
        m_onAirRows = RowsRead::at(now, stamp, anim_qry);
    });
}

void Tmain_frm::timer_pieTimer()
{
    guarded([this] {
        if (!anim_qry.Active() || anim_qry.RecordCount() == 0)
            return;
        if (anim_qry.Eof())
            anim_qry.First();
        const QDateTime moment = m_services.clock.now();
        const int now = TimeTextToMinutes(ClockText(moment.time()));
        const int today = WeekdayNumber(moment.date());
        const AiringColumns columns(anim_qry);
        const auto airingHere = [&] {
            const int row = anim_qry.RecNo();
            const AiringMinutes airing = AiringAt(anim_qry, row, columns);
            return WeekdayHere(anim_qry, columns) == today ? airing : airing.nextDay();
        };
        // Yesterday's programs that ended since midnight are passed over, not a reason to start again.
        while (!anim_qry.Eof() && WeekdayHere(anim_qry, columns) != today && !airingHere().onAirAt(now))
            anim_qry.Next();
        if (anim_qry.Eof())
            return;
        const AiringMinutes airing = airingHere();
        if (airing.onAirAt(now)) {
            m_ui->progresspgm->setProgress(airing.shareLeft(now));
            m_ui->label_pie->setText(anim_qry.CellText(anim_qry.RecNo(), columns.programa));
            anim_qry.Next();
        } else {
            anim_qry.SetRecNo(anim_qry.RecordCount()); // past the last row: the next tick starts again
        }
    });
}

int Tmain_frm::onAirCount() const
{
    bool ok = false;
    const int entry0 = OnAirSpeech.value(0).toInt(&ok);
    return ok ? entry0 - 1 : -1;
}

void Tmain_frm::timer_falaTimer()
{
    guarded([this] {
        int n = onAirCount();
        if (timer_fala_tag > n)
            timer_fala_tag = 1;
        SpeakOnAirEntry(timer_fala_tag);
        ++timer_fala_tag;
        n = onAirCount();
        if (timer_fala_tag > n)
            timer_fala_tag = 1;
    });
}

bool Tmain_frm::insideQuietHours() const
{
    const std::optional<QuietHours> quiet = ConfiguredQuietHours(m_services.settings);
    return quiet && quiet->contains(m_services.clock.now().time());
}

bool Tmain_frm::speechAllowedNow() const
{
    return m_ui->ComSom->isChecked() && !insideQuietHours();
}

// What the quiet hours held back is settled when they end: the programs still on the air are spoken once if
// sound is on then, and nothing is owed if it is off (turning it on later speaks nothing).
void Tmain_frm::settleHeldBackAnnouncement()
{
    if (!m_announcementHeldBack || insideQuietHours())
        return;
    m_announcementHeldBack = false;
    if (!m_ui->ComSom->isChecked())
        return;
    for (int i = 1; i <= onAirCount(); ++i)
        SpeakOnAirEntry(i);
}

void Tmain_frm::SpeakOnAirEntry(int i)
{
    const int n = onAirCount();
    if (n <= 0 || i < 1 || i > n)
        return;
    if (!speechAllowedNow()) {
        // Held back by the quiet hours only where it would have been spoken otherwise; turning sound off
        // meanwhile does not settle it, the end of the quiet hours does.
        if (m_ui->ComSom->isChecked())
            m_announcementHeldBack = true;
        return;
    }
    SpVoice.Speak(OnAirSpeech.at(i) + QStringLiteral(" . ") + OnAirChannels.at(i), Voice::SVSFlagsAsync);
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

void Tmain_frm::ImportarXmltv1Click()
{
    // No program of the editor's is meant here: the import window names the program itself.
    m_windows.frm_importarxmltv->showForOwnProgram();
}

void Tmain_frm::ConferirGrade1Click()
{
    // Not guarded(): the monitor's timers must keep running while the window asks its question.
    RunGuarded(m_services.dialogs, [this] {
        m_guideWatch->markSeen();
        ShowWindow(*m_windows.frm_conferirgrade);
    });
}

void Tmain_frm::Sobreoprograma1Click()
{
    ShowWindow(*m_windows.AboutBox);
}

void Tmain_frm::EnderecoGuia1Click()
{
    guarded([this] { AskSiteBaseUrl(m_services.dialogs, m_services.settings); });
}

void Tmain_frm::Silencio1Click()
{
    guarded([this] { AskQuietHours(m_services.dialogs, m_services.settings); });
}

void Tmain_frm::AvisoAntes1Click()
{
    guarded([this] { AskAdvanceWarningMinutes(m_services.dialogs, m_services.settings); });
}

void Tmain_frm::ExportarAgenda1Click()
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
                            now);
        m_services.dialogs.message(QStringLiteral("Agenda exportada para \"%1\".").arg(path),
                                   QStringLiteral("Exportar agenda"), Dialogs::Icon::Information);
    });
}

void Tmain_frm::Perdidos1Click()
{
    guarded([this] {
        Tfrm_perdidos& window = *m_windows.frm_perdidos;
        // Airings the window shows or clears leave the hint's count.
        connect(&window, &Tfrm_perdidos::listChanged, this, &Tmain_frm::updateTrayHint, Qt::UniqueConnection);
        MissedAiringsList(m_services.settings).markSeen();
        updateTrayHint();
        const bool open = window.isVisible();
        ShowWindow(window);
        if (open)
            window.FormActivate(); // shown already: the list as it is now, all the same
    });
}

void Tmain_frm::GuiadoUsuario1Click()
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
            timer_atualizaTimer();
    }
    return QMainWindow::event(event);
}

void Tmain_frm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!ADOConnectiontv.Connected())
        return;
    // The pie did not turn while hidden: it is right at once, then every second.
    timer_pieTimer();
    timer_pie.start();
}

void Tmain_frm::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    timer_pie.stop();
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
