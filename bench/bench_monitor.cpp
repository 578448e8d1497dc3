// One run of the main window's ten-second refresh (both queries, the on-air walk, the grid update) on a real
// window, at several table sizes: with the clock standing still (the same moment again and again), with
// the clock moving on ten seconds per tick as it does in the program, so that programs start and end and
// are announced along the way, and with another program writing to the store before each tick, so that
// every tick reads the rows again. "worst_ms" is the slowest tick of the run after the first (which still
// reads the pie's rows, as the program's first tick does at start-up).

#include "appwindows.h"
#include "benchdata.h"
#include "connection.h"
#include "dialogs.h"
#include "fakeclock.h"
#include "filechooser.h"
#include "main_tv.h"
#include "monitor.h"
#include "services.h"
#include "trayicon.h"
#include "voice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

class SilentVoice final : public Voice
{
public:
    int Speak(const QString&, int) override { return 0; }
};

// A message box in a benchmark means something failed: say so and stop the run.
class FailingDialogs final : public Dialogs
{
public:
    void message(const QString& text, const QString&, Icon) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        std::abort();
    }
    bool confirm(const QString& text, const QString& caption, Icon icon) override
    {
        message(text, caption, icon);
        return false;
    }
    std::optional<QString> inputBox(const QString&, const QString& prompt, const QString&) override
    {
        message(prompt, QString(), Icon::None);
        return std::nullopt;
    }
};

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

// shown: the window is on screen and repaints what changed; otherwise it waits in the tray.
// moving: the clock moves on by a tick's ten seconds before each tick; otherwise it stands at 10:00.
// written: another program writes to the store before each tick.
void RefreshTick(benchmark::State& state, bool shown, bool moving, bool written = false)
{
    QTemporaryDir dir;
    MakeBenchDatabase(dir.filePath(QStringLiteral("tv.mdb")), int(state.range(0)), 100);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());

    FakeClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0))};
    SilentVoice voice;
    FailingDialogs dialogs;
    NoFileChooser files;
    QSettings settings(dir.filePath(QStringLiteral("zelinto.ini")), QSettings::IniFormat);
    Connection connection;
    Services services{clock, voice, dialogs, files, settings, connection};
    {
        const std::unique_ptr<AppWindows> windows = CreateWindows(services);
        Tmain_frm& main = *windows->main_frm;
        if (shown)
            main.show();
        QApplication::processEvents();
        const int announcedBefore = main.systrayicon->balloonCount();
        OtherWriter other(dir.filePath(QStringLiteral("tv.mdb")));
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
            main.timer_atualizaTimer();
            QApplication::processEvents(); // the repaint of what changed, when shown
            if (!std::exchange(first, false))
                worstNs = std::max(worstNs, timer.nsecsElapsed());
        }
        state.counters["rows"] = main.monitor->tvqry.RecordCount();
        state.counters["worst_ms"] = double(worstNs) / 1e6;
        state.counters["announced"] = main.systrayicon->balloonCount() - announcedBefore;
    }
    QDir::setCurrent(previous);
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

void BM_RefreshTick_Written_Shown(benchmark::State& state)
{
    RefreshTick(state, true, false, true);
}

} // namespace

BENCHMARK(BM_RefreshTick_Shown)->Arg(20)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshTick_InTray)->Arg(20)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshTick_Moving_Shown)->Arg(20)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshTick_Moving_InTray)->Arg(20)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);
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
