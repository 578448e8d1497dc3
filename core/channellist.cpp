/*
 * Loads the rows of canais into plain structs through a query the caller lends, replacing whatever
 * statement it held.
 */
#include "channellist.h"

#include "query.h"

#include <QScopeGuard>

QVector<RegisteredChannel> ReadRegisteredChannels(Query& qry_canal)
{
    qry_canal.Close();
    qry_canal.SQL.Clear();
    qry_canal.SQL.Add(QStringLiteral("select * from canais"));
    qry_canal.Open();
    // Armed once Open has succeeded, so the query is closed even when reading a field throws.
    const auto close = qScopeGuard([&qry_canal] { qry_canal.Close(); });
    QVector<RegisteredChannel> channels;
    for (qry_canal.First(); !qry_canal.Eof(); qry_canal.Next())
        channels.append({qry_canal.FieldByName(QStringLiteral("canal")).AsString(),
                         qry_canal.FieldByName(QStringLiteral("idcanal")).AsInteger()});
    return channels;
}
