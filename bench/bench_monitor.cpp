// One run of the main window's ten-second refresh (both queries, the on-air walk, the grid update) on a real
// window, at several table sizes: with the clock standing still (the same moment again and again), with
// the clock moving on ten seconds per tick as it does in the program, so that programs start and end and
// are announced along the way, with another program writing to the store before each tick, so that every
// tick reads the rows again, and with title rules' airings from the guide beside the weekly events.
// "worst_ms" is the slowest tick of the run after the first (which still reads the pie's rows, as the
// program's first tick does at start-up).

#include "appwindows.h"
#include "benchdata.h"
#include "benchservices.h"
#include "connection.h"
#include "dialogs.h"
#include "fakeclock.h"
#include "filechooser.h"
#include "main_tv.h"
#include "monitor.h"
#include "ruleairings.h"
#include "services.h"
#include "titlerules.h"
#include "trayicon.h"
#include "voice.h"
#include "xmltvguide.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// `count` airings of title rules over the week from `from`, on the bench database's channels: a rule's
// programme every 20 minutes, each half an hour long, so that some are always on the air or about to start.
void StoreRuleAirings(const QString& path, int count, const QDateTime& from)
{
    Connection connection;
    connection.Open(path);
    QVector<ExtraAiring> airings;
    for (int i = 0; i < count; ++i) {
        ExtraAiring airing;
        airing.origin = ExtraAiring::Origin::Guide;
        airing.sourceId = 1 + i % 5;
        airing.start = from.addSecs(qint64(i) * 20 * 60);
        airing.durationSecs = 1800;
        airing.channel = QStringLiteral("Canal %1").arg(i % 100);
        airing.title = QStringLiteral("Série %1").arg(i % 37);
        airing.speech = airing.title;
        airings.append(airing);
    }
    RuleAiringStore(connection).replace(airings);
}

// Another program's connection, which changes a channel's number before each tick: the store's stamp moves.
class OtherWriter
{
public:
    // It waits for a read under way, as the program's own writes do.
    explicit OtherWriter(const QString& path)
    {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~OtherWriter() { sqlite3_close(m_db); }
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;
    void write()
    {
        if (sqlite3_exec(m_db, "update canais set idcanal = idcanal + 1 where rowid = 1", nullptr, nullptr,
                         nullptr) != SQLITE_OK)
            std::abort();
    }

private:
    sqlite3* m_db = nullptr;
};

// A bench database of `events` weekly events on 100 channels in a folder of its own, made the working
// folder while the program lives, and the services the windows are handed, with the clock at `start`.
struct BenchProgram
{
    QTemporaryDir dir;
    QString previousFolder = QDir::currentPath();
    FakeClock clock;
    SilentVoice voice;
    FailingDialogs dialogs;
    NoFileChooser files;
    QSettings settings{dir.filePath(QStringLiteral("zelinto.ini")), QSettings::IniFormat};
    Connection connection;
    Services services{clock, voice, dialogs, files, settings, connection};

    BenchProgram(int events, const QDateTime& start) : clock{start}
    {
        MakeBenchDatabase(databasePath(), events, 100);
        QDir::setCurrent(dir.path());
    }
    ~BenchProgram() { QDir::setCurrent(previousFolder); }
    BenchProgram(const BenchProgram&) = delete;
    BenchProgram& operator=(const BenchProgram&) = delete;

    QString databasePath() const { return dir.filePath(QStringLiteral("tv.mdb")); }
};

// shown: the window is on screen, the ten-second refresh runs and the window repaints what changed;
// otherwise it waits in the tray and each step is the monitor's own wake (a whole tick).
// moving: the clock moves on by a tick's ten seconds before each tick; otherwise it stands at 10:00.
// written: another program writes to the store before each tick.
// ruleAirings: that many title rules' airings besides the weekly events.
void RefreshTick(benchmark::State& state, bool shown, bool moving, bool written = false, int ruleAirings = 0)
{
    const QDateTime start(QDate(2026, 12, 16), QTime(10, 0, 0));
    BenchProgram program(int(state.range(0)), start);
    if (ruleAirings > 0)
        StoreRuleAirings(program.databasePath(), ruleAirings, start.addSecs(-3600));
    FakeClock& clock = program.clock;
    {
        const std::unique_ptr<AppWindows> windows = CreateWindows(program.services);
        Tmain_frm& main = *windows->main_frm;
        if (shown)
            main.show();
        QApplication::processEvents();
        const int announcedBefore = main.systrayicon->balloonCount();
        OtherWriter other(program.databasePath());
        qint64 worstNs = 0;
        bool first = true; // the window's first tick still reads the pie's rows: a start-up's work
        QElapsedTimer timer;
        for (auto _ : state) {
            if (moving)
                clock.advanceSecs(10);
            if (written) {
                state.PauseTiming();
                other.write();
                state.ResumeTiming();
            }
            timer.start();
            if (shown)
                main.timer_atualizaTimer();
            else
                emit main.monitor->due();
            QApplication::processEvents(); // the repaint of what changed, when shown
            if (!std::exchange(first, false))
                worstNs = std::max(worstNs, timer.nsecsElapsed());
        }
        state.counters["rows"] = main.monitor->tvqry.RecordCount();
        state.counters["worst_ms"] = double(worstNs) / 1e6;
        state.counters["announced"] = main.systrayicon->balloonCount() - announcedBefore;
        state.counters["extra"] = double(main.monitor->extraAirings().all().size());
    }
}

void BM_RefreshTick_Shown(benchmark::State& state)
{
    RefreshTick(state, true, false);
}

void BM_RefreshTick_InTray(benchmark::State& state)
{
    RefreshTick(state, false, false);
}

void BM_RefreshTick_Moving_Shown(benchmark::State& state)
{
    RefreshTick(state, true, true);
}

void BM_RefreshTick_Moving_InTray(benchmark::State& state)
{
    RefreshTick(state, false, true);
}

// The weekly events of range(0) and 500 airings of title rules, the clock standing still, in the tray.
void BM_RefreshTick_InTray_RuleAirings(benchmark::State& state)
{
    RefreshTick(state, false, false, false, 500);
}

// The weekly events of range(0) and 500 airings of title rules, the clock moving, in the tray.
void BM_RefreshTick_Moving_InTray_RuleAirings(benchmark::State& state)
{
    RefreshTick(state, false, true, false, 500);
}

// A guide of 2,000 channels with an hour-long programme every hour for a week (336,000 programmes), 100 of
// the channels mapped to registered ones, 10 title rules and 20 one-off reminders: what a refreshed guide
// costs the window's thread when the rules' airings are found in it and the one-offs follow it.
struct BigGuide
{
    XmltvGuide guide;
    QHash<QString, QString> mapping;
    QList<TitleRule> rules;
    QList<OneOffReminder> oneOffs;
    QDateTime now{QDate(2026, 12, 16), QTime(10, 0)};

    BigGuide()
    {
        const QDateTime first = now.date().startOfDay().toUTC();
        guide.programmes.reserve(2000 * 7 * 24);
        for (int channel = 0; channel < 2000; ++channel) {
            const QString id = QStringLiteral("c%1.br").arg(channel);
            guide.channels.append({id, {QStringLiteral("Canal %1").arg(channel)}});
            if (channel < 100)
                mapping.insert(id, QStringLiteral("Canal %1").arg(channel));
            for (int hour = 0; hour < 7 * 24; ++hour) {
                XmltvProgramme programme;
                programme.channel = id;
                programme.title =
                    QStringLiteral("Série %1: Episódio %2").arg((channel + hour) % 300).arg(hour);
                programme.start = first.addSecs(qint64(hour) * 3600);
                programme.stop = programme.start.addSecs(3600);
                guide.programmes.append(programme);
            }
        }
        for (int i = 0; i < 10; ++i)
            rules.append({i + 1, QStringLiteral("Série %1").arg(i * 7), i % 2 == 0,
                          i % 3 == 0 ? QStringLiteral("Canal %1").arg(i) : QString(), false, QString()});
        for (int i = 0; i < 20; ++i)
            oneOffs.append({i + 1, now.addSecs(qint64(i + 2) * 3600), 3600, QStringLiteral("Canal %1").arg(i),
                            QStringLiteral("Filme %1").arg(i), QString(),
                            i % 2 == 0 ? QStringLiteral("c%1.br").arg(i) : QString()});
    }
};

void BM_GuideRead_RuleAiringsAndOneOffs(benchmark::State& state)
{
    const BigGuide big;
    for (auto _ : state) {
        const QVector<ExtraAiring> airings = RuleAiringsInGuide(big.guide, big.mapping, big.rules, big.now);
        const OneOffFollowUp followUp = FollowOneOffs(big.guide, big.mapping, big.oneOffs, big.now);
        state.counters["airings"] = double(airings.size());
        state.counters["vanished"] = double(followUp.vanished.size());
    }
}

void BM_RefreshTick_Written_Shown(benchmark::State& state)
{
    RefreshTick(state, true, false, true);
}

// The pie's one-second step on a shown window at 15:20 on a Monday, when many of range(0) events are on the
// air: the next program's share and name, and the repaint of what changed (the gauge and its label), the
// clock moving on a second per step and the ten-second refresh every tenth.
void BM_PieStep_Shown(benchmark::State& state)
{
    BenchProgram program(int(state.range(0)), QDateTime(QDate(2026, 12, 21), QTime(15, 20, 0)));
    FakeClock& clock = program.clock;
    {
        const std::unique_ptr<AppWindows> windows = CreateWindows(program.services);
        Tmain_frm& main = *windows->main_frm;
        main.show();
        // On a real X server the window paints only once it is exposed.
        QElapsedTimer exposing;
        exposing.start();
        while (!(main.windowHandle() && main.windowHandle()->isExposed()) && exposing.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        QApplication::processEvents();
        int step = 0;
        for (auto _ : state) {
            clock.advanceSecs(1);
            if (++step % 10 == 0)
                main.timer_atualizaTimer();
            main.timer_pieTimer();
            QApplication::processEvents(); // the repaint
        }
        state.counters["on_air"] = double(main.monitor->onAir().size());
    }
}

} // namespace

BENCHMARK(BM_GuideRead_RuleAiringsAndOneOffs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshTick_Shown)->Arg(20)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshTick_InTray)->Arg(20)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshTick_Moving_Shown)->Arg(20)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshTick_Moving_InTray)->Arg(20)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshTick_InTray_RuleAirings)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshTick_Moving_InTray_RuleAirings)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PieStep_Shown)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshTick_Written_Shown)->Arg(20)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
