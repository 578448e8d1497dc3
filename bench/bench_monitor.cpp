// One run of the main window's ten-second refresh (both queries, the on-air walk, the grid update) on a real
// window, at several table sizes.

#include "appwindows.h"
#include "benchdata.h"
#include "clock.h"
#include "dialogs.h"
#include "filechooser.h"
#include "main_tv.h"
#include "services.h"
#include "voice.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

class FixedClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)); }
};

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

// shown: the window is on screen and repaints what changed; otherwise it waits in the tray.
void RefreshTick(benchmark::State& state, bool shown)
{
    QTemporaryDir dir;
    MakeBenchDatabase(dir.filePath(QStringLiteral("tv.mdb")), int(state.range(0)), 100);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());

    FixedClock clock;
    SilentVoice voice;
    FailingDialogs dialogs;
    NoFileChooser files;
    QSettings settings(dir.filePath(QStringLiteral("zelinto.ini")), QSettings::IniFormat);
    Services services{clock, voice, dialogs, files, settings};
    {
        const std::unique_ptr<AppWindows> windows = CreateWindows(services);
        Tmain_frm& main = *windows->main_frm;
        if (shown)
            main.show();
        QApplication::processEvents();
        for (auto _ : state) {
            main.timer_atualizaTimer();
            QApplication::processEvents(); // the repaint of what changed, when shown
        }
        state.counters["rows"] = main.tvqry.RecordCount();
    }
    QDir::setCurrent(previous);
}

void BM_RefreshTick_Shown(benchmark::State& state)
{
    RefreshTick(state, true);
}

void BM_RefreshTick_InTray(benchmark::State& state)
{
    RefreshTick(state, false);
}

} // namespace

BENCHMARK(BM_RefreshTick_Shown)->Arg(20)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshTick_InTray)->Arg(20)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
