#pragma once

#include "xmltvguide.h"

#include <QHash>
#include <QString>
#include <QStringList>

// A name reduced for comparison: accents dropped, case folded, runs of blanks made one blank, trimmed.
// "  Rede  GLÓBO " and "rede globo" reduce alike.
QString NameKey(const QString& name);

// For each guide channel, the registered channel one of whose display-names matches it (see NameKey);
// channels that match none are left out. When several registered channels reduce alike, the first wins.
QHash<QString, QString> MatchChannels(const QList<XmltvChannel>& channels, const QStringList& canais);
