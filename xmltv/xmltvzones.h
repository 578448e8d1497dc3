#pragma once

#include <QStringView>

#include <optional>

// The offset from UTC, in seconds, of a time zone written by name after a guide time ("BST", "UTC"):
// the names guide writers use whose meaning is not in doubt. Names shared by zones of different offsets
// (IST, AST, AMT ...) are left out, so a guide using them has those programmes refused rather than misread.
// Letter case does not matter. Nothing for a name not in the table.
std::optional<int> XmltvZoneOffsetSeconds(QStringView name);
