#pragma once

#include <QString>

#include <optional>

// Date/time values as the store keeps them: whole seconds since 30/12/1899 00:00:00 (day zero).

// "HH:MM:SS" for a value within day zero, "dd/MM/yyyy HH:MM:SS" for a later one (90000 -> "31/12/1899
// 01:00:00").
QString JetDateTimeText(qint64 seconds);

// The seconds a clock text denotes: "HH:MM:SS", "H:MM:SS", "HH:MM" or "H:MM" with hours 0-23 and minutes and
// seconds 0-59 (surrounding blanks allowed), or "dd/MM/yyyy HH:MM:SS" as JetDateTimeText writes it.
// Nothing for any other text.
std::optional<qint64> ParseJetDateTime(const QString& text);
