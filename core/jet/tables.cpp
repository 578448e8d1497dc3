/*
 * Holds the fixed catalogue of tables and columns in static arrays and answers lookups in it by
 * name. A JetTable points at its column array without owning it, and the lookups return pointers
 * into these arrays, so callers may keep them but must not free them.
 */
#include "tables.h"

#include <iterator>

namespace {

// Each column with its kind and its name qualified by its table, as the translated SQL writes it.
const JetColumn tvColumns[] = {
    {QStringLiteral("programa"), ValueKind::Text, QStringLiteral("tv.programa")},
    {QStringLiteral("modofalar"), ValueKind::Text, QStringLiteral("tv.modofalar")},
    {QStringLiteral("canal"), ValueKind::Text, QStringLiteral("tv.canal")},
    {QStringLiteral("hora"), ValueKind::DateTime, QStringLiteral("tv.hora")},
    {QStringLiteral("diasemana"), ValueKind::Integer, QStringLiteral("tv.diasemana")},
    {QStringLiteral("diasemanastr"), ValueKind::Text, QStringLiteral("tv.diasemanastr")},
    {QStringLiteral("duracao"), ValueKind::DateTime, QStringLiteral("tv.duracao")},
};

// "canal" exists in both tables; the qualified names "tv.canal" and "canais.canal" keep the two
// apart when a statement reads from both.
const JetColumn canaisColumns[] = {
    {QStringLiteral("canal"), ValueKind::Text, QStringLiteral("canais.canal")},
    {QStringLiteral("numero"), ValueKind::Integer, QStringLiteral("canais.numero")},
    {QStringLiteral("idcanal"), ValueKind::Integer, QStringLiteral("canais.idcanal")},
};

// The counts are taken from the arrays, so a new column needs just its own line above.
const JetTable tables[] = {
    {QStringLiteral("tv"), tvColumns, int(std::size(tvColumns))},
    {QStringLiteral("canais"), canaisColumns, int(std::size(canaisColumns))},
};

} // namespace

const JetColumn* JetTable::find(const QString& columnName) const
{
    for (const JetColumn& column : *this) {
        if (columnName.compare(column.name, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}

const JetTable* JetTablesBegin()
{
    return std::begin(tables);
}

const JetTable* JetTablesEnd()
{
    return std::end(tables);
}

const JetTable* FindJetTable(const QString& name)
{
    for (const JetTable* table = JetTablesBegin(); table != JetTablesEnd(); ++table) {
        if (name.compare(table->name, Qt::CaseInsensitive) == 0)
            return table;
    }
    return nullptr;
}

// Whatever is not Text becomes INTEGER, including a kind added later.
QLatin1String SqliteTypeOf(ValueKind kind)
{
    return kind == ValueKind::Text ? QLatin1String("TEXT") : QLatin1String("INTEGER");
}
