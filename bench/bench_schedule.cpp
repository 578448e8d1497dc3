// Today's schedule as the main window runs it (the statement text through the translator, rows read into the
// static cursor), side by side with the same query written by hand in plain SQLite on the same file.

#include "benchdata.h"
#include "connection.h"
#include "jet/translator.h"
#include "query.h"
#include "schedulestatements.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>

namespace {

constexpr int kChannels = 100;
constexpr int kWeekday = 4; // Wednesday, 16/12/2026
constexpr int kNowSeconds = 10 * 3600;

// One database file per size, made once for the whole run.
QString DatabaseFor(int events)
{
    static QTemporaryDir dir;
    static std::map<int, QString> made;
    auto it = made.find(events);
    if (it == made.end()) {
        const QString path = dir.filePath(QStringLiteral("tv-%1.mdb").arg(events));
        MakeBenchDatabase(path, events, kChannels);
        it = made.emplace(events, path).first;
    }
    return it->second;
}

QString TodayStatement()
{
    const QDateTime now(QDate(2026, 12, 16), QTime(0, 0).addSecs(kNowSeconds));
    return TodayScheduleStatement(now).join(u'\n');
}

void BM_TodaySchedule_Translated(benchmark::State& state)
{
    Connection connection;
    connection.Open(DatabaseFor(int(state.range(0))));
    Query tvqry(connection);
    const QString statement = TodayStatement();
    int rows = 0;
    for (auto _ : state) {
        tvqry.Close();
        tvqry.SQL.Clear();
        tvqry.SQL.Add(statement);
        tvqry.Open();
        rows = tvqry.RecordCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

// The same rows by hand: the columns of both tables, the three time texts, read into memory; prepared once.
void BM_TodaySchedule_PlainSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(DatabaseFor(int(state.range(0))).toUtf8().constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The time texts through the project's own function, as the translated statement formats them.
    RegisterJetFunctions(db);
    const char* sql =
        "select tv.programa, tv.modofalar, tv.canal, tv.hora, tv.diasemana, tv.diasemanastr, tv.duracao, "
        "canais.canal, canais.numero, canais.idcanal, jet_dttext(tv.hora), tv.hora, jet_dttext(tv.duracao), "
        "jet_dttext(tv.duracao + tv.hora) "
        "from tv join canais on tv.canal = canais.canal "
        "where tv.duracao + tv.hora >= ?1 and tv.diasemana = ?2 order by tv.diasemana, tv.hora";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    int rows = 0;
    for (auto _ : state) {
        QVector<QVariant> cells; // row after row, as the query objects keep them
        sqlite3_bind_int(stmt, 1, kNowSeconds);
        sqlite3_bind_int(stmt, 2, kWeekday);
        const int columns = sqlite3_column_count(stmt);
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER)
                    cells.append(QVariant(qint64(sqlite3_column_int64(stmt, c))));
                else
                    cells.append(QVariant(
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                          sqlite3_column_bytes(stmt, c))));
            }
            ++rows;
        }
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// The translation alone: what the dialect costs before SQLite sees the statement.
void BM_TranslateTodayStatement(benchmark::State& state)
{
    const QString statement = TodayStatement();
    for (auto _ : state)
        benchmark::DoNotOptimize(TranslateJet(statement));
}

} // namespace

BENCHMARK(BM_TranslateTodayStatement)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TodaySchedule_Translated)->Arg(20)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TodaySchedule_PlainSqlite)->Arg(20)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
