#pragma once

#include <QHash>
#include <QString>

struct sqlite3;

// The user's mapping of guide channel ids to registered channels, kept in tv.mdb's table xmltv_canais
// (created on first use). Only the guide import uses the table, so it is reached through plain SQLite
// rather than the statement translator. Failures throw DatabaseError.
class XmltvMapping
{
public:
    explicit XmltvMapping(sqlite3* db) : m_db(db) {}

    // Guide channel id -> canal; an empty canal is the user's choice of no channel, which keeps the channel
    // out of the automatic name matching.
    QHash<QString, QString> load() const;
    void store(const QString& xmltvId, const QString& canal) const;
    // Stores every pair in one transaction: all of them or, on a failure, none.
    void storeAll(const QHash<QString, QString>& mapping) const;

private:
    void ensureTable() const;

    sqlite3* m_db;
};

class Connection;
struct XmltvGuide;

// The mapping a check of this guide uses: the user's stored choices, and for the guide's other channels the
// registered channel their name matches (see MatchChannels), as the import window offers them. Nothing is
// stored. Throws the store's Error.
QHash<QString, QString> GuideMapping(const XmltvGuide& guide, Connection& connection);
