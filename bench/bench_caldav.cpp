// Publishing the weekly list to a CalDAV calendar on a local Radicale (127.0.0.1, a temporary folder): a
// full sync of 2,000 series into an empty calendar, an incremental one after one airing changed, which must
// be one request, and a run with nothing changed. Each run builds what the calendar should hold from tv.mdb
// (the calendar texts included), so the incremental figures carry that cost too.

#include "benchdata.h"
#include "caldavserver.h"
#include "calendarpublisher.h"
#include "connection.h"
#include "fakeclock.h"
#include "networkcaldavclient.h"
#include "plainsqlite.h"
#include "secretstore.h"
#include "settingskeys.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kEvents = 2000;

struct Setup
{
    Setup()
    {
        MakeBenchDatabase(dir.filePath(QStringLiteral("tv.mdb")), kEvents, 100);
        connection.Open(dir.filePath(QStringLiteral("tv.mdb")));
        QString why;
        if (!server.start(&why)) {
            std::fprintf(stderr, "Radicale could not be started: %s\n", qPrintable(why));
            std::exit(1);
        }
        publisher = std::make_unique<CalendarPublisher>(connection, settings, clock, secrets,
                                                        std::make_unique<NetworkCalDavClient>());
        QObject::connect(&publisher->sync(), &CalDavSync::failed, [](const CalDavResult& result) {
            std::fprintf(stderr, "a run failed: %s\n", qPrintable(result.detail));
            std::exit(1);
        });
    }

    // Publishes to a new empty calendar from now on.
    void useNewCalendar()
    {
        if (!server.makeCalendar(QStringLiteral("agenda%1").arg(++calendars))) {
            std::fprintf(stderr, "the calendar could not be made\n");
            std::exit(1);
        }
        const QString collection = server.collection().toString();
        SettingKeys::calDavCollection.setValue(settings, collection);
        SettingKeys::calDavUser.setValue(settings, server.user());
        secrets.store(collection, server.user(), server.password());
        publisher->reloadAccount();
        filled = false;
    }

    // A calendar that holds every series already: the last full sync's, or a new one filled now.
    void useFilledCalendar()
    {
        if (filled)
            return;
        useNewCalendar();
        publishAndWait();
        filled = true;
    }

    // One run to its end: the requests it sent.
    int publishAndWait()
    {
        int requests = -1;
        QEventLoop loop;
        const QMetaObject::Connection done =
            QObject::connect(&publisher->sync(), &CalDavSync::finished, &loop, [&](int sent) {
                requests = sent;
                loop.quit();
            });
        publisher->publish();
        if (publisher->sync().busy())
            loop.exec();
        QObject::disconnect(done);
        return requests;
    }

    QTemporaryDir dir;
    Connection connection;
    QSettings settings{dir.filePath(QStringLiteral("zelinto.ini")), QSettings::IniFormat};
    FakeClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0))};
    MemorySecretStore secrets;
    CalDavTestServer server{CalDavTestServer::Kind::Radicale};
    std::unique_ptr<CalendarPublisher> publisher;
    int calendars = 0;
    bool filled = false; // the calendar in use holds every series
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

void BM_caldav_full_sync_2000(benchmark::State& state)
{
    Setup& setup = TheSetup();
    int requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup.useNewCalendar();
        state.ResumeTiming();
        requests += setup.publishAndWait();
        setup.filled = true;
    }
    state.counters["requests"] = double(requests) / double(state.iterations());
    state.counters["series"] = kEvents;
}

// changed: one airing moves between two times before each run; otherwise nothing changes.
void RunIncremental(benchmark::State& state, bool changed)
{
    Setup& setup = TheSetup();
    setup.useFilledCalendar();
    int requests = 0;
    bool later = false;
    for (auto _ : state) {
        if (changed) {
            state.PauseTiming();
            later = !later;
            PlainSqlite::Exec(setup.connection.handle(),
                              later ? "update tv set hora = hora + 60 where programa "
                                      "= 'Programa 7'"
                                    : "update tv set hora = hora - 60 where programa "
                                      "= 'Programa 7'");
            state.ResumeTiming();
        }
        requests += setup.publishAndWait();
    }
    state.counters["requests"] = double(requests) / double(state.iterations());
}

void BM_caldav_after_one_edit(benchmark::State& state)
{
    RunIncremental(state, true);
}

void BM_caldav_nothing_changed(benchmark::State& state)
{
    RunIncremental(state, false);
}

} // namespace

BENCHMARK(BM_caldav_full_sync_2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_caldav_after_one_edit)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_caldav_nothing_changed)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("TZ", "America/Sao_Paulo");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
