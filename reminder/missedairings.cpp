/*
 * Works out which weekly airings passed unwatched, and keeps the list of missed ones in the
 * settings. AiringsMissedBetween lays the weekly slots out over the dates of a gap and picks those
 * that fit wholly inside it; the monitor hands these, together with the extra airings missed, to
 * MissedAiringsList::add. The list object holds no entries itself: its methods work on the
 * settings, where an airing is one text of five joined fields. Airings past the kept days are
 * filtered out on reading and leave the settings at the next add.
 */
#include "missedairings.h"

#include "connection.h"
#include "query.h"
#include "regional.h"
#include "settingskeys.h"
#include "settingsrecords.h"

#include <QSettings>

#include <algorithm>
#include <optional>

namespace {

QString Encode(const MissedAiring& airing)
{
    // Decode reads the fields by position, so the order here and there must stay the same.
    return JoinFields({airing.start.toString(Qt::ISODate), airing.end.toString(Qt::ISODate), airing.program,
                       airing.channel, airing.number});
}

std::optional<MissedAiring> Decode(const QString& stored)
{
    const std::optional<QStringList> found = SplitFields(stored, 5);
    if (!found)
        return std::nullopt;
    const QStringList& fields = *found;
    MissedAiring airing{QDateTime::fromString(fields[0], Qt::ISODate),
                        QDateTime::fromString(fields[1], Qt::ISODate), fields[2], fields[3], fields[4]};
    if (!airing.start.isValid() || !airing.end.isValid())
        return std::nullopt;
    return airing;
}

QVector<MissedAiring> Stored(const QSettings& settings)
{
    return ReadRecords<MissedAiring>(settings, SettingKeys::missedList.key(), Decode);
}

bool StillKept(const MissedAiring& airing, const QDateTime& now)
{
    // Counted in dates, not hours: on the 10th, at any time of day, an airing of the 3rd is kept
    // and one of the 2nd is not.
    return airing.start.date() >= now.date().addDays(-MissedAiringsList::KeptDays);
}

} // namespace

QString MissedAiring::key() const
{
    // The end and the number are left out, so an airing whose length was edited is still the one
    // already listed.
    return JoinFields({start.toString(Qt::ISODate), program, channel});
}

QVector<MissedAiring> AiringsMissedBetween(Connection& db, const QDateTime& from, const QDateTime& to)
{
    // The whole gap, however long, but no further back than the list keeps. Each date of it reads its own
    // weekday's slots: over more than a week a weekday comes twice, once for each of its dates.
    const QDate firstDay = std::max(from.date(), to.date().addDays(-MissedAiringsList::KeptDays));
    // Seven conditions cover the week, though the gap can span eight dates; the loop below goes
    // over the dates themselves.
    QStringList weekdays;
    for (QDate day = firstDay; day <= to.date() && weekdays.size() < 7; day = day.addDays(1))
        weekdays.append(QStringLiteral("diasemana = ") + QString::number(WeekdayNumber(day)));
    // Happens when `to` falls on a date before `from`; the statement would otherwise have an empty
    // condition.
    if (weekdays.isEmpty())
        return {};

    Query rows(db);
    rows.SQL.Add(QStringLiteral("select programa,tv.canal,numero,hora,duracao,diasemana from tv,canais where "
                                "tv.canal = canais.canal and (") +
                 weekdays.join(QStringLiteral(" or ")) + QStringLiteral(") order by hora"));
    rows.Open();
    const int program = rows.FieldIndex(QStringLiteral("programa"));
    const int channel = rows.FieldIndex(QStringLiteral("tv.canal"));
    const int number = rows.FieldIndex(QStringLiteral("numero"));
    const int start = rows.FieldIndex(QStringLiteral("hora"));
    const int length = rows.FieldIndex(QStringLiteral("duracao"));
    const int weekday = rows.FieldIndex(QStringLiteral("diasemana"));

    const QDateTime watchedUntil = StartOfMinute(from);
    QVector<MissedAiring> missed;
    for (QDate day = firstDay; day <= to.date(); day = day.addDays(1)) {
        for (int row = 0; row < rows.RecordCount(); ++row) {
            const std::optional<qint64> startSecond = rows.CellInteger(row, start);
            const std::optional<qint64> lengthSeconds = rows.CellInteger(row, length);
            // A NULL weekday equals no number, so such a row is skipped too.
            if (rows.CellInteger(row, weekday) != WeekdayNumber(day) || !startSecond || !lengthSeconds)
                continue;
            // The end may fall on the next date: hora 84600 and duracao 3600 give 23:30 to 00:30.
            const QDateTime begins = QDateTime(day, QTime(0, 0)).addSecs(*startSecond);
            const QDateTime ends = begins.addSecs(*lengthSeconds);
            // With `from` at 20:00:40, an airing of 20:00 was seen and one of 20:01 was not. One
            // that ends exactly at `to` is not counted.
            if (StartOfMinute(begins) > watchedUntil && ends < to)
                missed.append({begins, ends, rows.CellText(row, program), rows.CellText(row, channel),
                               rows.CellText(row, number)});
        }
    }
    return missed;
}

MissedAiringsList::MissedAiringsList(QSettings& settings) : m_settings(settings) {}

void MissedAiringsList::add(const QVector<MissedAiring>& airings, const QDateTime& now)
{
    QVector<MissedAiring> kept = entries(now);
    // Old airings may just have dropped out: 5 unseen with 3 left counts as 3.
    int unseen = std::min(unseenCount(), int(kept.size()));
    for (const MissedAiring& airing : airings) {
        // Checked against the growing list, so an airing given twice in one call is added once.
        const bool listed = std::any_of(
            kept.begin(), kept.end(), [&](const MissedAiring& other) { return other.key() == airing.key(); });
        if (listed || !StillKept(airing, now))
            continue;
        kept.append(airing);
        ++unseen;
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const MissedAiring& a, const MissedAiring& b) { return a.start < b.start; });
    QStringList stored;
    for (const MissedAiring& airing : kept)
        stored.append(Encode(airing));
    // Written even when nothing was added, which is how expired airings leave the settings.
    SettingKeys::missedList.setValue(m_settings, stored);
    SettingKeys::missedUnseen.setValue(m_settings, unseen);
    m_settings.sync();
}

QVector<MissedAiring> MissedAiringsList::entries(const QDateTime& now) const
{
    QVector<MissedAiring> kept;
    for (const MissedAiring& airing : Stored(m_settings)) {
        if (StillKept(airing, now))
            kept.append(airing);
    }
    return kept;
}

int MissedAiringsList::unseenCount() const
{
    // A negative number in the settings counts as none.
    return std::max(0, SettingKeys::missedUnseen.value(m_settings).toInt());
}

void MissedAiringsList::markSeen()
{
    SettingKeys::missedUnseen.setValue(m_settings, 0);
    m_settings.sync();
}

void MissedAiringsList::clear()
{
    SettingKeys::missedList.remove(m_settings);
    SettingKeys::missedUnseen.remove(m_settings);
    m_settings.sync();
}

QString MissedCountText(int count)
{
    return count == 1 ? QStringLiteral("1 programa perdido")
                      : QString::number(count) + QStringLiteral(" programas perdidos");
}
