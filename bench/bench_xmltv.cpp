// Reading a generated guide of about 50 MB: plain and gzip-compressed, with the worker thread's progress
// handling, then the search steps run on the guide read (candidate titles and weekly slots) and the check of
// a weekly schedule against it.

#include "airings.h"
#include "benchguide.h"
#include "guidecheck.h"
#include "xmltvreader.h"

#include <QTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

void ReadGuide(benchmark::State& state, const QString& path, qint64 bytes)
{
    qint64 programmes = 0;
    int progressCalls = 0;
    for (auto _ : state) {
        XmltvReader reader;
        reader.setProgress([&progressCalls](qint64, qint64) { ++progressCalls; });
        const XmltvGuide guide = reader.readFile(path);
        programmes = guide.programmes.size();
        benchmark::DoNotOptimize(guide.programmes.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_MB"] = double(bytes) / (1024 * 1024);
    state.counters["programmes"] = double(programmes);
}

void BM_read_plain_50MB(benchmark::State& state)
{
    ReadGuide(state, BenchGuide().plain, BenchGuide().plainBytes);
}

void BM_read_gzip_50MB(benchmark::State& state)
{
    ReadGuide(state, BenchGuide().gzip, BenchGuide().gzipBytes);
    state.counters["uncompressed_MB"] = double(BenchGuide().plainBytes) / (1024 * 1024);
}

void BM_search_on_read_guide(benchmark::State& state)
{
    static const XmltvGuide guide = XmltvReader().readFile(BenchGuide().plain);
    const QSet<QString> ids = {QStringLiteral("canal7.br")};
    for (auto _ : state) {
        const QStringList titles = CandidateTitles(guide, ids, QStringLiteral("programa 1"));
        const QList<Airing> airings = WeeklyAirings(guide, ids, titles.value(0));
        benchmark::DoNotOptimize(airings.size());
    }
}

// 2,000 events over every channel of the guide, each following one of its titles: some at a time the title
// airs, most not, so the check gives every kind of row.
void BM_check_2000_events_on_read_guide(benchmark::State& state)
{
    static const XmltvGuide guide = XmltvReader().readFile(BenchGuide().plain);
    QHash<QString, QString> mapping;
    for (int c = 0; c < kBenchGuideChannels; ++c)
        mapping.insert(QStringLiteral("canal%1.br").arg(c), QStringLiteral("Canal %1").arg(c));
    QList<ScheduledSlot> schedule;
    for (int i = 0; i < 2000; ++i) {
        const QString programa = QStringLiteral("Programa %1 & Cia").arg((i / kBenchGuideChannels) % 48);
        const QString hora = QTime(0, 0).addSecs((i * 37 % 48) * 1800).toString(QStringLiteral("HH:mm:ss"));
        schedule.append({programa, programa, QStringLiteral("Canal %1").arg(i % kBenchGuideChannels),
                         1 + i % 7, hora, QStringLiteral("00:30:00")});
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        const GuideCheckResult result =
            CheckScheduleAgainstGuide(guide, mapping, schedule, {}, QTimeZone(-3 * 3600), true);
        rows = result.rows.size();
        benchmark::DoNotOptimize(result.rows.constData());
    }
    state.counters["programmes"] = double(guide.programmes.size());
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK(BM_read_plain_50MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_read_gzip_50MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_search_on_read_guide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_check_2000_events_on_read_guide)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
