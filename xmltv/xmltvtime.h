#pragma once

#include <QDateTime>
#include <QString>

// Reads a guide time: any leading part of "YYYYMMDDhhmmss" down to the date alone (YYYYMMDD, YYYYMMDDhh,
// YYYYMMDDhhmm, YYYYMMDDhhmmss), the parts left out read as zero, then an optional zone: an offset "+HHMM"
// or "-HHMM", or a zone name of XmltvZoneOffsetSeconds ("BST", "UTC"). Without a zone the time is UTC.
// Gives an invalid QDateTime for anything else: an impossible date or clock time, an unknown zone name, an
// offset written otherwise ("+01:00").
QDateTime ParseXmltvTime(const QString& text);
