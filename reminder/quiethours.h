#pragma once

#include <QString>
#include <QTime>

#include <optional>

class Dialogs;
class QSettings;

// "Silêncio das HH:MM às HH:MM": a part of the day in which nothing is spoken, though notices still show.
// It may run past midnight (22:00 to 07:00). Off by default.
struct QuietHours
{
    QTime from;
    QTime until;

    // Whether the moment falls inside: from is in, until is out.
    bool contains(const QTime& moment) const;
    QString text() const; // "22:00 às 07:00"
    bool operator==(const QuietHours& other) const { return from == other.from && until == other.until; }
};

// "22:00 às 07:00" (or "22:00-07:00"); nothing when the text is no such span or both ends are equal.
std::optional<QuietHours> ParseQuietHours(const QString& text);

// Kept under silencio/inicio and silencio/fim; nothing while off.
std::optional<QuietHours> ConfiguredQuietHours(const QSettings& settings);
void SetQuietHours(QSettings& settings, const std::optional<QuietHours>& hours);

// The "Silêncio..." setting: asks the span in the input box (empty turns it off), again after an invalid one.
void AskQuietHours(Dialogs& dialogs, QSettings& settings);
