#pragma once

#include "xmltvguide.h"

#include <QHash>
#include <QString>

// Lists, after the guide's declared channels, each channel id that a programme refers to and no <channel>
// declares, in the order first met, with its id as its one name: a guide may leave its channels
// undeclared, and its programmes can only be imported through a channel the user can map.
void AddUndeclaredChannels(XmltvGuide& guide);

// How many of the guide's programmes each channel id has; ids without programmes are absent.
QHash<QString, int> ProgrammeCounts(const XmltvGuide& guide);
