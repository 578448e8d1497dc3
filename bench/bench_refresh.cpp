// The guide's refresh from an address on 127.0.0.1, with a 50 MB guide kept: answered "not modified" (304),
// which must cost no read at all, beside the same refresh answered with the whole guide (download, read and
// kept copy).

#include "benchguide.h"
#include "fakeclock.h"
#include "guiderefresh.h"
#include "keptguide.h"
#include "localhttpserver.h"
#include "networkguidedownload.h"
#include "testsettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QByteArray kEtag = "\"guia-1\"";
const QByteArray kGuideTarget = "/guia.xml.gz";

QByteArray ReadBenchGuideGzip()
{
    QFile file(BenchGuide().gzip);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

// The guide with its ETag, or 304 to a request that names that ETag.
struct Setup
{
    Setup()
    {
        server.serve(kGuideTarget, "application/gzip", ReadBenchGuideGzip());
        server.validate(kGuideTarget, kEtag, "Mon, 21 Dec 2026 06:00:00 GMT");
    }
    QTemporaryDir dir;
    TestSettings settings;
    FakeClock clock{QDateTime(QDate(2026, 12, 21), QTime(8, 0))};
    LocalHttpServer server;
    QString kept = KeptGuidePath(dir.path());
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

void RunRefresh(benchmark::State& state, bool conditional)
{
    Setup& setup = TheSetup();
    RememberGuideSource(setup.settings, setup.server.url(kGuideTarget));
    GuideRefresh refresh(setup.settings, setup.clock, networkGuideDownloads(setup.settings), setup.kept);
    int reads = 0;
    QObject::connect(&refresh, &GuideRefresh::refreshed, [&reads] { ++reads; });
    // The first refresh keeps the guide; the measured ones ask with its ETag, or without it.
    QEventLoop loop;
    QObject::connect(&refresh, &GuideRefresh::ended, &loop, &QEventLoop::quit);
    refresh.refreshNow();
    loop.exec();
    refresh.releaseGuide();
    reads = 0;
    for (auto _ : state) {
        // The whole guide comes when the request names no validator.
        if (!conditional) {
            state.PauseTiming();
            KeptGuide kept = KeptGuide::read(setup.settings);
            kept.etag.clear();
            kept.lastModified.clear();
            kept.write(setup.settings);
            state.ResumeTiming();
        }
        refresh.refreshNow();
        loop.exec();
        refresh.releaseGuide();
    }
    state.counters["guide_reads"] = double(reads) / double(state.iterations());
    state.counters["kept_MB"] = double(QFile(setup.kept).size()) / (1024 * 1024);
}

void BM_refresh_answered_304(benchmark::State& state)
{
    RunRefresh(state, true);
}

void BM_refresh_answered_200(benchmark::State& state)
{
    RunRefresh(state, false);
}

} // namespace

BENCHMARK(BM_refresh_answered_304)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_refresh_answered_200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
