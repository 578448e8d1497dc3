#pragma once

#include "advancewarning.h"

#include <QDateTime>
#include <QVector>

#include <optional>

class QSettings;

// "Lembrar em 5 min" on an advance warning: the warning comes again 5 minutes later, unless the program has
// started by then (its on-air announcement comes anyway). Pending ones are kept in the settings, so a
// restart keeps them as it keeps the warnings given.
class PendingSnoozes
{
public:
    static constexpr int SnoozeMinutes = 5;

    explicit PendingSnoozes(QSettings& settings);

    // Puts the airing's warning off for 5 minutes, in place of an earlier snooze of it. False, and nothing
    // kept, when the program would have started by then.
    bool add(const ScheduledAiring& airing, const QDateTime& now);
    // The warnings whose time has come, with the minutes left now; each is then forgotten, as are snoozes
    // whose program has started meanwhile.
    QVector<DueWarning> takeDue(const QDateTime& now);
    int count() const;
    // When the first pending warning comes again; nothing while none waits.
    std::optional<QDateTime> nextDue() const;

private:
    QSettings& m_settings;
};

// Whether a snooze chosen at that moment would bring the warning back before the airing's start minute.
bool SnoozeComesBeforeStart(const ScheduledAiring& airing, const QDateTime& chosenAt);

// The label and key of the warning's "Lembrar em 5 min" action.
QString SnoozeActionLabel();
