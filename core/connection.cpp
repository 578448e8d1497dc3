#include "connection.h"

#include "errors.h"
#include "jet/translator.h"
#include "logging.h"
#include "sqliteerror.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

namespace {

std::function<void()>& BusyObserver()
{
    static std::function<void()> observer;
    return observer;
}

} // namespace

void Connection::setBusyObserver(std::function<void()> observer)
{
    BusyObserver() = std::move(observer);
}

// The engine's own busy handler (what sqlite3_busy_timeout installs), with the observer called first: short
// sleeps that grow to 100 ms, until the time-out is spent; a time-out of 0 gives up at once.
int Connection::onBusy(void* self, int attempt)
{
    if (const std::function<void()>& observer = BusyObserver())
        observer();
    static constexpr int Delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int Totals[] = {0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};
    constexpr int Steps = int(std::size(Delays));
    const int timeout = static_cast<const Connection*>(self)->m_busyTimeoutMs;
    int delay = Delays[std::min(attempt, Steps - 1)];
    const int prior = attempt < Steps ? Totals[attempt] : Totals[Steps - 1] + delay * (attempt - (Steps - 1));
    if (prior + delay > timeout) {
        delay = timeout - prior;
        if (delay <= 0)
            return 0;
    }
    sqlite3_sleep(delay);
    return 1;
}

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
    sqlite3_busy_handler(db, &Connection::onBusy, this);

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
                    .arg(path, checkText))
                .markStoreBusy();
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
    ++m_openings;
    m_readVersion.reset(); // another file's counter
    qCDebug(lcStore) << "opened" << path;
}

void Connection::Close()
{
    if (!m_db)
        return;
    dropStatements();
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
    qCDebug(lcStore) << "committed";
}

void Connection::Rollback()
{
    if (!m_db || sqlite3_get_autocommit(m_db))
        return;
    sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
    qCDebug(lcStore) << "rolled back";
}

void Connection::SetBusyTimeoutMs(int ms)
{
    m_busyTimeoutMs = ms; // read by onBusy at each wait
}

void Connection::execPlain(const char* sql)
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto"));
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        qCDebug(lcStore) << sql << "failed:" << sqlite3_errmsg(m_db);
        throw EngineError(m_db, rc);
    }
}

namespace {

// A handful of shapes are run over and over; anything beyond that is a one-off not worth keeping.
constexpr int kMaxCachedStatements = 16;

} // namespace

sqlite3_stmt* Connection::cachedStatement(const QByteArray& sql)
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto"));
    if (sqlite3_stmt* known = m_statements.value(sql))
        return known;
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, &tail);
    if (rc != SQLITE_OK) {
        const DatabaseError error = EngineError(m_db, rc);
        sqlite3_finalize(statement);
        throw error;
    }
    if (!statement)
        throw DatabaseError(QStringLiteral("A instrução está vazia"));
    if (!QByteArray(tail).trimmed().isEmpty()) {
        sqlite3_finalize(statement);
        throw DatabaseError(QStringLiteral("Só uma instrução pode ser executada de cada vez"));
    }
    ++m_statementsPrepared;
    if (m_statements.size() >= kMaxCachedStatements)
        dropStatements();
    m_statements.insert(sql, statement);
    return statement;
}

Connection::ChangeStamp Connection::changeStamp()
{
    ChangeStamp stamp;
    stamp.opening = m_openings;
    if (m_stampReadings > 0 && m_readVersion) {
        stamp.dataVersion = *m_readVersion;
        stamp.ownChanges = sqlite3_total_changes64(m_db);
        return stamp;
    }
    // The pragma reads the file's own counter, so a commit by another process shows as well.
    sqlite3_stmt* version = cachedStatement(QByteArrayLiteral("PRAGMA data_version"));
    const int rc = sqlite3_step(version);
    if (rc != SQLITE_ROW) {
        const DatabaseError error = EngineError(m_db, rc);
        sqlite3_reset(version);
        throw error;
    }
    stamp.dataVersion = sqlite3_column_int64(version, 0);
    sqlite3_reset(version);
    stamp.ownChanges = sqlite3_total_changes64(m_db);
    if (m_stampReadings > 0)
        m_readVersion = stamp.dataVersion;
    return stamp;
}

void Connection::dropStatements()
{
    for (sqlite3_stmt* statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
}
