/*
 * Keeps the published resources in a SQLite table and turns its rows into a hash and back. Both
 * load() and save() first make sure the table exists, then touch only the rows of m_collection.
 * save() writes the whole hash anew, so an entry absent from it is forgotten.
 */
#include "caldavstate.h"

#include "connection.h"
#include "plainsqlite.h"

#include <sqlite3.h>

using namespace PlainSqlite;

void CalDavState::ensureTable() const
{
    // The collection is part of the key, so two calendars can each keep their own ETag for the
    // same UID.
    Exec(m_connection.handle(), "create table if not exists agenda_caldav (colecao text not null, "
                                "uid text not null, etag text not null, resumo text not null, "
                                "recusado text not null, primary key (colecao, uid))");
}

PublishedResources CalDavState::load() const
{
    ensureTable();
    sqlite3* db = m_connection.handle();
    Statement select =
        Prepare(db, "select uid, etag, resumo, recusado from agenda_caldav where colecao = ?1");
    BindText(db, select.get(), 1, m_collection);
    PublishedResources resources;
    ForEachRow(db, select.get(), [&resources](sqlite3_stmt* row) {
        resources.insert(ColumnText(row, 0).toUtf8(),
                         PublishedResource{ColumnText(row, 1).toUtf8(), ColumnText(row, 2).toUtf8(),
                                           ColumnText(row, 3).toUtf8()});
    });
    return resources;
}

void CalDavState::save(const PublishedResources& resources) const
{
    ensureTable();
    sqlite3* db = m_connection.handle();
    // The delete and the inserts stand or fall together: a failure halfway brings back the earlier
    // rows, and the caller gets the exception.
    m_connection.BeginTransaction();
    try {
        Statement clear = Prepare(db, "delete from agenda_caldav where colecao = ?1");
        BindText(db, clear.get(), 1, m_collection);
        Run(db, clear.get());
        Statement insert = Prepare(db, "insert into agenda_caldav (colecao, uid, etag, resumo, recusado) "
                                       "values (?1, ?2, ?3, ?4, ?5)");
        for (auto it = resources.constBegin(); it != resources.constEnd(); ++it) {
            sqlite3_stmt* row = insert.get();
            // One prepared insert serves every entry; SQLite rejects new bindings on a statement
            // already run until it is reset.
            sqlite3_reset(row);
            BindText(db, row, 1, m_collection);
            BindText(db, row, 2, QString::fromUtf8(it.key()));
            BindText(db, row, 3, QString::fromUtf8(it->etag));
            BindText(db, row, 4, QString::fromUtf8(it->digest));
            BindText(db, row, 5, QString::fromUtf8(it->refused));
            Run(db, row);
        }
        m_connection.Commit();
    } catch (...) {
        m_connection.Rollback();
        throw;
    }
}
