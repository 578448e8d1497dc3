#include "connection.h"

#include "errors.h"
#include "jet/translator.h"
#include "sqliteerror.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

Connection::~Connection()
{
    Close();
}

void Connection::Open(const QString& path)
{
    Close();
    // The program never creates its database: a missing file is reported, not silently made empty.
    if (!QFileInfo(path).isFile())
        throw DatabaseError(QStringLiteral("Banco de dados não encontrado: %1").arg(path));

    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw DatabaseError(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(path, text));
    }

    // The first read below already needs the file's lock: a program that holds it for a moment (a backup,
    // another copy saving) is waited for, as every later statement is.
    sqlite3_busy_timeout(db, m_busyTimeoutMs);

    // SQLite opens any file lazily; reading the catalogue is what tells a database from some other file.
    sqlite3_stmt* check = nullptr;
    int tables = -1;
    int checkRc = sqlite3_prepare_v2(
        db, "select count(*) from sqlite_master where type = 'table' and name in ('tv', 'canais')", -1,
        &check, nullptr);
    if (checkRc == SQLITE_OK) {
        checkRc = sqlite3_step(check);
        if (checkRc == SQLITE_ROW)
            tables = sqlite3_column_int(check, 0);
    }
    const QString checkText = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(check);
    if (tables < 0) {
        const int primary = checkRc & 0xff;
        sqlite3_close(db);
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            throw DatabaseError(
                QStringLiteral("O arquivo %1 está em uso por outro programa; feche-o e tente de novo (%2)")
                    .arg(path, checkText));
        throw DatabaseError(
            QStringLiteral("O arquivo %1 não é um banco de dados válido (%2)").arg(path, checkText));
    }
    if (tables != 2) {
        sqlite3_close(db);
        throw DatabaseError(
            QStringLiteral("O arquivo %1 não é um banco de dados do programa: faltam as tabelas tv e canais")
                .arg(path));
    }

    try {
        RegisterJetFunctions(db);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    m_db = db;
}

void Connection::Close()
{
    if (!m_db)
        return;
    sqlite3_close_v2(m_db); // also safe while a statement of a failed read is still being finalised
    m_db = nullptr;
}

void Connection::BeginTransaction()
{
    execPlain("begin immediate");
}

void Connection::Commit()
{
    execPlain("commit");
}

void Connection::Rollback()
{
    if (!m_db || sqlite3_get_autocommit(m_db))
        return;
    sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
}

void Connection::SetBusyTimeoutMs(int ms)
{
    m_busyTimeoutMs = ms;
    if (m_db)
        sqlite3_busy_timeout(m_db, ms);
}

void Connection::execPlain(const char* sql)
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto"));
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw EngineError(m_db, rc);
}
