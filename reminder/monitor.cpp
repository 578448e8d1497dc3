#include "monitor.h"

#include "clock.h"
#include "errors.h"
#include "guidereminders.h"
#include "guidewatch.h"
#include "logging.h"
#include "missedairings.h"
#include "querymodel.h"
#include "quiethours.h"
#include "regional.h"
#include "schedulestatements.h"
#include "settingskeys.h"
#include "snooze.h"
#include "strgeneralutils.h"
#include "voice.h"
#include "weekdaynames.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

const QString kOnAirOpening = QStringLiteral("No ar, neste momento: ");
const QString kNothingOnAir = QStringLiteral("Nada no ar, neste momento... ");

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
// The monitor's reads run on the window's thread: a file another program holds is waited for only briefly,
// and tried again at the next wake. Writes the user asked for keep the connection's longer wait.
constexpr int kReadBusyTimeoutMs = 250;

// The connection's busy time-out, shortened for the reads of one refresh and given back however it ends.
class BriefBusyWait
{
public:
    explicit BriefBusyWait(Connection& connection)
        : m_connection(connection), m_previous(connection.busyTimeoutMs())
    {
        m_connection.SetBusyTimeoutMs(std::min(m_previous, kReadBusyTimeoutMs));
    }
    ~BriefBusyWait() { m_connection.SetBusyTimeoutMs(m_previous); }
    BriefBusyWait(const BriefBusyWait&) = delete;
    BriefBusyWait& operator=(const BriefBusyWait&) = delete;

private:
    Connection& m_connection;
    int m_previous;
};
constexpr int kStoreSettleMs = 200; // the writes of one commit reach the file watch one after another

// The first moment after now at which an extra airing starts, leaves the air, or is due a warning; invalid
// when none comes within the longest sleep. Counted in seconds: a tick looks at every airing.
QDateTime nextExtraInstant(const ExtraAirings& extras, const QVector<int>& leads, const QDateTime& now)
{
    const qint64 nowSecs = now.toSecsSinceEpoch();
    const qint64 horizon = nowSecs + Monitor::LongestSleepS;
    const qint64 largestLead = leads.isEmpty() ? 0 : qint64(leads.first()) * 60;
    qint64 next = horizon;
    const auto consider = [&](qint64 at) {
        if (at > nowSecs && at < next)
            next = at;
    };
    for (const ExtraAiring& airing : extras.all()) {
        if (airing.startSecs - largestLead > horizon)
            break; // by start: nothing of the rest comes sooner
        consider(airing.startSecs);
        consider(ExtraAirings::offAirSecs(airing));
        for (int lead : leads)
            consider(airing.startSecs - qint64(lead) * 60);
    }
    return next < horizon ? QDateTime::fromSecsSinceEpoch(next) : QDateTime();
}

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

// The minute of the day the airings are compared at (the seconds do not count), read from the clock's
// time as it is: written out and read back as text it would cost a format's parse at every step.
int MinuteOfDay(const QTime& time)
{
    return time.hour() * 60 + time.minute();
}

// Leaves out the rows of today's weekday that ended before now's second, as a re-run of the statements'
// "(duracao + hora) >= now" would. Only for rows read as whole seconds (RowsRead::at saw to that).
void DropEndedRows(Query& rows, const QDateTime& now)
{
    const int today = WeekdayNumber(now.date());
    const qint64 nowSecond = SecondOfDay(now);
    const int weekday = rows.FieldIndex(QStringLiteral("diasemana"));
    const int start = rows.FieldIndex(QStringLiteral("hora"));
    const int length = rows.FieldIndex(QStringLiteral("duracao"));
    rows.DropRows([&](int row) {
        const std::optional<qint64> day = rows.CellInteger(row, weekday);
        const std::optional<qint64> begins = rows.CellInteger(row, start);
        const std::optional<qint64> lasts = rows.CellInteger(row, length);
        return day && begins && lasts && *day == today && *begins + *lasts < nowSecond;
    });
}

// On Saturday evening the next day is weekday 1, which the schedule's ordering would put first: today stays
// ahead.
void OrderSchedule(Query& rows, const QDateTime& now)
{
    if (now.time().hour() >= 18)
        rows.MoveRowsFirst(QStringLiteral("diasemana"), WeekdayNumber(now.date()));
}

// Yesterday's rows lead the pie's: on Sunday their weekday (7) would otherwise sort them last.
void OrderOnAir(Query& rows, const QDateTime& now)
{
    rows.MoveRowsFirst(QStringLiteral("diasemana"), PreviousWeekday(WeekdayNumber(now.date())));
}

// A statement's rows read and put in order on the worker, through the worker's connection.
Query::Rows ReadOrdered(Connection& connection, const QStringList& statement, const QDateTime& now,
                        void (*order)(Query&, const QDateTime&))
{
    Query query(connection);
    for (const QString& line : statement)
        query.SQL.Add(line);
    query.Open();
    if (order)
        order(query, now);
    return query.TakeRows();
}

// Holds a grid still while its query is read again or walked; it follows once, however the work ends.
class HeldView
{
public:
    explicit HeldView(QueryModel* view) : m_view(view)
    {
        if (m_view)
            m_view->setEnabled(false);
    }
    ~HeldView()
    {
        if (m_view)
            m_view->setEnabled(true);
    }
    HeldView(const HeldView&) = delete;
    HeldView& operator=(const HeldView&) = delete;

private:
    QueryModel* m_view;
};

// Two lists of programs on the air that hold the same airings, in the same order.
bool SameAirings(const QVector<OnAirProgram>& a, const QVector<OnAirProgram>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const OnAirProgram& x, const OnAirProgram& y) {
                          return x.program == y.program && x.channel == y.channel &&
                                 x.airing.start == y.airing.start && x.airing.end == y.airing.end;
                      });
}

} // namespace

bool Monitor::RowsRead::stillHoldAt(const QDateTime& now, const Connection::ChangeStamp& current) const
{
    const int nowSecond = SecondOfDay(now);
    return valid && now.date() == date && (now.time().hour() >= 18) == evening && nowSecond >= second &&
           nowSecond <= lastSecond && current == stamp;
}

bool Monitor::RowsRead::onlyEndsPassedAt(const QDateTime& now, const Connection::ChangeStamp& current) const
{
    return valid && now.date() == date && (now.time().hour() >= 18) == evening &&
           SecondOfDay(now) >= second && current == stamp;
}

// The statements keep a row of the day while its end (duracao + hora) >= now; rows of other days do not
// depend on the time. So the rows hold until the second after the earliest end among the day's rows.
Monitor::RowsRead Monitor::RowsRead::at(const QDateTime& now, const Connection::ChangeStamp& current,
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

Monitor::Monitor(Connection& connection, const Clock& clock, Voice& voice, QSettings& settings,
                 GuideDownloadFactory guideDownloads, const QString& keptGuidePath, QObject* parent)
    : QObject(parent), tvqry(connection), anim_qry(connection), overnightQuery(connection),
      m_connection(connection), m_clock(clock), m_voice(voice), m_settings(settings), m_ticks(settings),
      m_guideWatch(
          new GuideWatch(settings, clock, std::move(guideDownloads), connection, keptGuidePath, this)),
      m_guideReminders(new GuideReminders(connection, settings, clock, keptGuidePath, this)),
      m_extras(connection)
{
    connect(m_guideWatch, &GuideWatch::guideRead, m_guideReminders, &GuideReminders::guideRead);
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &Monitor::due);
    connect(&m_storeWatch, &QFileSystemWatcher::fileChanged, this, &Monitor::storeFileChanged);
}

// The program stops: the last refresh is what a later start looks back to.
Monitor::~Monitor()
{
    m_ticks.keep();
    if (m_readApart) {
        m_readApart->wait();
        delete m_readApart;
    }
}

// What the worker reads: the statements as the window's thread would run them now, and their rows.
struct Monitor::ReadApart
{
    QString path;
    QDateTime now;
    Connection::ChangeStamp stamp; // the window's connection's, when the read was asked for
    QStringList schedule;
    QString overnight;
    QString onAir;
    Query::Rows scheduleRows;
    Query::Rows overnightRows;
    Query::Rows onAirRows;
    QString error; // why the read failed; empty when it did not

    void run()
    {
        try {
            Connection connection;
            connection.Open(path);
            connection.SetBusyTimeoutMs(kReadBusyTimeoutMs);
            scheduleRows = ReadOrdered(connection, schedule, now, &OrderSchedule);
            overnightRows = ReadOrdered(connection, {overnight}, now, nullptr);
            onAirRows = ReadOrdered(connection, {onAir}, now, &OrderOnAir);
        } catch (const Error& e) {
            error = e.message();
        } catch (...) {
            error = QStringLiteral("erro desconhecido");
        }
    }
};

void Monitor::startReadApart(const QDateTime& now, const Connection::ChangeStamp& stamp)
{
    auto reading = std::make_shared<ReadApart>();
    reading->path = m_storePath;
    reading->now = now;
    reading->stamp = stamp;
    reading->schedule = TodayScheduleStatement(now);
    reading->overnight = OvernightStatement(now);
    reading->onAir = OnAirStatement(now);
    m_reading = reading;
    m_readApart = QThread::create([reading] { reading->run(); });
    connect(m_readApart, &QThread::finished, this, &Monitor::readApartEnded);
    m_readApart->start(QThread::LowPriority);
}

// The rows read apart take the place of those shown, and the front end ticks on them at once. A read that
// failed leaves the rows as they were; the next read runs on this thread and tells why it fails.
void Monitor::readApartEnded()
{
    m_readApart->wait();
    delete std::exchange(m_readApart, nullptr);
    const std::shared_ptr<ReadApart> reading = std::exchange(m_reading, nullptr);
    if (!reading->error.isEmpty()) {
        qCDebug(lcStore) << "the read apart failed:" << reading->error;
        m_readHereOnce = true;
    } else {
        const HeldView held(m_scheduleView);
        // Put in order on the worker already.
        tvqry.Adopt(reading->schedule, std::move(reading->scheduleRows));
        overnightQuery.Adopt({reading->overnight}, std::move(reading->overnightRows));
        m_scheduleRows = RowsRead::at(reading->now, reading->stamp, tvqry);
        anim_qry.Adopt({reading->onAir}, std::move(reading->onAirRows));
        m_onAirRows = RowsRead::at(reading->now, reading->stamp, anim_qry);
    }
    emit due();
}

void Monitor::RefreshToday()
{
    const BriefBusyWait briefWait(m_connection);
    try {
        refreshRows();
    } catch (const DatabaseError& e) {
        if (!e.storeBusy())
            throw;
        // The rows read last stay on screen. The user hears of the lock once, and again only after the
        // file was readable meanwhile.
        if (std::exchange(m_storeLockTold, true))
            return;
        throw DatabaseError(QStringLiteral("Não foi possível ler a programação: outro programa está usando o "
                                           "arquivo do banco de dados. A programação mostrada é a da última "
                                           "leitura; o programa tenta ler de novo sozinho. (%1)")
                                .arg(e.message()));
    }
    m_storeLockTold = false;
}

void Monitor::refreshRows()
{
    const QDateTime now = m_clock.now();
    listMissedAirings(now);
    tellDateLine(now);
    readSchedule(now);
    m_extras.refresh();
    // A schedule changed by hand may hold airings that passed while this run watched: they were not missed.
    if (m_refreshStamp != m_keptStamp) {
        keepLastTick();
        m_keptStamp = m_refreshStamp;
    }
    ComputeOnAir();
    settleHeldBackAnnouncement();
    fireDueSnoozes(warnAhead());
}

void Monitor::tellDateLine(const QDateTime& now)
{
    const int d = WeekdayNumber(now.date());
    emit dateLineChanged(QStringLiteral("Hoje é ") + WeekdayNames[std::size_t(d)] + QStringLiteral(" dia ") +
                         DateText(now.date()) + QStringLiteral(", ") + ClockText(now.time()));
}

void Monitor::readSchedule(const QDateTime& now)
{
    const Connection::ChangeStamp stamp = m_connection.changeStamp();
    m_refreshStamp = stamp;
    if (m_scheduleRows.stillHoldAt(now, stamp))
        return;
    if (m_scheduleRows.onlyEndsPassedAt(now, stamp)) {
        // Yesterday's rows that run past midnight depend on the date alone.
        const HeldView held(m_scheduleView);
        DropEndedRows(tvqry, now);
        m_scheduleRows = RowsRead::at(now, stamp, tvqry);
        return;
    }
    if (m_readApart)
        return; // the rows read last stay until the worker's come
    if (!std::exchange(m_readHereOnce, false) && !m_storePath.isEmpty() &&
        tvqry.RecordCount() + anim_qry.RecordCount() >= ReadApartFromRows) {
        startReadApart(now, stamp);
        return;
    }
    m_scheduleRows.valid = false; // a failed re-run is tried again on the next refresh
    const HeldView held(m_scheduleView);
    tvqry.Close();
    tvqry.SQL.Clear();
    for (const QString& line : TodayScheduleStatement(now))
        tvqry.SQL.Add(line);
    tvqry.Open();
    overnightQuery.Close();
    overnightQuery.SQL.Clear();
    overnightQuery.SQL.Add(OvernightStatement(now));
    overnightQuery.Open();
    takeScheduleRows(now, stamp);
}

void Monitor::takeScheduleRows(const QDateTime& now, const Connection::ChangeStamp& stamp)
{
    OrderSchedule(tvqry, now);
    m_scheduleRows = RowsRead::at(now, stamp, tvqry);
}

void Monitor::takeOnAirRows(const QDateTime& now, const Connection::ChangeStamp& stamp)
{
    OrderOnAir(anim_qry, now);
    m_onAirRows = RowsRead::at(now, stamp, anim_qry);
}

// A clock that moved ahead by more than a minute since the last refresh means the computer slept or the
// program was not running: the airings that began and ended meanwhile are listed as missed, not announced.
void Monitor::listMissedAirings(const QDateTime& now)
{
    const std::optional<QDateTime> since = m_ticks.unwatchedSince(now);
    if (since) {
        MissedAiringsList list(m_settings);
        QVector<MissedAiring> missed = AiringsMissedBetween(m_connection, *since, now);
        m_extras.refresh();
        missed += m_extras.missedBetween(*since, now, missed);
        list.add(missed, now);
        m_catchingUp = true;
        emit missedAiringsChanged(list.unseenCount());
    }
    m_ticks.note(now); // after the list: a failure here is looked at again on the next refresh
    // The span just listed, or the one before this run, must not be listed again by a later start.
    if (since || !m_tickKeptThisRun)
        keepLastTick();
}

void Monitor::keepLastTick()
{
    m_ticks.keep();
    m_tickKeptThisRun = true;
}

void Monitor::ComputeOnAir()
{
    QVector<OnAirProgram> onAir;
    QString a = kOnAirOpening;
    const bool catchingUp = std::exchange(m_catchingUp, false);
    QStringList runningSince;    // "começou há ..." of each program on the air a while already
    QStringList runningPrograms; // whose they are

    const HeldView held(m_scheduleView);
    const QDateTime moment = m_clock.now();
    const int now = MinuteOfDay(moment.time());
    std::optional<int> share;
    std::optional<AiringMinutes> shareOf;
    const auto tell = [&](const OnAirProgram& program) {
        a += program.program + QStringLiteral(" no canal: ") + program.channel + QStringLiteral(" (") +
             program.number + QStringLiteral(")   ");
        share = program.airing.shareLeft(now);
        shareOf = program.airing;
        if (catchingUp) {
            const QString since = program.airing.runningSinceText(now);
            if (!since.isEmpty()) {
                runningSince.append(since);
                runningPrograms.append(program.program);
            }
        }
        onAir.append(program);
    };
    // Yesterday's programs still running after midnight come first, then today's, each in start order, then
    // the one-off and guide reminders'.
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
            tell(OnAirProgram{rows.CellText(row, columns.programa), rows.CellText(row, channel),
                              rows.CellText(row, number), rows.CellText(row, speech), airing});
        }
    };
    if (overnightQuery.Active())
        walk(overnightQuery, true);
    walk(tvqry, false);
    m_extrasOnAir = extrasOnAir(moment, onAir);
    for (const OnAirProgram& program : std::as_const(m_extrasOnAir))
        tell(program);
    // A program came on or went off the air: the moment is kept on disk before anything is told, so that a
    // start after a crash lists only what this run never saw.
    const bool changed = !SameAirings(onAir, m_onAir);
    m_onAir = onAir;
    if (changed)
        keepLastTick();
    tvqry.First();
    m_shareOf = shareOf;

    if (onAir.isEmpty()) {
        m_announcementHeldBack = false; // nothing left on the air to speak once the quiet hours end
        QString wait;
        QString next;
        QString number;
        std::optional<int> waitMinutes;
        if (!tvqry.Eof()) {
            const int start = TimeTextToMinutes(tvqry.FieldByName(QStringLiteral("horaini")).AsString());
            waitMinutes = ClockMinutesBetween(start, now);
            next = tvqry.FieldByName(QStringLiteral("programa")).AsString();
            number = tvqry.FieldByName(QStringLiteral("numero")).AsString();
        }
        // A one-off or guide reminder that comes sooner is the next program.
        if (const ExtraAiring* extra = m_extras.nextAfter(moment)) {
            const qint64 minutes = StartOfMinute(moment).secsTo(StartOfMinute(extra->start)) / 60;
            if (minutes < 1440 && (!waitMinutes || minutes < *waitMinutes)) {
                waitMinutes = int(minutes);
                next = extra->title;
                number = extra->number;
            }
        }
        if (waitMinutes)
            wait = MinutesToHoursText(*waitMinutes);
        QString text = kNothingOnAir;
        if (!wait.isEmpty())
            text += QLatin1Char('\r') + wait + QStringLiteral(" para o próximo programa: ") + next +
                    QStringLiteral(" (") + number + QLatin1Char(')');
        m_shown = text;
        emit nothingOnAir(text);
        return;
    }

    emit onAirShare(*share);
    if (a == m_shown)
        return; // the same programs are never announced twice in a row
    m_shown = a;
    // After a start or a resume the notice also says how long each program has been on.
    if (onAir.size() > 1) {
        for (int i = 0; i < runningSince.size(); ++i)
            runningSince[i] = runningPrograms.at(i) + QStringLiteral(": ") + runningSince.at(i);
    }
    emit announcement(a, runningSince.join(QLatin1Char('\n')));
}

void Monitor::tick(bool guideBusy)
{
    m_steady.valid = false;
    // Armed first for a minute: a tick that fails is tried again then.
    armWakeIn(qint64(LongestSleepS) * 1000);
    const Connection::StampReading oneReading(m_connection);
    RefreshToday();
    tickGuide(guideBusy);
    if (m_storeLockTold) {
        armWake();
        return;
    }
    {
        const BriefBusyWait briefWait(m_connection);
        readOnAirRows(m_clock.now());
    }
    const QDateTime now = m_clock.now();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    qint64 untilMs = 0;
    try {
        untilMs = nowMs + msecsToNextInstant(now);
    } catch (const Error&) {
        armWake();
        return;
    }
    armWakeIn(untilMs - nowMs);
    if (readingApart())
        return; // its rows come with a tick of their own
    m_steady = Steady{true,
                      nowMs,
                      untilMs,
                      now.offsetFromUtc(),
                      m_connection.changeStamp(),
                      AdvanceWarningLeads(m_settings),
                      ConfiguredQuietHours(m_settings),
                      !guideBusy,
                      m_shareOf};
}

void Monitor::tickGuide(bool guideBusy)
{
    if (!m_storeLockTold && !guideBusy) {
        m_guideWatch->tick();
        m_guideReminders->tick(m_guideWatch->refresh().running());
    }
}

// Everything a tick reads but the clock, as the last whole one found it. The clock itself only matters at
// the instants: before the next one, and not set back, a tick would tell the same.
bool Monitor::steadyAt(const QDateTime& now)
{
    const qint64 nowMs = now.toMSecsSinceEpoch();
    return m_steady.valid && nowMs >= m_steady.tickMs && nowMs < m_steady.untilMs &&
           now.offsetFromUtc() == m_steady.utcOffset && m_connection.changeStamp() == m_steady.stamp &&
           AdvanceWarningLeads(m_settings) == m_steady.leads &&
           ConfiguredQuietHours(m_settings) == m_steady.quiet;
}

bool Monitor::refreshShown(bool guideBusy)
{
    const Connection::StampReading oneReading(m_connection);
    const QDateTime now = m_clock.now();
    bool steady = false;
    try {
        const BriefBusyWait briefWait(m_connection);
        steady = steadyAt(now);
    } catch (const Error&) {
        steady = false; // the tick tells why the store cannot be read
    }
    if (!steady || (!guideBusy && !m_steady.guideTicked)) {
        tick(guideBusy);
        return true;
    }
    tellDateLine(now);
    if (m_steady.shareOf)
        emit onAirShare(m_steady.shareOf->shareLeft(MinuteOfDay(now.time())));
    tickGuide(guideBusy);
    if (anim_qry.Active())
        anim_qry.First(); // the pie starts its round again, as after a tick
    return false;
}

void Monitor::armWake()
{
    try {
        armWakeIn(msecsToNextInstant(m_clock.now()));
    } catch (const Error&) {
        armWakeIn(qint64(LongestSleepS) * 1000); // rows it cannot read: the next tick tells why
    }
}

void Monitor::armWakeIn(qint64 ms)
{
    m_wake.start(int(std::clamp<qint64>(ms, 0, qint64(LongestSleepS) * 1000)));
}

void Monitor::watchStore(const QString& path)
{
    m_storePath = path;
    if (!m_storeWatch.files().isEmpty())
        m_storeWatch.removePaths(m_storeWatch.files());
    m_storeWatch.addPath(path);
}

void Monitor::storeFileChanged(const QString& path)
{
    m_steady.valid = false;
    // A file replaced by another (a restored backup) is watched anew under its name.
    if (!m_storeWatch.files().contains(path) && QFileInfo::exists(path))
        m_storeWatch.addPath(path);
    // The writes of one commit come together: one wake for them.
    if (!m_wake.isActive() || m_wake.remainingTime() > kStoreSettleMs)
        m_wake.start(kStoreSettleMs);
}

QDateTime Monitor::nextInstant(const QDateTime& now) const
{
    return now.addMSecs(msecsToNextInstant(now));
}

// Local midnights and 18:00 as instants, worked out again only when the day changes: each local date and
// time asks the system's zone rules (and stats their file). Checked against now at every use, so a zone
// changed meanwhile, or a day with a clock change, works them out anew.
const Monitor::DayMarks& Monitor::dayMarks(const QDateTime& now, qint64 nowMs) const
{
    const QDate today = now.date();
    if (m_dayMarks.date != today || nowMs - m_dayMarks.today != now.time().msecsSinceStartOfDay()) {
        m_dayMarks.date = today;
        m_dayMarks.yesterday = today.addDays(-1).startOfDay().toMSecsSinceEpoch();
        m_dayMarks.today = today.startOfDay().toMSecsSinceEpoch();
        m_dayMarks.tomorrow = today.addDays(1).startOfDay().toMSecsSinceEpoch();
        m_dayMarks.evening = QDateTime(today, QTime(18, 0)).toMSecsSinceEpoch();
    }
    return m_dayMarks;
}

// Counted in milliseconds since the epoch: a local date and time for each of thousands of rows would ask
// the zone rules for every one of them.
qint64 Monitor::msecsToNextInstant(const QDateTime& now) const
{
    const qint64 nowMs = now.toMSecsSinceEpoch();
    const DayMarks& marks = dayMarks(now, nowMs);
    qint64 nextMs = nowMs + qint64(LongestSleepS) * 1000;
    const auto considerMs = [&](qint64 at) {
        if (at > nowMs && at < nextMs)
            nextMs = at;
    };
    const auto consider = [&](const QDateTime& at) {
        if (at.isValid())
            considerMs(at.toMSecsSinceEpoch());
    };
    const QDate today = now.date();
    const QVector<int> leads = AdvanceWarningLeads(m_settings);
    // An airing's moments are its day's midnight plus elapsed seconds, as QDateTime::addSecs counts them.
    const auto airingsOf = [&](const Query& rows, int todayWeekday, qint64 midnightOfToday,
                               qint64 midnightOfOthers) {
        if (!rows.Active() || rows.RecordCount() == 0)
            return;
        const AiringColumns columns(rows);
        for (int row = 0; row < rows.RecordCount(); ++row) {
            const std::optional<qint64> weekday = rows.CellInteger(row, columns.diasemana);
            const qint64 midnight = weekday && *weekday == todayWeekday ? midnightOfToday : midnightOfOthers;
            const AiringMinutes airing = AiringAt(rows, row, columns);
            const qint64 start = midnight + qint64(airing.start) * 60000;
            considerMs(start);
            // Today's rows leave the schedule the second after their end (start + duration).
            considerMs(midnight + (qint64(airing.end) * 60 + 1) * 1000);
            for (int lead : leads)
                considerMs(start - qint64(lead) * 60000);
        }
    };
    airingsOf(tvqry, WeekdayNumber(today), marks.today, marks.tomorrow);
    airingsOf(overnightQuery, WeekdayNumber(today.addDays(-1)), marks.yesterday, marks.yesterday);
    if (const std::optional<QDateTime> snoozed = PendingSnoozes(m_settings).nextDue())
        consider(*snoozed);
    if (const std::optional<QuietHours> quiet = ConfiguredQuietHours(m_settings)) {
        consider(QDateTime(today, quiet->until));
        consider(QDateTime(today.addDays(1), quiet->until));
    }
    considerMs(marks.evening);
    considerMs(marks.tomorrow);
    consider(m_guideWatch->refresh().nextTry());
    consider(nextExtraInstant(m_extras, leads, now));
    // Nothing on the air and a program to come: the countdown's text changes every minute (clock changes
    // fall on whole minutes, so the minute's start is now less the seconds into it).
    if (m_onAir.isEmpty() && m_shown.contains(QLatin1Char('\r'))) {
        const QTime time = now.time();
        considerMs(nowMs - (qint64(time.second()) * 1000 + time.msec()) + 60000);
    }
    return nextMs - nowMs;
}

void Monitor::readOnAirRows(const QDateTime& now)
{
    // The refresh just read the stamp, and nothing has written since.
    const Connection::ChangeStamp stamp = m_refreshStamp;
    if (m_onAirRows.stillHoldAt(now, stamp)) {
        anim_qry.First(); // the pie starts its round again, as after a re-run
        return;
    }
    if (m_onAirRows.onlyEndsPassedAt(now, stamp)) {
        DropEndedRows(anim_qry, now); // the cursor on the first row, as after a re-run
        m_onAirRows = RowsRead::at(now, stamp, anim_qry);
        return;
    }
    if (m_readApart)
        return; // the worker reads these too
    m_onAirRows.valid = false;
    anim_qry.Close();
    anim_qry.SQL.Clear();
    anim_qry.SQL.Add(OnAirStatement(now));
    anim_qry.Open();
    takeOnAirRows(now, stamp);
}

bool Monitor::pieHasProgramOnAir() const
{
    if (!anim_qry.Active() || anim_qry.RecordCount() == 0)
        return false;
    const QDateTime moment = m_clock.now();
    const int now = MinuteOfDay(moment.time());
    const int today = WeekdayNumber(moment.date());
    const AiringColumns columns(anim_qry);
    for (int row = 0; row < anim_qry.RecordCount(); ++row) {
        const AiringMinutes airing = AiringAt(anim_qry, row, columns);
        const std::optional<qint64> weekday = anim_qry.CellInteger(row, columns.diasemana);
        if ((weekday && *weekday == today ? airing : airing.nextDay()).onAirAt(now))
            return true;
    }
    return false;
}

// The pie goes round the weekly programs on the air, then the one-off and guide reminders' ones. The clock
// is read once per step: each reading asks the system for the local time.
std::optional<PieStep> Monitor::pieStep()
{
    const bool weeklyRoundDone = !anim_qry.Active() || anim_qry.RecordCount() == 0 || anim_qry.Eof();
    const QDateTime moment = m_clock.now();
    const int now = MinuteOfDay(moment.time());
    const auto extraStep = [&]() -> std::optional<PieStep> {
        while (m_pieExtra < m_extrasOnAir.size()) {
            const OnAirProgram& program = m_extrasOnAir.at(m_pieExtra++);
            if (program.airing.onAirAt(now))
                return PieStep{program.airing.shareLeft(now), program.program};
        }
        return std::nullopt;
    };
    if (weeklyRoundDone) {
        if (std::optional<PieStep> step = extraStep())
            return step;
    }
    m_pieExtra = 0;
    if (std::optional<PieStep> step = weeklyPieStep(now, WeekdayNumber(moment.date())))
        return step;
    return extraStep(); // nothing weekly on the air
}

std::optional<PieStep> Monitor::weeklyPieStep(int now, int today)
{
    if (!anim_qry.Active() || anim_qry.RecordCount() == 0)
        return std::nullopt;
    if (anim_qry.Eof())
        anim_qry.First();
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
        return std::nullopt;
    const AiringMinutes airing = airingHere();
    if (!airing.onAirAt(now)) {
        anim_qry.SetRecNo(anim_qry.RecordCount()); // past the last row: the next step starts again
        return std::nullopt;
    }
    PieStep step{airing.shareLeft(now), anim_qry.CellText(anim_qry.RecNo(), columns.programa)};
    anim_qry.Next();
    return step;
}

bool Monitor::speechUnavailableToTell(const QString& reason)
{
    const SettingKey& told = SettingKeys::voiceUnavailableTold;
    if (reason.isEmpty()) {
        if (m_settings.contains(told.key())) {
            told.remove(m_settings);
            m_settings.sync();
        }
        return false;
    }
    if (told.value(m_settings).toString() == reason)
        return false;
    told.setValue(m_settings, reason);
    m_settings.sync();
    return true;
}

void Monitor::setSoundOn(bool on)
{
    m_soundOn = on;
    m_steady.valid = false;
}

bool Monitor::insideQuietHours() const
{
    const std::optional<QuietHours> quiet = ConfiguredQuietHours(m_settings);
    return quiet && quiet->contains(m_clock.now().time());
}

bool Monitor::speechAllowedNow() const
{
    return m_soundOn && !insideQuietHours();
}

// What the quiet hours held back is settled when they end: the programs still on the air are spoken once if
// sound is on then, and nothing is owed if it is off (turning it on later speaks nothing).
void Monitor::settleHeldBackAnnouncement()
{
    if (!m_announcementHeldBack || insideQuietHours())
        return;
    m_announcementHeldBack = false;
    if (!m_soundOn)
        return;
    for (int i = 1; i <= m_onAir.size(); ++i)
        SpeakOnAirEntry(i);
}

void Monitor::SpeakOnAirEntry(int i)
{
    if (i < 1 || i > m_onAir.size())
        return;
    if (!speechAllowedNow()) {
        // Held back by the quiet hours only where it would have been spoken otherwise; turning sound off
        // meanwhile does not settle it, the end of the quiet hours does.
        if (m_soundOn)
            m_announcementHeldBack = true;
        return;
    }
    const OnAirProgram& program = m_onAir.at(i - 1);
    m_voice.Speak(program.speech + QStringLiteral(" . ") + program.channel, Voice::SVSFlagsAsync);
}

QStringList Monitor::warnAhead()
{
    const QVector<int> leads = AdvanceWarningLeads(m_settings);
    if (leads.isEmpty())
        return {};
    const QDateTime now = m_clock.now();
    AnnouncedAirings announced(m_settings);
    QStringList warned;
    QVector<ScheduledAiring> airings = ScheduleAirings(tvqry, now.date());
    airings += extrasToWarnOf(airings, leads.first());
    for (const DueWarning& due : WarningsDue(airings, leads, now)) {
        if (announced.contains(due))
            continue;
        // Remembered first: a voice that fails must not bring the same warning back on every refresh.
        announced.remember(due, now);
        warned.append(due.airing.key());
        announceWarning(due);
    }
    return warned;
}

// The notice of an advance warning (with its snooze) and, where speech is allowed, its spoken form.
void Monitor::announceWarning(const DueWarning& due)
{
    emit warning(WarningBalloonText(due), snoozeActionFor(due.airing));
    if (speechAllowedNow())
        m_voice.Speak(WarningSpeechText(due), Voice::SVSFlagsAsync);
}

// A snoozed warning whose time has come reads as a new warning, unless a lead time warned of the same
// airing in this very refresh.
void Monitor::fireDueSnoozes(const QStringList& warnedNow)
{
    for (const DueWarning& due : PendingSnoozes(m_settings).takeDue(m_clock.now())) {
        if (!warnedNow.contains(due.airing.key()))
            announceWarning(due);
    }
}

NoticeAction Monitor::snoozeActionFor(const ScheduledAiring& airing)
{
    // Warnings of programs that have started can no longer be snoozed.
    const QDateTime now = m_clock.now();
    for (auto it = m_snoozable.begin(); it != m_snoozable.end();)
        it = it->startsAt() <= now ? m_snoozable.erase(it) : std::next(it);
    // Offered only where choosing it at any moment the notice is on screen brings the warning back before
    // the start: a button that would be refused is not shown.
    if (!SnoozeComesBeforeStart(airing, now.addMSecs(m_noticeTimeoutMs)))
        return {};
    const QString key = QStringLiteral("lembrar-") + QString::number(++m_snoozeSerial);
    m_snoozable.insert(key, airing);
    return {key, SnoozeActionLabel()};
}

void Monitor::snooze(const QString& actionKey)
{
    m_steady.valid = false;
    const auto found = m_snoozable.constFind(actionKey);
    if (found == m_snoozable.constEnd())
        return;
    const ScheduledAiring airing = *found;
    m_snoozable.erase(found);
    const QDateTime now = m_clock.now();
    if (PendingSnoozes(m_settings).add(airing, now))
        return;
    // Chosen too late for the warning to come back before the start (on a notice the desktop kept after its
    // time): it comes at once instead, while the program has not started.
    const QVector<DueWarning> due = WarningsDue(QVector<ScheduledAiring>{airing}, 24 * 60, now);
    if (!due.isEmpty())
        announceWarning(due.first());
}

int Monitor::unseenMissedAirings() const
{
    return MissedAiringsList(m_settings).unseenCount();
}

void Monitor::markMissedAiringsSeen()
{
    MissedAiringsList(m_settings).markSeen();
    emit missedAiringsChanged(0);
}

// The extra airings on the air, in wall-clock minutes counted from today's midnight as the weekly ones are
// (so that the day the clocks change reads them as it reads the clock); one that is also a weekly program on
// the air is told once, as the weekly one.
QVector<OnAirProgram> Monitor::extrasOnAir(const QDateTime& now, const QVector<OnAirProgram>& weekly) const
{
    QVector<OnAirProgram> onAir;
    const QDate today = now.date();
    const auto minutesOf = [&today](const QDateTime& at) {
        return int(today.daysTo(at.date())) * 1440 + at.time().hour() * 60 + at.time().minute();
    };
    for (const ExtraAiring* extra : m_extras.onAirAt(now)) {
        const AiringMinutes airing{minutesOf(extra->start), minutesOf(extra->end())};
        const bool weeklyToo = std::any_of(weekly.cbegin(), weekly.cend(), [&](const OnAirProgram& program) {
            return program.channel == extra->channel && program.airing.start == airing.start;
        });
        if (!weeklyToo)
            onAir.append({extra->title, extra->channel, extra->number, extra->speech, airing});
    }
    return onAir;
}

// The extra airings that start within the largest lead, but for those the weekly list holds too.
QVector<ScheduledAiring> Monitor::extrasToWarnOf(const QVector<ScheduledAiring>& weekly, int lead) const
{
    QVector<ScheduledAiring> airings;
    for (const ExtraAiring* extra : m_extras.startingWithin(m_clock.now(), qint64(lead + 1) * 60)) {
        const bool weeklyToo = std::any_of(weekly.cbegin(), weekly.cend(), [&](const ScheduledAiring& other) {
            return SameAiring(other.channel, other.startsAt(), extra->channel, extra->start);
        });
        if (!weeklyToo)
            airings.append(extra->scheduled());
    }
    return airings;
}
