#pragma once

#include "xmltvguide.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// One weekly slot of a program: weekday number (1 = Sunday ... 7 = Saturday), local start clock text
// HH:MM:SS and duration HH:MM:SS.
struct Airing
{
    int diasemana = 0;
    QString hora;
    QString duracao;

    bool operator==(const Airing& other) const
    {
        return diasemana == other.diasemana && hora == other.hora && duracao == other.duracao;
    }
};

// The different titles of the programmes on the given guide channels that contain the text (case- and
// accent-insensitive, as channel names are matched), in guide order; spellings of one title (see
// GuideTitleKey) are one name, offered as first met.
QStringList CandidateTitles(const XmltvGuide& guide, const QSet<QString>& channelIds, const QString& text);

// The weekly slots of the programmes with this title (as a whole, see SameGuideTitle) on the given channels,
// in local time of the system's time zone, ordered by weekday and start. The duration is stop - start or,
// without a stop, the time until the channel's next programme (30 minutes when none follows). A slot met
// again in a later week, or on a second channel of the set, counts once, with the duration of its first
// airing. Airings whose duration is not under a day (or not positive) give no slot: they cannot be stored as
// a time of day.
QList<Airing> WeeklyAirings(const XmltvGuide& guide, const QSet<QString>& channelIds, const QString& title);
