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

// One programme of a guide. stop is invalid when the guide gives none.
struct XmltvProgramme
{
    QString channel;
    QString title;
    QDateTime start;
    QDateTime stop;
};

// What a guide file holds, in file order.
struct XmltvGuide
{
    QList<XmltvChannel> channels;
    QList<XmltvProgramme> programmes;
};

// A guide that cannot be read: not XML, not a guide, truncated, a broken compressed stream, a bad time.
// The message is meant for the user.
class XmltvError : public Error
{
public:
    using Error::Error;
};
