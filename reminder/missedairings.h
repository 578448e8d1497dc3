#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

class Connection;
class QSettings;

// An airing that began and ended while the monitor was not watching: the computer slept, or the program
// was not running.
struct MissedAiring
{
    QDateTime start;
    QDateTime end;
    QString program;
    QString channel;
    QString number;

    QString key() const; // identifies the airing in the list
};

// The airings of registered channels, dated from `from`'s day to `to`'s but no earlier than the days the list
// keeps, that lie wholly between the two moments, as the monitor sees them: an airing is on the air from its
// start minute until its last second, and one on the air at either moment was seen. Oldest date first.
QVector<MissedAiring> AiringsMissedBetween(Connection& db, const QDateTime& from, const QDateTime& to);

// The "Perdidos" list, kept in the settings for 7 days, with how many of its airings were not seen yet.
class MissedAiringsList
{
public:
    static constexpr int KeptDays = 7;

    explicit MissedAiringsList(QSettings& settings);

    // Adds the airings not listed yet (each counts as not seen) and forgets those older than 7 days.
    void add(const QVector<MissedAiring>& airings, const QDateTime& now);
    // The airings of the last 7 days, oldest first.
    QVector<MissedAiring> entries(const QDateTime& now) const;
    int unseenCount() const;
    void markSeen();
    // Empties the list; what is missed later is listed and counted afresh.
    void clear();

private:
    QSettings& m_settings;
};

// "1 programa perdido", "3 programas perdidos".
QString MissedCountText(int count);
