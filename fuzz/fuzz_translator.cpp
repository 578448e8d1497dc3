// Any text given to the statement translator comes back as one SQLite statement or as a DatabaseError; the
// statement it gives is then run on a small in-memory database, inside a transaction that is rolled back.
#include "errors.h"
#include "jet/translator.h"
#include "schema.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sqlite3.h>

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "fuzz_translator: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

void Exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail("setup failed", QString::fromUtf8(sqlite3_errmsg(db)));
}

// A few channels and events, so that reads, joins and unions return rows and updates touch some.
sqlite3* MakeDatabase()
{
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        Fail("cannot open the in-memory database", QString());
    CreateSchema(db);
    RegisterJetFunctions(db);
    Exec(db, "insert into canais (canal, numero) values ('Globo', 5), ('SBT', 12), ('Cultura', 2)");
    Exec(db, "insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values "
             "('Jornal', '', 'Globo', 72000, 1, 'domingo', 3600), "
             "('Filme', 'filme', 'SBT', 82800, 3, 'terça', 7200), "
             "('Novela', '', 'Cultura', 0, 7, 'sábado', 1800)");
    return db;
}

// The translated text must hold exactly one statement, whose shape agrees with what the translator declared.
void Run(sqlite3* db, const TranslatedStatement& translated)
{
    const QByteArray sql = translated.sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, &tail) != SQLITE_OK)
        return; // a statement the engine refuses is reported to the user as the engine's error
    for (const char* p = tail; p && *p; ++p) {
        if (*p != ' ' && *p != '\n' && *p != '\t' && *p != '\r' && *p != ';')
            Fail("translated text holds more than one statement", translated.sql);
    }
    if (translated.returnsRows && sqlite3_column_count(statement) != translated.columns.size())
        Fail("result columns differ from the declared ones", translated.sql);
    if (translated.returnsRows && !sqlite3_stmt_readonly(statement))
        Fail("a read that writes", translated.sql);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW && ++rows < 10000) {
    }
    sqlite3_finalize(statement);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static sqlite3* const db = MakeDatabase();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TranslatedStatement translated;
    try {
        translated = TranslateJet(text);
    } catch (const DatabaseError& error) {
        if (error.message().isEmpty())
            Fail("an error without a message", text);
        return 0;
    }
    if (translated.sql.trimmed().isEmpty())
        Fail("an empty statement", text);
    Exec(db, "begin");
    Run(db, translated);
    if (!sqlite3_get_autocommit(db))
        Exec(db, "rollback");
    return 0;
}
