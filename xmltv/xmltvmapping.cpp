/*
 * Keeps the user's guide-to-channel choices in a SQLite table and merges them with the matches
 * found by name. Loading never creates the table; storing does, inside the savepoint that covers
 * the rows. GuideMapping starts from the stored choices and lets name matches fill only the gaps.
 */
#include "xmltvmapping.h"

#include "channellist.h"
#include "channelmatch.h"
#include "connection.h"
#include "errors.h"
#include "plainsqlite.h"
#include "query.h"
#include "xmltvguide.h"

#include <sqlite3.h>

using namespace PlainSqlite;

// The primary key holds one row per guide id, which lets the insert in storeAll() replace an
// earlier choice.
void XmltvMapping::ensureTable() const
{
    Exec(m_db, "create table if not exists xmltv_canais "
               "(xmltv_id text primary key not null, canal text not null)");
}

QHash<QString, QString> XmltvMapping::load() const
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto."));
    // A read writes nothing: until a choice is stored there is no table and no choice.
    Statement exists =
        Prepare(m_db, "select 1 from sqlite_master where type = 'table' and name = 'xmltv_canais'");
    if (!Step(m_db, exists.get()))
        return {};
    Statement statement = Prepare(m_db, "select xmltv_id, canal from xmltv_canais");
    QHash<QString, QString> mapping;
    ForEachRow(m_db, statement.get(),
               [&mapping](sqlite3_stmt* row) { mapping.insert(ColumnText(row, 0), ColumnText(row, 1)); });
    return mapping;
}

void XmltvMapping::store(const QString& xmltvId, const QString& canal) const
{
    storeAll({{xmltvId, canal}});
}

void XmltvMapping::storeAll(const QHash<QString, QString>& mapping) const
{
    // A savepoint is a transaction of its own outside one, and nests inside one a caller began; the table,
    // made on the first store, is made in it too.
    Exec(m_db, "savepoint xmltv_mapping");
    try {
        ensureTable();
        Statement statement =
            Prepare(m_db, "insert or replace into xmltv_canais (xmltv_id, canal) values (?1, ?2)");
        for (auto it = mapping.constBegin(); it != mapping.constEnd(); ++it) {
            BindText(m_db, statement.get(), 1, it.key());
            BindText(m_db, statement.get(), 2, it.value());
            Run(m_db, statement.get());
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // the next pair depends on this.
            sqlite3_reset(statement.get());
        }
        statement.reset();
        Exec(m_db, "release xmltv_mapping");
    } catch (...) {
        // Rolling back to a savepoint leaves it open, hence the release after it. Both results are
        // ignored so that the error rethrown is the one that stopped the store.
        sqlite3_exec(m_db, "rollback to xmltv_mapping", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "release xmltv_mapping", nullptr, nullptr, nullptr);
        throw;
    }
}

QHash<QString, QString> GuideMapping(const XmltvGuide& guide, Connection& connection)
{
    QHash<QString, QString> mapping = XmltvMapping(connection.handle()).load();
    Query canaisQuery(connection);
    canaisQuery.SQL.Add(QStringLiteral("select * from canais"));
    QStringList canais;
    for (const RegisteredChannel& channel : ReadRegisteredChannels(canaisQuery))
        canais << channel.canal;
    const QHash<QString, QString> matched = MatchChannels(guide.channels, canais);
    // A stored choice wins even when its canal is empty: with "c5" stored as "" and matched by
    // name to "Canal 5", contains() is true and the entry stays "".
    for (auto it = matched.constBegin(); it != matched.constEnd(); ++it) {
        if (!mapping.contains(it.key()))
            mapping.insert(it.key(), it.value());
    }
    return mapping;
}
