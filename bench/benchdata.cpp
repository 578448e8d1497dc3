/*
 * Builds a SQLite file of channels and weekly events for benchmarks to query. The schema comes
 * first, then the rows go in through two prepared statements, and the planner statistics are
 * gathered once the data is committed. An event refers to its channel by name, so both loops must
 * format that name alike.
 */
#include "benchdata.h"

#include "schema.h"

#include <QFile>

#include <sqlite3.h>

#include <random>
#include <stdexcept>

namespace {

void Exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The text is copied before sqlite3_free releases it, so the exception doesn't point into
        // freed memory.
        const std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

} // namespace

void MakeBenchDatabase(const QString& path, int events, int channels, bool freeNights)
{
    // SQLite would open an existing file and keep its rows, so the old one goes first.
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create the benchmark database");
    CreateSchema(db);
    Exec(db, "begin");

    sqlite3_stmt* channel = nullptr;
    sqlite3_prepare_v2(db, "insert into canais (canal, numero, idcanal) values (?, ?, ?)", -1, &channel,
                       nullptr);
    for (int c = 0; c < channels; ++c) {
        const QByteArray name = QStringLiteral("Canal %1").arg(c).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, because name dies at the end of each pass.
        sqlite3_bind_text(channel, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(channel, 2, c + 2);
        sqlite3_bind_int(channel, 3, 100 + c);
        sqlite3_step(channel);
        sqlite3_reset(channel);
    }
    sqlite3_finalize(channel);

    static const char* const weekdays[] = {"",       "domingo", "segunda", "terça",
                                           "quarta", "quinta",  "sexta",   "sábado"};
    std::mt19937 random(20261220);
    sqlite3_stmt* event = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) "
                       "values (?, ?, ?, ?, ?, ?, ?)",
                       -1, &event, nullptr);
    for (int e = 0; e < events; ++e) {
        const int weekday = 1 + e % 7;
        const QByteArray name = QStringLiteral("Programa %1").arg(e).toUtf8();
        const QByteArray speech = QStringLiteral("programa %1").arg(e).toUtf8();
        const QByteArray canal = QStringLiteral("Canal %1").arg(int(random() % unsigned(channels))).toUtf8();
        // Both branches draw exactly one random number, so channels and durations are the same
        // with and without freeNights. The latest free-night start is 360 + 1019 = 1379 minutes,
        // 22:59; the longest duration, 15 + 7 * 15 = 120 minutes, ends it at 00:59.
        const int start = freeNights ? (360 + int(random() % 1020u)) * 60 : int(random() % 1440u) * 60;
        const int duration = (15 + int(random() % 8u) * 15) * 60;
        sqlite3_bind_text(event, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(event, 2, speech.constData(), int(speech.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(event, 3, canal.constData(), int(canal.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(event, 4, start);
        sqlite3_bind_int(event, 5, weekday);
        sqlite3_bind_text(event, 6, weekdays[weekday], -1, SQLITE_STATIC);
        sqlite3_bind_int(event, 7, duration);
        sqlite3_step(event);
        sqlite3_reset(event);
    }
    sqlite3_finalize(event);
    Exec(db, "commit");
    Exec(db, "analyze");
    sqlite3_close(db);
}
