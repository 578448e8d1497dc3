/*
 * Loads the whole weekly schedule from table tv into memory, one ScheduledSlot per row, through a
 * query that lives only for the call.
 */
#include "scheduledslots.h"

#include "query.h"

QList<ScheduledSlot> ReadScheduledSlots(Connection& connection)
{
    Query rows(connection);
    // The aliases hr and dur are the names the loop below reads, so both must change together.
    // With no "order by", callers can't rely on the row order.
    rows.SQL.Add(QStringLiteral("select programa, modofalar, canal, diasemana, trim(hora) as hr, "
                                "trim(duracao) as dur from tv"));
    rows.Open();
    QList<ScheduledSlot> schedule;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        ScheduledSlot slot;
        slot.programa = rows.FieldByName(QStringLiteral("programa")).AsString();
        slot.modofalar = rows.FieldByName(QStringLiteral("modofalar")).AsString();
        slot.canal = rows.FieldByName(QStringLiteral("canal")).AsString();
        slot.diasemana = rows.FieldByName(QStringLiteral("diasemana")).AsInteger();
        slot.hora = rows.FieldByName(QStringLiteral("hr")).AsString();
        slot.duracao = rows.FieldByName(QStringLiteral("dur")).AsString();
        schedule.append(slot);
    }
    return schedule;
}
