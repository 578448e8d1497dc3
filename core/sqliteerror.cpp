/*
 * Turns an SQLite result code into a DatabaseError with a Portuguese explanation and the engine's
 * own text. EngineError first captures the connection's message and codes, then tries the causes
 * from the most specific to the most general: a lock, the state of the file on disk, a read-only
 * database, the common failures and a catch-all. The order matters, since one code such as
 * SQLITE_IOERR can have several causes.
 */
#include "sqliteerror.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>
#include <unistd.h>

namespace {

// Present also stands for "nothing known against the file", so the caller goes on to its general
// texts.
enum class FileState { Present, Gone, NotWritable };

// What became of the connection's file since it was opened: a write that fails after it was deleted or made
// read-only reaches SQLite only as "read-only database" or "disk I/O error", which tells the user nothing.
FileState FileStateOf(sqlite3* db)
{
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    // In-memory and temporary databases have no file name, so there is no file to blame.
    if (!name || !*name)
        return FileState::Present;
    // Existence is tested first because the write test fails for a missing file as well.
    if (::access(name, F_OK) != 0)
        return FileState::Gone;
    // access() also refuses root a write to an immutable file.
    if (::access(name, W_OK) != 0)
        return FileState::NotWritable;
    return FileState::Present;
}

// The engine's common failures in the user's words; its own text follows them.
QString CommonFailureText(int primary)
{
    // Expects a primary code; an extended one would match no case and fall to the default.
    switch (primary) {
    case SQLITE_FULL:
        return QStringLiteral(
            "O disco está cheio: a alteração não foi gravada; libere espaço e tente de novo");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("O arquivo do banco de dados está danificado");
    case SQLITE_IOERR:
        return QStringLiteral("Erro de leitura ou gravação no arquivo do banco de dados");
    case SQLITE_CANTOPEN:
        return QStringLiteral("O arquivo do banco de dados não pôde ser aberto");
    case SQLITE_NOMEM:
        return QStringLiteral("Falta memória para a operação no banco de dados");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("O banco de dados recusou a alteração: ela contraria uma regra da tabela");
    case SQLITE_TOOBIG:
        return QStringLiteral("O valor é grande demais para o banco de dados");
    case SQLITE_INTERRUPT:
        return QStringLiteral("A operação no banco de dados foi interrompida");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("O banco de dados recusou a operação por falta de permissão");
    case SQLITE_MISMATCH:
        return QStringLiteral("O valor não é do tipo que o campo do banco de dados aceita");
    case SQLITE_SCHEMA:
        return QStringLiteral("A estrutura do banco de dados mudou durante a operação; tente de novo");
    case SQLITE_PROTOCOL:
        return QStringLiteral("O bloqueio do arquivo do banco de dados falhou; tente de novo");
    case SQLITE_ERROR:
        return QStringLiteral("O banco de dados não pôde executar a instrução");
    // The empty text tells EngineError to use its catch-all message.
    default:
        return QString();
    }
}

} // namespace

DatabaseError EngineError(sqlite3* db, int rc)
{
    // Copied at once, because SQLite may overwrite or free its message on the next call on the
    // connection.
    const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff = 10, SQLITE_IOERR.
    const int primary = rc & 0xff;
    // The mark is what ScheduleWriter's retry loop looks for through storeBusy(); without it a
    // lock would end the wait at the first try.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return DatabaseError(
                   QStringLiteral("O banco de dados está em uso por outro programa; tente de novo (%1)")
                       .arg(text))
            .markStoreBusy();
    if (primary == SQLITE_READONLY || primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) {
        // SQLite's own report of a moved file comes first, since a new file under the old name
        // would pass the access() tests.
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
    // Reached when the file itself looks writable, as when the connection was opened read-only.
    if (primary == SQLITE_READONLY)
        return DatabaseError(
            QStringLiteral(
                "O banco de dados está somente para leitura; verifique as permissões do arquivo (%1)")
                .arg(text));
    // I/O and open failures whose file is present and writable end up here. Both arguments go into
    // one arg() call, so a "%1" inside the engine's text is not replaced.
    if (const QString said = CommonFailureText(primary); !said.isEmpty())
        return DatabaseError(QStringLiteral("%1 (%2)").arg(said, text));
    return DatabaseError(QStringLiteral("Erro no banco de dados (%1)").arg(text));
}
