#include "xmltvmapping.h"

#include "errors.h"
#include "sqliteerror.h"

#include <sqlite3.h>

#include <memory>

namespace {

struct StatementFinalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The store's own wording of the engine's failure (in use, gone, unwritable, or its text).
[[noreturn]] void Fail(sqlite3* db)
{
    throw EngineError(db, sqlite3_extended_errcode(db));
}

Statement Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        Fail(db);
    return Statement(raw);
}

void BindText(sqlite3* db, sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        Fail(db);
}

QString ColumnText(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

} // namespace

void XmltvMapping::ensureTable() const
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto."));
    if (sqlite3_exec(m_db,
                     "create table if not exists xmltv_canais "
                     "(xmltv_id text primary key not null, canal text not null)",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(m_db);
}

QHash<QString, QString> XmltvMapping::load() const
{
    ensureTable();
    Statement statement = Prepare(m_db, "select xmltv_id, canal from xmltv_canais");
    QHash<QString, QString> mapping;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
        mapping.insert(ColumnText(statement.get(), 0), ColumnText(statement.get(), 1));
    if (rc != SQLITE_DONE)
        Fail(m_db);
    return mapping;
}

void XmltvMapping::store(const QString& xmltvId, const QString& canal) const
{
    ensureTable();
    Statement statement =
        Prepare(m_db, "insert or replace into xmltv_canais (xmltv_id, canal) values (?1, ?2)");
    BindText(m_db, statement.get(), 1, xmltvId);
    BindText(m_db, statement.get(), 2, canal);
    if (sqlite3_step(statement.get()) != SQLITE_DONE)
        Fail(m_db);
}
