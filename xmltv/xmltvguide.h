#pragma once

#include "errors.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// A guide channel: its id, which programmes refer to, and the names it is shown under.
struct XmltvChannel
{
    QString id;
    QStringList displayNames;
};

// One programme of a guide. start and stop are in UTC (the guide's offsets say nothing the instants do
// not, and a time in UTC takes no memory of its own); stop is invalid when the guide gives none, an empty
// one, or one before start, and equal to start for a programme of no length.
struct XmltvProgramme
{
    QString channel;
    QString title;
    QDateTime start;
    QDateTime stop;
    // What the guide tells of the programme besides its name and times, empty when it tells nothing (the
    // initializers let a programme made in code name only its first members).
    QString subTitle = {};
    QString description = {};     // the first <desc>, or the first in Portuguese when there are several
    QString episodeNs = {};       // <episode-num system="xmltv_ns">, as written ("2.9.0/1": from zero)
    QString episodeOnscreen = {}; // <episode-num system="onscreen">, as written ("T3E10")
    QString rating = {};          // the first <rating>'s <value>
    QStringList categories = {};  // every <category>, in the guide's order
    QStringList cast = {};        // the <actor>s of its <credits>, in the guide's order, the first few
    bool isNew = false;           // <new/>: an episode shown for the first time
    bool premiere = false;
    bool previouslyShown = false;
    // The entry of the guide's channels whose id is channel, set by the reader so that a pass over a large
    // guide need not look every programme's channel up by id; -1 when not known (a guide made in code).
    qsizetype channelIndex = -1;
};

// Every member moves by its bytes, so a large guide's list grows in place instead of copying itself.
Q_DECLARE_TYPEINFO(XmltvProgramme, Q_RELOCATABLE_TYPE);

// What a guide file holds, in file order. A channel that programmes refer to but the guide does not
// declare is listed after the declared ones, its id standing for its name.
struct XmltvGuide
{
    QList<XmltvChannel> channels;
    QList<XmltvProgramme> programmes;
    // Programmes left out because a time of theirs could not be read.
    qint64 skippedProgrammes = 0;
    // Programmes left out, their times good, because they name no channel (no or an empty channel attribute).
    qint64 programmesWithoutChannel = 0;
};

// A guide that cannot be read: not XML, not a guide, truncated, a broken compressed stream.
// The message is meant for the user.
class XmltvError : public Error
{
public:
    using Error::Error;
};
