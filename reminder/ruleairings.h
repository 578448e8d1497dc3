#pragma once

#include "extraairings.h"
#include "oneoffreminders.h"
#include "titlerules.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

class Connection;
struct XmltvGuide;

// The airings the title rules found in the last guide read, kept in tv.mdb's table lembretes_guia so that
// they are reminded of after a restart, before the guide is read again. Failures throw DatabaseError.
class RuleAiringStore
{
public:
    explicit RuleAiringStore(Connection& connection) : m_connection(connection) {}

    QVector<ExtraAiring> load() const; // by start
    // Replaces every kept airing with these, in one transaction.
    void replace(const QVector<ExtraAiring>& airings);
    // Drops the airings of rules no longer stored.
    void keepOnlyRules(const QList<TitleRule>& rules);

private:
    void ensureTable();

    Connection& m_connection;
};

// The guide's programmes that some rule covers, on channels the mapping gives a registered channel, that have
// not ended by `from`. Each airing is found once (the first rule that covers it speaks for it); a programme
// with no end in the guide is taken to last half an hour.
QVector<ExtraAiring> RuleAiringsInGuide(const XmltvGuide& guide, const QHash<QString, QString>& mapping,
                                        const QList<TitleRule>& rules, const QDateTime& from);

// What a newer guide says of the one-off reminders still to come.
struct OneOffFollowUp
{
    QList<OneOffReminder> moved;    // as they now stand: the guide moved their airing
    QList<OneOffReminder> vanished; // the guide covers their time on their channel and no longer has them
    QList<OneOffReminder>
        matched; // typed by hand and found where they are: they now know their guide channel
};

// How far from its start the guide may move an airing and have the reminder follow it.
constexpr qint64 FollowWindowSecs = 4 * 3600;

// Follows the one-offs that start after now to their airing in the guide: the same title on the same channel
// (the guide channel they were picked from, or one mapped to their channel), starting within
// FollowWindowSecs; the nearest start wins, and a reminder found takes that guide channel. A reminder whose
// airing is where it was is not moved; one whose channel the guide does not cover around its time is left
// alone. Only a reminder that knows its guide channel (picked in a guide, or found in one before) can have
// vanished: a title typed by hand that no guide ever showed has nothing to lose.
OneOffFollowUp FollowOneOffs(const XmltvGuide& guide, const QHash<QString, QString>& mapping,
                             const QList<OneOffReminder>& reminders, const QDateTime& now);

// "Lembretes avulsos que o guia não traz mais: <title> (<channel>, <date> às <HH:mm>); ...", or empty when
// there are none.
QString VanishedOneOffsText(const QList<OneOffReminder>& vanished);
