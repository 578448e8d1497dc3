#pragma once

#include "errors.h"

#include <QString>

#include <sqlite3.h>

// The engine's failure as the user reads it: a Portuguese lead-in and SQLite's own message text.
// Read it right after the failing call, before anything else runs on the connection.
inline DatabaseError EngineError(sqlite3* db, int rc)
{
    const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return DatabaseError(
            QStringLiteral("O banco de dados está em uso por outro programa; tente de novo (%1)").arg(text));
    if (primary == SQLITE_READONLY)
        return DatabaseError(
            QStringLiteral(
                "O banco de dados está somente para leitura; verifique as permissões do arquivo (%1)")
                .arg(text));
    return DatabaseError(QStringLiteral("Erro no banco de dados: %1").arg(text));
}
