#pragma once

#include <QDateTime>

#include <optional>

class QSettings;

// The moment of the monitor's last refresh, in memory and in the settings, so that both a resume from sleep
// (the clock jumps ahead between two refreshes) and a start after the program was not running find the span
// in which nobody was watching.
class TickMemory
{
public:
    // Starts from the moment remembered by the last run; none on the first start ever.
    explicit TickMemory(QSettings& settings);

    // The last refresh's moment when the clock has moved ahead by more than a minute since it.
    std::optional<QDateTime> unwatchedSince(const QDateTime& now) const;

    // Notes a refresh. The settings are written once per clock minute: a start then sees the minute of the
    // last refresh, which is all the monitor counts in.
    void note(const QDateTime& now);

private:
    QSettings& m_settings;
    QDateTime m_last;
    QDateTime m_stored;
};
