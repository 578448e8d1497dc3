#pragma once

#include "followedtitles.h"
#include "xmltvguide.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>

// One weekly event of table tv. Clock texts are HH:MM:SS.
struct ScheduledSlot
{
    QString programa;
    QString modofalar;
    QString canal;
    int diasemana = 0; // 1 = Sunday ... 7 = Saturday
    QString hora;
    QString duracao;
};

enum class GuideChange {
    Moved,           // the event's start (and maybe its duration) is another in the guide
    NotAiring,       // the guide has no airing for the event
    NewAiring,       // the guide has an airing the schedule lacks
    DurationChanged, // same start, another duration
    Confirmed,       // start and duration as the guide has them
};

// One row of the check: what the schedule has and what the guide has, for one weekday of one program.
struct GuideDifference
{
    GuideChange change = GuideChange::Confirmed;
    QString programa;
    QString modofalar;
    QString canal;
    int diasemana = 0;
    QString hora;      // the schedule's start; empty for a new airing
    QString duracao;   // the schedule's duration; empty for a new airing
    QString guideHora; // the guide's start; empty when it does not air
    QString guideDuracao;

    // "Horário mudou (de 21:00 para 21:15)", "Não passa nesta semana", "Novo horário no guia",
    // "Duração mudou (de 01:00 para 01:30)", "Confirmado".
    QString description() const;
    bool operator==(const GuideDifference& other) const;
};

// A registered channel whose own guide data stops short of (or starts after) what the rest of the guide
// covers, and the weekdays, in order, on which events of it were therefore not checked.
struct UncheckedChannel
{
    QString canal;
    QList<int> weekdays;

    bool operator==(const UncheckedChannel& other) const
    {
        return canal == other.canal && weekdays == other.weekdays;
    }
};

struct GuideCheckResult
{
    QList<GuideDifference> rows;               // by program, channel, weekday and start
    QList<int> uncheckedWeekdays;              // weekdays of which the guide holds no time at all, in order
    QList<UncheckedChannel> uncheckedChannels; // by canal; weekdays of uncheckedWeekdays are not repeated
};

// One line per channel of uncheckedChannels: "No canal Globo, o guia não cobre sexta: esse dia não foi
// conferido."; empty when there is none.
QString UncheckedChannelsText(const QList<UncheckedChannel>& channels);

// Compares the weekly schedule with a guide read. A program is checked when its channel is mapped to a guide
// channel (mapping: guide channel id -> canal) and it follows a title: the one recorded for it, or its own
// name; a program nobody chose a title for whose name the guide never shows on its channel is left out, as
// it follows no guide title. Airings are taken in the given local zone, and only times the guide covers are
// judged, on each channel by that channel's own data: an event on a weekday or at an hour its channel's
// programmes do not reach is neither confirmed nor missing. Durations are wall-clock ones (see
// WeeklyAirings), and an event whose start the clocks skip on the night checked (the hour lost when summer
// time begins) is compared at the clock time it becomes that night.
// On each weekday, events and airings at the same start pair first; the rest pair as moves, as many as both
// have, so that the starts shift least in all; what is left is not airing, or new.
GuideCheckResult CheckScheduleAgainstGuide(const XmltvGuide& guide, const QHash<QString, QString>& mapping,
                                           const QList<ScheduledSlot>& schedule,
                                           const QHash<ProgramKey, FollowedTitle>& followed,
                                           const QTimeZone& local, bool withConfirmed = false);
