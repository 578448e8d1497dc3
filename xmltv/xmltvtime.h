#pragma once

#include <QDateTime>
#include <QString>

// Reads a guide time "YYYYMMDDhhmmss +HHMM". The seconds may be left out, and so may the offset, in which
// case the time is UTC. Gives an invalid QDateTime for anything else, an impossible date or clock time
// included.
QDateTime ParseXmltvTime(const QString& text);
