/*
 * Creates a database file in a temporary folder and lets a test arrange and check its rows through
 * SQLite itself. Each call opens a connection of its own and closes it before returning, so none
 * stays open while the program under test uses the file. Failures come out as DatabaseError
 * carrying the SQL text or the path.
 */
#include "testdatabase.h"

#include "errors.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>

#include <sqlite3.h>

namespace {

struct CloseDb
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbPtr = std::unique_ptr<sqlite3, CloseDb>;

DatabaseError Failure(sqlite3* db, const QString& sql)
{
    return DatabaseError(
        QStringLiteral("TestDatabase: %1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(db)), sql));
}

DbPtr OpenFile(const QString& path, int flags)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    // Owned before the result is checked: SQLite usually hands out a handle even when opening
    // fails, and it must be closed too.
    DbPtr db(raw);
    if (rc != SQLITE_OK)
        throw DatabaseError(QStringLiteral("TestDatabase: %1 não abre").arg(path));
    return db;
}

// Runs one statement and hands each row to onRow; plain SQLite, no translator functions.
template <typename OnRow> void Each(const QString& path, const QString& sql, OnRow onRow)
{
    DbPtr db = OpenFile(path, SQLITE_OPEN_READWRITE);
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    // Only the first statement of the text is compiled, and whatever follows it is ignored; exec()
    // runs them all.
    if (sqlite3_prepare_v2(db.get(), utf8.constData(), int(utf8.size()), &raw, nullptr) != SQLITE_OK)
        throw Failure(db.get(), sql);
    // Declared after db and so destroyed first: sqlite3_close() refuses a connection that still
    // has an unfinalized statement. This holds when onRow throws as well.
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE)
            return;
        if (rc != SQLITE_ROW)
            throw Failure(db.get(), sql);
        onRow(raw);
    }
}

} // namespace

TestDatabase::TestDatabase()
{
    if (!m_dir.isValid())
        throw DatabaseError(QStringLiteral("TestDatabase: pasta temporária não foi criada"));
    DbPtr db = OpenFile(path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    CreateSchema(db.get());
}

TestDatabase::~TestDatabase()
{
    // Leaves the folder before m_dir, destroyed after this body, removes it.
    if (!m_previousDir.isEmpty())
        QDir::setCurrent(m_previousDir);
}

QString TestDatabase::path() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("tv.mdb"));
}

void TestDatabase::exec(const QString& sqliteSql)
{
    DbPtr db = OpenFile(path(), SQLITE_OPEN_READWRITE);
    char* message = nullptr;
    if (sqlite3_exec(db.get(), sqliteSql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message);
        sqlite3_free(message);
        throw DatabaseError(QStringLiteral("TestDatabase: %1 (%2)").arg(text, sqliteSql));
    }
}

qint64 TestDatabase::scalar(const QString& sqliteSql)
{
    bool found = false;
    qint64 value = 0;
    Each(path(), sqliteSql, [&](sqlite3_stmt* row) {
        // Keeps the first row's value, though the statement still runs to its end. A NULL reads as
        // 0; no row at all throws.
        if (!found)
            value = sqlite3_column_int64(row, 0);
        found = true;
    });
    if (!found)
        throw DatabaseError(QStringLiteral("TestDatabase: nenhuma linha (%1)").arg(sqliteSql));
    return value;
}

QStringList TestDatabase::rows(const QString& sqliteSql)
{
    QStringList result;
    Each(path(), sqliteSql, [&](sqlite3_stmt* row) {
        QStringList columns;
        // A NULL has no text and becomes an empty string, so ('Globo', NULL) gives "Globo|".
        for (int i = 0; i < sqlite3_column_count(row); ++i)
            columns.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, i))));
        result.append(columns.join(QLatin1Char('|')));
    });
    return result;
}

void TestDatabase::enter()
{
    // Only the first call notes where the process was; a second would otherwise note the temporary
    // folder itself.
    if (m_previousDir.isEmpty())
        m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
}
