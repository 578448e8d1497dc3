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

// One programme of a guide. stop is invalid when the guide gives none, an empty one, or one that is not
// after start.
struct XmltvProgramme
{
    QString channel;
    QString title;
    QDateTime start;
    QDateTime stop;
    // The entry of the guide's channels whose id is channel, set by the reader so that a pass over a large
    // guide need not look every programme's channel up by id; -1 when not known (a guide made in code).
    qsizetype channelIndex = -1;
};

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
