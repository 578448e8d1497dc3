#include "sqliteerror.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>
#include <unistd.h>

namespace {

enum class FileState { Present, Gone, NotWritable };

// What became of the connection's file since it was opened: a write that fails after it was deleted or made
// read-only reaches SQLite only as "read-only database" or "disk I/O error", which tells the user nothing.
FileState FileStateOf(sqlite3* db)
{
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (!name || !*name)
        return FileState::Present;
    if (::access(name, F_OK) != 0)
        return FileState::Gone;
    // access() also refuses root a write to an immutable file.
    if (::access(name, W_OK) != 0)
        return FileState::NotWritable;
    return FileState::Present;
}

} // namespace

DatabaseError EngineError(sqlite3* db, int rc)
{
    const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return DatabaseError(
                   QStringLiteral("O banco de dados está em uso por outro programa; tente de novo (%1)")
                       .arg(text))
            .markStoreBusy();
    if (primary == SQLITE_READONLY || primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) {
        const FileState state = extended == SQLITE_READONLY_DBMOVED ? FileState::Gone : FileStateOf(db);
        if (state == FileState::Gone)
            return DatabaseError(
                QStringLiteral("O arquivo do banco de dados foi apagado ou movido enquanto o programa estava "
                               "aberto; a alteração não foi gravada (%1)")
                    .arg(text));
        if (state == FileState::NotWritable)
            return DatabaseError(
                QStringLiteral("O arquivo do banco de dados não pode ser gravado; verifique as "
                               "permissões do arquivo (%1)")
                    .arg(text));
    }
    if (primary == SQLITE_READONLY)
        return DatabaseError(
            QStringLiteral(
                "O banco de dados está somente para leitura; verifique as permissões do arquivo (%1)")
                .arg(text));
    return DatabaseError(QStringLiteral("Erro no banco de dados: %1").arg(text));
}
