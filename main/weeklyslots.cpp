/*
 * Reads the weekly airings from the event store with one joined query and turns the rows that have
 * a usable start time into WeeklySlot values. They are handed back in weekday and time order, with
 * the connection they came from.
 */
#include "weeklyslots.h"

#include "jet/datetime.h"
#include "query.h"

namespace {

// A stored clock value as seconds since midnight; a duration of a day or more keeps its whole length.
std::optional<qint64> Seconds(const Query& query, const QString& field)
{
    return ParseJetDateTime(query.FieldByName(field).AsString());
}

} // namespace

StoredWeeklySlots ReadWeeklySlots(Connection& connection)
{
    Query query(connection);
    // Both tables have a canal column, hence the qualified name here and in FieldByName below; the
    // trimmed columns are read by their aliases.
    query.SQL.Add(QStringLiteral("select programa,tv.canal,numero,diasemana,trim(hora) as horaini,"
                                 "trim(duracao) as dur from tv,canais where tv.canal = canais.canal "
                                 "order by diasemana,hora"));
    query.Open();
    QVector<WeeklySlot> weeklySlots;
    for (; !query.Eof(); query.Next()) {
        const std::optional<qint64> start = Seconds(query, QStringLiteral("horaini"));
        const std::optional<qint64> duration = Seconds(query, QStringLiteral("dur"));
        // 86399 is still 23:59:59, but QTime would wrap 86400 to 00:00.
        if (!start || *start >= 86400)
            continue; // no clock time to put in a calendar
        WeeklySlot slot;
        slot.program = query.FieldByName(QStringLiteral("programa")).AsString();
        slot.channel = query.FieldByName(QStringLiteral("tv.canal")).AsString();
        slot.number = query.FieldByName(QStringLiteral("numero")).AsString();
        slot.weekday = query.FieldByName(QStringLiteral("diasemana")).AsInteger();
        slot.start = QTime(0, 0).addSecs(int(*start));
        // A duration that cannot be read keeps the slot, with length 0.
        slot.durationSecs = duration ? int(*duration) : 0;
        weeklySlots.append(slot);
    }
    return {weeklySlots, connection};
}
