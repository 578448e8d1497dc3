#pragma once

#include <QDateTime>

#include <optional>

class QSettings;

// The moment of the monitor's last refresh, in memory and in the settings, so that both a resume from sleep
// (the clock jumps ahead between two refreshes) and a start after the program was not running find the span
// in which nobody was watching.
//
// Every refresh is noted in memory; the settings are written only when asked (keep()). A moment kept on disk
// long ago is still good for the next start as long as every refresh that saw something new (a program
// coming on or going off the air) was kept: the span after the kept moment then holds no airing that was
// seen, so a start lists exactly the airings of it that ended unwatched.
class TickMemory
{
public:
    // Starts from the moment remembered by the last run; none on the first start ever.
    explicit TickMemory(QSettings& settings);

    // The last refresh's moment when the clock has moved ahead by more than a minute since it.
    std::optional<QDateTime> unwatchedSince(const QDateTime& now) const;

    // Notes a refresh, in memory only.
    void note(const QDateTime& now);
    // Writes the last refresh's moment to the settings and to the disk, unless it is there already.
    void keep();
    // The moment the settings hold; none before the first keep() of the first run ever.
    QDateTime kept() const { return m_stored; }

private:
    QSettings& m_settings;
    QDateTime m_last;
    QDateTime m_stored;
};
