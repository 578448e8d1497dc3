#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Connection;

// A reminder of one airing, on one day: picked in the guide or typed by hand.
struct OneOffReminder
{
    qint64 id = 0;   // row id; 0 before it is stored
    QDateTime start; // local time
    int durationSecs = 0;
    QString channel; // a registered channel's name, as the weekly list writes it
    QString title;
    QString speechForm;     // empty: the title is spoken
    QString guideChannelId; // the guide channel it was picked from; empty when typed by hand

    bool operator==(const OneOffReminder& other) const
    {
        return id == other.id && start == other.start && durationSecs == other.durationSecs &&
               channel == other.channel && title == other.title && speechForm == other.speechForm &&
               guideChannelId == other.guideChannelId;
    }
};

// The one-off reminders, kept in tv.mdb's table lembretes_avulsos (created by the first write; reading before
// it finds none). Reached through plain SQLite, every value bound. Failures throw DatabaseError: the store's
// wording of an engine failure, or what is wrong with a reminder that cannot be kept.
class OneOffReminders
{
public:
    explicit OneOffReminders(Connection& connection);

    QList<OneOffReminder> all() const;          // by start
    qint64 add(const OneOffReminder& reminder); // the new row's id
    // Throws when the reminder is no longer stored (deleted meanwhile).
    void update(const OneOffReminder& reminder);
    void remove(qint64 id); // an id no longer stored is no failure

private:
    void ensureTable();

    Connection& m_connection;
};

// Why a reminder cannot be kept as it stands (no valid start, a duration outside a day, no title or no
// channel); empty when it can.
QString OneOffReminderProblem(const OneOffReminder& reminder);
