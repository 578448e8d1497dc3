#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class Connection;

// What the server holds that we wrote there, per UID: the resource's ETag when we last wrote it and a
// digest of what we wrote. Only these resources are ever changed or removed on the server. refused is the
// digest of a version the server refused because its copy had changed: it is not sent again.
struct PublishedResource
{
    QByteArray etag;
    QByteArray digest;
    QByteArray refused;
};

using PublishedResources = QHash<QByteArray, PublishedResource>;

// The published resources, kept in tv.mdb's table agenda_caldav per calendar collection (created on first
// use), so that another calendar's resources are never taken for this one's. Failures throw DatabaseError.
class CalDavState
{
public:
    CalDavState(Connection& connection, const QString& collection)
        : m_connection(connection), m_collection(collection)
    {
    }

    PublishedResources load() const;
    // Replaces what is kept for this collection, in one transaction.
    void save(const PublishedResources& resources) const;

private:
    void ensureTable() const;

    Connection& m_connection;
    QString m_collection;
};
