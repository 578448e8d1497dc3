// Reading a generated guide of about 50 MB: plain and gzip-compressed, with the worker thread's progress
// handling, and the memory a read takes at its peak; then the search steps run on the guide read (candidate
// titles and weekly slots) and the check of a weekly schedule against it.

#include "airings.h"
#include "benchguide.h"
#include "guidecheck.h"
#include "xmltvreader.h"

#include <QTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// A field of /proc/self/status ("VmRSS", "VmHWM") in KiB.
long StatusKiB(const char* field)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kib = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            kib = std::atol(line + length + 1);
    }
    std::fclose(status);
    return kib;
}

// The peak resident memory of the gzip guide's read, in a child process of its own so that no earlier
// benchmark's memory counts: what the process holds before the read, and the peak the read reaches (the
// kernel's high-water mark, reset before it). Run it alone for figures to compare
// (--benchmark_filter=peak).
void BM_read_gzip_50MB_peak_memory(benchmark::State& state)
{
    const BenchGuideFiles& files = BenchGuide();
    long before = 0;
    long peak = 0;
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
                std::fputs("5", clear); // resets VmHWM to the current VmRSS
                std::fclose(clear);
            }
            long figures[2] = {StatusKiB("VmRSS"), 0};
            {
                const XmltvGuide guide = XmltvReader().readFile(files.gzip);
                benchmark::DoNotOptimize(guide.programmes.constData());
                figures[1] = StatusKiB("VmHWM");
            }
            const ssize_t written = write(pipeEnds[1], figures, sizeof figures);
            _exit(written == ssize_t(sizeof figures) ? 0 : 1);
        }
        close(pipeEnds[1]);
        long figures[2] = {0, 0};
        const ssize_t got = read(pipeEnds[0], figures, sizeof figures);
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (got != ssize_t(sizeof figures) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the reading child failed");
            return;
        }
        before = figures[0];
        peak = figures[1];
    }
    state.counters["rss_before_MiB"] = double(before) / 1024;
    state.counters["peak_MiB"] = double(peak) / 1024;
    state.counters["read_MiB"] = double(peak - before) / 1024;
    state.counters["compression"] = double(files.plainBytes) / double(files.gzipBytes);
}

void BM_search_on_read_guide(benchmark::State& state)
{
    static const XmltvGuide guide = XmltvReader().readFile(BenchGuide().plain);
    const QSet<QString> ids = {QStringLiteral("canal7.br")};
    for (auto _ : state) {
        const QStringList titles = CandidateTitles(guide, ids, QStringLiteral("programa 17 "));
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
        const int channel = i % kBenchGuideChannels;
        const QString programa = BenchGuideTitle(BenchGuideTitleOn(channel, (i / kBenchGuideChannels) % 48));
        const QString hora = QTime(0, 0).addSecs((i * 37 % 48) * 1800).toString(QStringLiteral("HH:mm:ss"));
        schedule.append({programa, programa, QStringLiteral("Canal %1").arg(channel), 1 + i % 7, hora,
                         QStringLiteral("00:30:00")});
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

BENCHMARK(BM_read_gzip_50MB_peak_memory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_read_plain_50MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_read_gzip_50MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_search_on_read_guide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_check_2000_events_on_read_guide)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
