/*
 * Puts advance warnings off for a few minutes and gives them back when their time comes. The
 * settings are the only state: each method reads the whole list through Stored, and add and
 * takeDue write it back through Store. WarningAt decides for both whether a warning still makes
 * sense at a given moment, so a snooze is neither accepted nor repeated once its program has
 * started.
 */
#include "snooze.h"

#include "regional.h"
#include "settingskeys.h"
#include "settingsrecords.h"

#include <QSettings>

#include <optional>

namespace {

struct Snooze
{
    QDateTime firesAt;
    ScheduledAiring airing;
};

QString Encode(const Snooze& snooze)
{
    const ScheduledAiring& a = snooze.airing;
    // The order of the fields is the stored format: Decode picks them by position and expects
    // seven, with the start as HH:mm:ss, so both must change together.
    return JoinFields({snooze.firesAt.toString(Qt::ISODate), a.date.toString(Qt::ISODate), ClockText(a.start),
                       QString::number(a.weekday), a.program, a.channel, a.speech});
}

std::optional<Snooze> Decode(const QString& stored)
{
    const std::optional<QStringList> fields = SplitFields(stored, 7);
    if (!fields)
        return std::nullopt;
    const QStringList& f = *fields;
    Snooze snooze{QDateTime::fromString(f[0], Qt::ISODate),
                  ScheduledAiring{QTime::fromString(f[2], QStringLiteral("HH:mm:ss")), f[4], f[5], f[6],
                                  f[3].toInt(), QDate::fromString(f[1], Qt::ISODate)}};
    if (!snooze.firesAt.isValid() || !snooze.airing.start.isValid() || !snooze.airing.date.isValid())
        return std::nullopt;
    return snooze;
}

QVector<Snooze> Stored(const QSettings& settings)
{
    return ReadRecords<Snooze>(settings, SettingKeys::snoozesPending.key(), Decode);
}

void Store(QSettings& settings, const QVector<Snooze>& snoozes)
{
    QStringList stored;
    for (const Snooze& snooze : snoozes)
        stored.append(Encode(snooze));
    if (stored.isEmpty())
        SettingKeys::snoozesPending.remove(settings);
    else
        SettingKeys::snoozesPending.setValue(settings, stored);
    settings.sync();
}

// The warning as it reads at `moment`: none once the program is in its start minute, as WarningsDue counts.
std::optional<DueWarning> WarningAt(const ScheduledAiring& airing, const QDateTime& moment)
{
    // Asked about this airing alone, so the first warning, if there is one, is its own.
    const QVector<DueWarning> due = WarningsDue(QVector<ScheduledAiring>{airing}, 24 * 60, moment);
    if (due.isEmpty())
        return std::nullopt;
    return due.first();
}

} // namespace

PendingSnoozes::PendingSnoozes(QSettings& settings) : m_settings(settings) {}

std::optional<QDateTime> PendingSnoozes::nextDue() const
{
    std::optional<QDateTime> first;
    for (const Snooze& snooze : Stored(m_settings)) {
        if (!first || snooze.firesAt < *first)
            first = snooze.firesAt;
    }
    return first;
}

bool SnoozeComesBeforeStart(const ScheduledAiring& airing, const QDateTime& chosenAt)
{
    // For a 20:00 program, a snooze chosen at 19:54 returns at 19:59 and is accepted; one chosen
    // at 19:55 would return at 20:00, in the start minute, and is not.
    return WarningAt(airing, chosenAt.addSecs(PendingSnoozes::SnoozeMinutes * 60)).has_value();
}

bool PendingSnoozes::add(const ScheduledAiring& airing, const QDateTime& now)
{
    QVector<Snooze> kept;
    for (const Snooze& snooze : Stored(m_settings)) {
        // The earlier snooze of the same airing goes even when the new one is refused below, since
        // the list is stored either way.
        if (snooze.airing.key() != airing.key())
            kept.append(snooze);
    }
    const bool beforeStart = SnoozeComesBeforeStart(airing, now);
    if (beforeStart)
        kept.append(Snooze{now.addSecs(SnoozeMinutes * 60), airing});
    Store(m_settings, kept);
    return beforeStart;
}

QVector<DueWarning> PendingSnoozes::takeDue(const QDateTime& now)
{
    const QVector<Snooze> stored = Stored(m_settings);
    if (stored.isEmpty())
        return {};
    QVector<Snooze> kept;
    QVector<DueWarning> due;
    for (const Snooze& snooze : stored) {
        const std::optional<DueWarning> warning = WarningAt(snooze.airing, now);
        if (!warning)
            continue; // started, or the computer slept past it: the on-air announcement is what comes
        // The warning was worked out for now, not for firesAt, so a late call still tells the
        // right minutes.
        if (snooze.firesAt <= now)
            due.append(*warning);
        else
            kept.append(snooze);
    }
    // Entries are only dropped here, never changed, so equal sizes mean an equal list and spare a
    // write to disk.
    if (kept.size() != stored.size())
        Store(m_settings, kept);
    return due;
}

int PendingSnoozes::count() const
{
    return int(Stored(m_settings).size());
}

QString SnoozeActionLabel()
{
    return QStringLiteral("Lembrar em %1 min").arg(PendingSnoozes::SnoozeMinutes);
}
