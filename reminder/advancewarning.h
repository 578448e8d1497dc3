#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

#include <optional>

class Query;
class QSettings;

// One airing of the day's schedule as the advance warning needs it.
struct ScheduledAiring
{
    QTime start;
    QString program;
    QString channel;
    QString speech;  // how the voice pronounces the program
    int weekday = 0; // 1 = Sunday ... 7 = Saturday
    QDate date;      // the calendar day the airing starts on

    QDateTime startsAt() const { return QDateTime(date, start); }
    // Identifies the airing in the memory of announced ones.
    QString key() const;
};

struct DueWarning
{
    ScheduledAiring airing;
    int minutesLeft = 0; // 1..lead
    int lead = 0;        // the lead time this warning is for
    // Identifies the warning in the memory: each lead time of an airing is warned once.
    QString key() const;
};

// The lead times in minutes kept under aviso/minutos ("30, 5", or a single number), largest first, each
// from 1 to 1440; empty (the default, or "0") turns the warning off.
QVector<int> AdvanceWarningLeads(const QSettings& settings);
void SetAdvanceWarningLeads(QSettings& settings, const QVector<int>& leads);
// The largest lead time; 0 when the warning is off.
int AdvanceWarningMinutes(const QSettings& settings);

// "30, 5" read as lead times (largest first, repeats dropped); nothing when the text is not such a list.
// "0" alone is the empty list.
std::optional<QVector<int>> ParseLeadTimes(const QString& text);

// The rows of the main window's schedule query (today's remaining rows and, in the evening, the next day's
// early ones) as airings dated from today's date. Reads cells directly, so the query's cursor stays where it
// is.
QVector<ScheduledAiring> ScheduleAirings(const Query& schedule, const QDate& today);

// The airings that start within lead minutes of now, counted in whole clock minutes as the monitor counts
// them. An airing in its start minute is on the air already and is not warned about.
QVector<DueWarning> WarningsDue(const QVector<ScheduledAiring>& airings, int leadMinutes,
                                const QDateTime& now);
// With several lead times an airing is due for the nearest lead it is within, so after a late start or a
// resume only that one is warned, not every lead already passed.
QVector<DueWarning> WarningsDue(const QVector<ScheduledAiring>& airings, const QVector<int>& leads,
                                const QDateTime& now);

// Which airings were warned about, kept in the settings so that a restart does not warn about them again.
class AnnouncedAirings
{
public:
    explicit AnnouncedAirings(QSettings& settings);

    bool contains(const ScheduledAiring& airing) const;
    // Remembers the airing and forgets airings dated before yesterday.
    void remember(const ScheduledAiring& airing, const QDateTime& now);
    // The same per lead time; a memory from before lead times were kept counts for every lead.
    bool contains(const DueWarning& warning) const;
    void remember(const DueWarning& warning, const QDateTime& now);

private:
    bool containsKey(const QString& key) const;
    void rememberKey(const QString& key, const QDateTime& now);

    QSettings& m_settings;
};

// The balloon body and the spoken text of a warning.
QString WarningBalloonText(const DueWarning& warning);
QString WarningSpeechText(const DueWarning& warning);

class Dialogs;

// The "Avisar antes do início..." setting: asks the lead in the input box and keeps a whole number of minutes
// from 0 to 1440; anything else is refused with a message and asked for again, until a valid value or Cancel.
void AskAdvanceWarningMinutes(Dialogs& dialogs, QSettings& settings);
