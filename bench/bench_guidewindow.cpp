// The guide window: opening it on the 50 MB guide's kept copy until its first rows show (wall time, the
// window thread's CPU time, and the longest the window thread went without turning its event loop), and a
// title search as the user types it over 2,000 channels of seven days.

#include "appwindows.h"
#include "benchdata.h"
#include "benchguide.h"
#include "benchservices.h"
#include "connection.h"
#include "dialogs.h"
#include "fakeclock.h"
#include "filechooser.h"
#include "guideairingsmodel.h"
#include "guidebrowser.h"
#include "guidewindow.h"
#include "keptguide.h"
#include "services.h"
#include "voice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

namespace {

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void BM_open_on_kept_50MB_guide(benchmark::State& state)
{
    QTemporaryDir dir;
    MakeBenchDatabase(dir.filePath(QStringLiteral("tv.mdb")), 2000, kBenchGuideChannels);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    if (!QFile::copy(BenchGuide().gzip, KeptGuidePath(dir.path())))
        qFatal("cannot copy the guide");

    FakeClock clock{QDateTime(QDate(2026, 12, 5), QTime(20, 0, 0))};
    SilentVoice voice;
    FailingDialogs dialogs;
    NoFileChooser files;
    QSettings settings(dir.filePath(QStringLiteral("zelinto.ini")), QSettings::IniFormat);
    KeptGuide kept;
    kept.source = BenchGuide().plain;
    kept.keptAt = clock.now();
    kept.write(settings);
    Connection connection;
    Services services{clock, voice, dialogs, files, settings, connection};
    {
        const std::unique_ptr<AppWindows> windows = CreateWindows(services);
        GuideWindow& window = *windows->guideWindow;
        double cpuMs = 0;
        double stallMs = 0;
        int rows = 0;
        for (auto _ : state) {
            QEventLoop loop;
            QObject::connect(&window, &GuideWindow::guideShown, &loop, &QEventLoop::quit);
            // A beat every 5 ms: the longest gap between two is how long the window could not answer.
            QElapsedTimer sinceBeat;
            double longest = 0;
            QTimer beat;
            beat.setInterval(5);
            QObject::connect(&beat, &QTimer::timeout, [&] {
                longest = std::max(longest, double(sinceBeat.nsecsElapsed()) / 1e6);
                sinceBeat.restart();
            });
            const double cpuBefore = ThreadCpuMs();
            sinceBeat.start();
            beat.start();
            window.show();
            loop.exec();
            QApplication::processEvents(); // the first rows are drawn
            longest = std::max(longest, double(sinceBeat.nsecsElapsed()) / 1e6);
            cpuMs += ThreadCpuMs() - cpuBefore;
            stallMs = std::max(stallMs, longest);
            rows = window.airings().rowCount();
            state.PauseTiming();
            window.hide(); // lets the guide go: the next opening reads it again
            QApplication::processEvents();
            state.ResumeTiming();
        }
        state.counters["window_thread_cpu_ms"] = cpuMs / double(state.iterations());
        state.counters["longest_stall_ms"] = stallMs;
        state.counters["first_rows"] = rows;
    }
    QDir::setCurrent(previous);
}

// 2,000 channels, each with a programme every half hour for seven days, their titles drawn from a few
// thousand (accented ones among them); every channel registered.
struct LargeGuide
{
    XmltvGuide guide;
    QList<NumberedChannel> registered;
};

const LargeGuide& TwoThousandChannels()
{
    static const LargeGuide large = [] {
        LargeGuide g;
        const QStringList first = {u"Jornal"_qs,       u"Novela"_qs,   u"Sessão"_qs,  u"Cinema"_qs,
                                   u"Esporte"_qs,      u"Futebol"_qs,  u"Desenho"_qs, u"Série"_qs,
                                   u"Documentário"_qs, u"Notícias"_qs, u"Música"_qs,  u"Culinária"_qs};
        const QStringList second = {u"da Manhã"_qs,  u"da Tarde"_qs, u"da Noite"_qs,   u"Especial"_qs,
                                    u"de Cinema"_qs, u"Ao Vivo"_qs,  u"em Família"_qs, u"Nacional"_qs};
        QStringList titles;
        for (int n = 0; n < 40; ++n)
            for (const QString& a : first)
                for (const QString& b : second)
                    titles << QStringLiteral("%1 %2 %3").arg(a, b).arg(n);
        const QDateTime from(QDate(2026, 12, 14), QTime(0, 0), QTimeZone(-3 * 3600));
        for (int c = 0; c < 2000; ++c) {
            const QString id = QStringLiteral("canal%1.br").arg(c);
            g.guide.channels.append({id, {QStringLiteral("Canal %1").arg(c)}});
            g.registered.append({QStringLiteral("Canal %1").arg(c), c + 1});
        }
        g.guide.programmes.reserve(2000 * 7 * 48);
        for (int slot = 0; slot < 7 * 48; ++slot) {
            const QDateTime start = from.addSecs(qint64(slot) * 1800);
            const QDateTime stop = start.addSecs(1800);
            for (int c = 0; c < 2000; ++c) {
                XmltvProgramme p;
                p.channel = g.guide.channels[c].id;
                p.channelIndex = c;
                // A title of its own per programme, as the reader makes them.
                p.title = QString(titles[(slot * 7 + c * 13) % titles.size()].constData());
                p.start = start;
                p.stop = stop;
                g.guide.programmes.append(p);
            }
        }
        return g;
    }();
    return large;
}

void BM_index_2000_channels_7_days(benchmark::State& state)
{
    const LargeGuide& large = TwoThousandChannels();
    for (auto _ : state) {
        GuideBrowser browser(large.guide, {}, large.registered, QTimeZone::systemTimeZone());
        benchmark::DoNotOptimize(browser.mappedChannels());
    }
    state.counters["programmes"] = double(large.guide.programmes.size());
}

// One keystroke: the search for what has been typed so far, and the model the list shows it through.
void BM_search_keystroke_2000_channels_7_days(benchmark::State& state)
{
    const LargeGuide& large = TwoThousandChannels();
    const auto browser = std::make_shared<const GuideBrowser>(large.guide, QHash<QString, QString>(),
                                                              large.registered, QTimeZone::systemTimeZone());
    const QString typed = QStringLiteral("sessao de cinema 7").left(int(state.range(0)));
    const qint64 now = QDateTime(QDate(2026, 12, 14), QTime(20, 0), QTimeZone(-3 * 3600)).toMSecsSinceEpoch();
    GuideAiringsModel model;
    qsizetype found = 0;
    for (auto _ : state) {
        GuideSearchResult result = browser->search(typed, now, false, GuideWindow::kSearchLimit);
        found = result.total;
        model.setAirings(browser, std::move(result.airings));
    }
    state.counters["found"] = double(found);
}

} // namespace

BENCHMARK(BM_open_on_kept_50MB_guide)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_index_2000_channels_7_days)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_search_keystroke_2000_channels_7_days)
    ->Arg(1)
    ->Arg(3)
    ->Arg(8)
    ->Arg(18)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
