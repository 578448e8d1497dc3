#pragma once

#include "advancewarning.h"
#include "extraairings.h"
#include "guidedownload.h"
#include "noticeaction.h"
#include "onair.h"
#include "quiethours.h"
#include "tickmemory.h"

#include "connection.h"
#include "query.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include <memory>
#include <optional>

class Clock;
class GuideReminders;
class GuideWatch;
class QSettings;
class QThread;
class QueryModel;
class Voice;

// A program on the air, as the announcement shows and speaks it.
struct OnAirProgram
{
    QString program;
    QString channel;
    QString number;
    QString speech; // the speech form; empty speaks the channel alone
    AiringMinutes airing;
};

// The pie's next step: the share left of one program on the air.
struct PieStep
{
    int share = 0;
    QString program;
};

// The reminder's engine, without a window: reads today's schedule and what is on the air, decides what to
// announce, warns ahead, keeps snoozes, quiet hours, missed airings and the guide watch, and says what
// changed through its signals. A window (or any other front end) only shows what it is told; it calls
// tick() when the monitor says it is due, and on its own timers while it is shown.
//
// Between ticks the monitor sleeps until the next moment that can change what it tells (nextInstant), at
// most a minute; a write to the store, by this program or another, wakes it at once.
class Monitor : public QObject
{
    Q_OBJECT

public:
    // Everything handed in must outlive the monitor. keptGuidePath: where the guide is kept, beside tv.mdb.
    Monitor(Connection& connection, const Clock& clock, Voice& voice, QSettings& settings,
            GuideDownloadFactory guideDownloads, const QString& keptGuidePath, QObject* parent = nullptr);
    ~Monitor() override;

    Query tvqry;          // today's remaining schedule and, from 18:00, the next day's early programs
    Query anim_qry;       // the programs on the air, which the pie goes round
    Query overnightQuery; // yesterday's programs that run past midnight, still on the air after it

    // The grid that shows tvqry: it is held still while the rows are read again or walked, and follows once.
    void setScheduleView(QueryModel* view) { m_scheduleView = view; }

    // The missed airings, today's rows, what is on the air, the quiet hours' debt, the warnings and the
    // snoozes due, at the clock's moment. Throws Error (the store); what was told before stays told. A file
    // another program holds is waited for only briefly: the rows read last are kept, and the lock is told
    // (thrown) once, until the file was readable again.
    void RefreshToday();
    // The ten-second tick: RefreshToday(), the guide watch (unless guideBusy: the import reads a guide and
    // keeps the copy) and the rows the pie goes round.
    void tick(bool guideBusy);
    // The window's ten-second refresh while it is shown: a whole tick where anything the monitor tells may
    // have changed since the last one (the store written, the next instant reached, the clock set back or
    // its zone's offset changed, the leads or the quiet hours changed, a snooze taken, the sound switched,
    // the last tick not run to its end). Otherwise only
    // what a tick would change then: the date line's clock, the share left, the pie's round from its first
    // row, and the guide's own ticks. True when it ticked.
    bool refreshShown(bool guideBusy);
    // The next moment after now at which what the monitor tells can change: an airing's start, the second
    // after its end, a warning's lead before a start, a snooze, the end of the quiet hours, 18:00 (the
    // next day's early programs join), midnight, the guide's next refresh, and the countdown's next minute
    // while one runs. Never more than a minute away, so that nothing rests on one computation for long.
    QDateTime nextInstant(const QDateTime& now) const;
    static constexpr int LongestSleepS = 60;
    // The wake (a precise single shot that emits due()): armed by every tick for nextInstant, and for a
    // minute when a tick fails, so a failure is tried again. Never throws.
    void armWake();
    const QTimer& wake() const { return m_wake; }
    // Watches the store's file: a write to it (this program's or another's) wakes the monitor at once. A
    // schedule that has this many rows or more is read again apart from the window's thread, through a
    // connection of its own to that file: meanwhile the rows read last stay, and due() follows the new ones.
    void watchStore(const QString& path);
    static constexpr int ReadApartFromRows = 5000;
    bool readingApart() const { return m_readApart != nullptr; }

    // Whether any of the rows the pie goes round is on the air now.
    bool pieHasProgramOnAir() const;
    // The pie's next program on the air; nothing when the pie has nothing to show now.
    std::optional<PieStep> pieStep();

    // The programs on the air at the last refresh, in announcement order.
    const QVector<OnAirProgram>& onAir() const { return m_onAir; }
    // Speaks the i-th program on the air (1-based), when speech is allowed now; held back by the quiet hours
    // otherwise.
    void SpeakOnAirEntry(int i);

    // Whether the reason speech cannot be heard is to be told: once per cause, across restarts. The reason
    // told is kept until another comes, or an empty one (speech can be heard again) forgets it.
    bool speechUnavailableToTell(const QString& reason);

    void setSoundOn(bool on);
    bool soundOn() const { return m_soundOn; }
    bool speechAllowedNow() const; // sound on and outside the quiet hours

    // How long a warning's notice stays on screen: its snooze is offered only where choosing it at any
    // moment of that time still brings the warning back before the start.
    void setNoticeTimeoutMs(int ms) { m_noticeTimeoutMs = ms; }

    // The user chose the snooze of a warning's notice; unknown keys are ignored.
    void snooze(const QString& actionKey);

    // Writes the last refresh's moment to the disk, for a start after the program ended or the computer lost
    // power: before sleep (the program stopping does it itself). Refreshes write it only when a program came
    // on or went off the air, the schedule changed or a gap was listed, never on a steady tick.
    void keepLastTick();

    int unseenMissedAirings() const;
    void markMissedAiringsSeen();

    GuideWatch& guideWatch() { return *m_guideWatch; }
    // The one-off reminders and the title rules' airings, reminded of beside the weekly list.
    const ExtraAirings& extraAirings() const { return m_extras; }
    GuideReminders& guideReminders() { return *m_guideReminders; }

signals:
    // "Hoje é <weekday> dia <date>, <time>", at each refresh.
    void dateLineChanged(const QString& line);
    // Nothing is on the air: the countdown text ("Nada no ar, neste momento... " and the wait for the next).
    void nothingOnAir(const QString& text);
    // The share left of a program on the air, at each refresh while something is on.
    void onAirShare(int share);
    // The programs on the air changed: the text to show, and (after a start or a resume) how long each has
    // been on. Their spoken form is SpeakOnAirEntry(1..n).
    void announcement(const QString& text, const QString& details);
    // An advance warning (or a snoozed one whose time came), with its snooze action (none offered: an empty
    // key).
    void warning(const QString& text, const NoticeAction& snooze);
    // The count of missed airings not seen changed.
    void missedAiringsChanged(int unseen);
    // The wake came, or the store changed: the front end ticks the monitor (it shows what fails).
    void due();

private:
    // Besides tv.mdb, the rows of the schedule statements depend on the day, on the evening (from 18:00 the
    // next day's early programs join) and on which of the day's airings have not ended yet. Until one of
    // those changes a re-run reads the same rows, and the refresh keeps the ones it has; when only airings
    // ended, it drops them.
    struct RowsRead
    {
        bool valid = false;
        QDate date;
        bool evening = false;
        int second = 0;        // second of the day they were read at
        qint64 lastSecond = 0; // the last second they hold for: the earliest end among the day's rows
        Connection::ChangeStamp stamp;

        bool stillHoldAt(const QDateTime& now, const Connection::ChangeStamp& current) const;
        // Later the same day (and evening) with the store as it was: a re-run would only leave out the
        // day's rows that ended meanwhile, and those can be dropped instead of read again.
        bool onlyEndsPassedAt(const QDateTime& now, const Connection::ChangeStamp& current) const;
        static RowsRead at(const QDateTime& now, const Connection::ChangeStamp& current, const Query& rows);
    };

    // The instants of the local midnights around a day, and of its 18:00.
    struct DayMarks
    {
        QDate date;
        qint64 yesterday = 0;
        qint64 today = 0;
        qint64 tomorrow = 0;
        qint64 evening = 0;
    };
    const DayMarks& dayMarks(const QDateTime& now, qint64 nowMs) const;

    struct ReadApart; // the statements read on the worker, and what they gave
    void startReadApart(const QDateTime& now, const Connection::ChangeStamp& stamp);
    void readApartEnded();
    void takeScheduleRows(const QDateTime& now, const Connection::ChangeStamp& stamp);
    void takeOnAirRows(const QDateTime& now, const Connection::ChangeStamp& stamp);

    void refreshRows(); // RefreshToday's work, under the reads' brief busy wait
    void tellDateLine(const QDateTime& now);
    void tickGuide(bool guideBusy);
    // What the last tick that ran to its end saw, for refreshShown to tell whether another would change
    // anything: while all of it holds, the next instant has not come and the store is as it was.
    struct Steady
    {
        bool valid = false;
        qint64 tickMs = 0;
        qint64 untilMs = 0; // the next instant
        int utcOffset = 0;  // the zone's, which a clock change or another zone moves
        Connection::ChangeStamp stamp;
        QVector<int> leads;
        std::optional<QuietHours> quiet;
        bool guideTicked = false;
        std::optional<AiringMinutes> shareOf; // the airing whose share the tick told
    };
    bool steadyAt(const QDateTime& now);
    void listMissedAirings(const QDateTime& now);
    void readSchedule(const QDateTime& now);
    void ComputeOnAir(); // the programs on the air and what to tell of them
    bool insideQuietHours() const;
    void settleHeldBackAnnouncement();
    QStringList warnAhead(); // the airings warned about
    void announceWarning(const DueWarning& warning);
    void fireDueSnoozes(const QStringList& warnedNow);
    NoticeAction snoozeActionFor(const ScheduledAiring& airing);
    void readOnAirRows(const QDateTime& now);
    std::optional<PieStep> weeklyPieStep(int now, int today); // now: minute of the day
    QVector<OnAirProgram> extrasOnAir(const QDateTime& now, const QVector<OnAirProgram>& weekly) const;
    QVector<ScheduledAiring> extrasToWarnOf(const QVector<ScheduledAiring>& weekly, int lead) const;
    void armWakeIn(qint64 ms);
    qint64 msecsToNextInstant(const QDateTime& now) const; // nextInstant, as milliseconds from now
    void storeFileChanged(const QString& path);

    Connection& m_connection;
    const Clock& m_clock;
    Voice& m_voice;
    QSettings& m_settings;
    TickMemory m_ticks;
    bool m_tickKeptThisRun = false;      // the first refresh keeps its moment, whatever it sees
    Connection::ChangeStamp m_keptStamp; // the store's stamp when the schedule's change was last kept
    GuideWatch* m_guideWatch = nullptr;
    GuideReminders* m_guideReminders = nullptr;
    ExtraAirings m_extras;
    QVector<OnAirProgram> m_extrasOnAir; // the extra airings on the air at the last refresh, for the pie
    int m_pieExtra = 0;                  // the pie's next one of them
    QueryModel* m_scheduleView = nullptr;
    bool m_soundOn = true;
    int m_noticeTimeoutMs = 60000;
    bool m_storeLockTold = false;        // the last refresh found the file locked, and the user was told
    bool m_announcementHeldBack = false; // the quiet hours kept an announcement from being spoken
    bool m_catchingUp = true; // the first refresh after a start or a resume: say how long programs are on
    QString m_shown;          // the on-air or countdown text told last
    QVector<OnAirProgram> m_onAir;
    RowsRead m_scheduleRows;                     // tvqry and overnightQuery
    RowsRead m_onAirRows;                        // anim_qry
    Connection::ChangeStamp m_refreshStamp;      // read by the last refresh
    QHash<QString, ScheduledAiring> m_snoozable; // the warnings on screen, by their snooze action's key
    int m_snoozeSerial = 0;
    mutable DayMarks m_dayMarks; // of the day nextInstant looked at last
    Steady m_steady;
    std::optional<AiringMinutes> m_shareOf; // the airing whose share the last refresh told
    QTimer m_wake;
    QFileSystemWatcher m_storeWatch;
    QString m_storePath;
    QThread* m_readApart = nullptr;       // the worker while it reads
    std::shared_ptr<ReadApart> m_reading; // its statements and, once it ended, its rows
    bool m_readHereOnce = false; // a read apart failed: the next one runs here, where its error is told
};
