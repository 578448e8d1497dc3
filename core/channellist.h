#pragma once

#include <QString>
#include <QVector>

class Query;

// One row of table canais as the windows' channel lists show it.
struct RegisteredChannel
{
    QString canal;
    int idcanal = 0; // the operator's channel identifier; 0 when empty
};

// The registered channels in the table's order, read with the window's own channel query ("select * from
// canais"), which is closed again afterwards. Throws DatabaseError as the query does.
QVector<RegisteredChannel> ReadRegisteredChannels(Query& qry_canal);
