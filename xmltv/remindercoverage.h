#pragma once

#include "oneoffreminders.h"
#include "titlerules.h"
#include "weeklyslot.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QVector>

struct XmltvProgramme;

// Which kinds of reminder already remind the user of an airing, as bits.
enum ReminderKind : int {
    NoReminder = 0,
    WeeklyReminder = 1,     // a weekly slot of the schedule on that channel, weekday and minute
    RuleReminder = 2,       // a title rule that covers the programme on that channel
    OneOffReminderKind = 4, // a one-off reminder on that channel at that start
};

// The reminders an airing of the guide is checked against: the weekly schedule, the title rules and the
// one-off reminders, each read once and looked up per airing by the registered channel it airs on.
class ReminderCoverage
{
public:
    ReminderCoverage() = default;
    ReminderCoverage(const QVector<WeeklySlot>& weeklySlots, QList<TitleRule> rules,
                     const QList<OneOffReminder>& oneOffs, const QTimeZone& zone);

    // The kinds that cover the programme starting at startMs on registered channel canal; none when the
    // channel is no registered one.
    int covering(const XmltvProgramme& programme, qint64 startMs, const QString& canal) const;
    // Whether a rule like this one (title reduced alike, same channel and choices) is kept already.
    bool hasRule(const TitleRule& rule) const;

private:
    QTimeZone m_zone;
    QHash<QString, QList<int>> m_weeklyMinutes;    // canal -> weekday * 1440 + minute of day
    QHash<QString, QList<qint64>> m_oneOffMinutes; // canal -> start in minutes since the epoch
    QList<TitleRule> m_rules;
};

// The reminder column's text: "semanal", "regra", "avulso", joined; empty for none.
QString ReminderKindsText(int kinds);
