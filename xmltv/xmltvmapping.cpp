#include "xmltvmapping.h"

#include "channellist.h"
#include "channelmatch.h"
#include "connection.h"
#include "plainsqlite.h"
#include "query.h"
#include "xmltvguide.h"

using namespace PlainSqlite;

void XmltvMapping::ensureTable() const
{
    Exec(m_db, "create table if not exists xmltv_canais "
               "(xmltv_id text primary key not null, canal text not null)");
}

QHash<QString, QString> XmltvMapping::load() const
{
    ensureTable();
    Statement statement = Prepare(m_db, "select xmltv_id, canal from xmltv_canais");
    QHash<QString, QString> mapping;
    ForEachRow(m_db, statement.get(),
               [&mapping](sqlite3_stmt* row) { mapping.insert(ColumnText(row, 0), ColumnText(row, 1)); });
    return mapping;
}

void XmltvMapping::store(const QString& xmltvId, const QString& canal) const
{
    ensureTable();
    Statement statement =
        Prepare(m_db, "insert or replace into xmltv_canais (xmltv_id, canal) values (?1, ?2)");
    BindText(m_db, statement.get(), 1, xmltvId);
    BindText(m_db, statement.get(), 2, canal);
    Run(m_db, statement.get());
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
    for (auto it = matched.constBegin(); it != matched.constEnd(); ++it) {
        if (!mapping.contains(it.key()))
            mapping.insert(it.key(), it.value());
    }
    return mapping;
}
