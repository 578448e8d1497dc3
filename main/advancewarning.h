#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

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
};

// The lead in minutes kept under aviso/minutos; 0 (the default) turns the warning off.
int AdvanceWarningMinutes(const QSettings& settings);
void SetAdvanceWarningMinutes(QSettings& settings, int minutes);

// The rows of the main window's schedule query (today's remaining rows and, in the evening, the next day's
// early ones) as airings dated from today's date. Reads cells directly, so the query's cursor stays where it
// is.
QVector<ScheduledAiring> ScheduleAirings(const Query& schedule, const QDate& today);

// The airings that start within lead minutes of now, counted in whole clock minutes as the monitor counts
// them. An airing in its start minute is on the air already and is not warned about.
QVector<DueWarning> WarningsDue(const QVector<ScheduledAiring>& airings, int leadMinutes,
                                const QDateTime& now);

// Which airings were warned about, kept in the settings so that a restart does not warn about them again.
class AnnouncedAirings
{
public:
    explicit AnnouncedAirings(QSettings& settings);

    bool contains(const ScheduledAiring& airing) const;
    // Remembers the airing and forgets airings dated before yesterday.
    void remember(const ScheduledAiring& airing, const QDateTime& now);

private:
    QSettings& m_settings;
};

// The balloon body and the spoken text of a warning.
QString WarningBalloonText(const DueWarning& warning);
QString WarningSpeechText(const DueWarning& warning);

class Dialogs;

// The "Avisar antes do início..." setting: asks the lead in the input box and keeps a whole number of minutes
// from 0 to 1440; anything else is refused with a message and asked for again, until a valid value or Cancel.
void AskAdvanceWarningMinutes(Dialogs& dialogs, QSettings& settings);
