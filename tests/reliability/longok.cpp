// Starts the program's windows on the tv.mdb of the current folder and presses the editor's OK on a long
// queue of inserts, reporting on standard output as the engine writes rows:
//   longok COUNT [PAUSE_AT]
// prints "rows N" every 50 rows and "committed" when the OK is done. With PAUSE_AT it stops after that many
// rows, inside the OK's transaction, prints "paused" and waits for its standard input to close.
// The engine's page cache is kept tiny so that a long OK spills changed pages into the file before commit.
#include "appwindows.h"
#include "connection.h"
#include "editpgm.h"
#include "fakeclock.h"
#include "main_tv.h"
#include "recordingvoice.h"
#include "schedulewriter.h"
#include "scripteddialogs.h"
#include "scriptedfilechooser.h"
#include "services.h"
#include "testsettings.h"
#include "ui_editpgm.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include <sqlite3.h>

namespace {

struct Progress
{
    long rows = 0;
    long pauseAt = -1;
};

void OnRowWritten(void* context, int, const char*, const char*, sqlite3_int64)
{
    auto& progress = *static_cast<Progress*>(context);
    ++progress.rows;
    if (progress.rows % 50 == 0)
        std::printf("rows %ld\n", progress.rows);
    if (progress.rows == progress.pauseAt) {
        std::puts("paused");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: longok COUNT [PAUSE_AT]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long count = std::atol(argv[1]);
    Progress progress;
    if (argc > 2)
        progress.pauseAt = std::atol(argv[2]);

    FakeClock clock;
    RecordingVoice voice;
    ScriptedDialogs dialogs;
    ScriptedFileChooser files;
    TestSettings settings;
    Connection connection;
    Services services{clock, voice, dialogs, files, settings, connection};
    const std::unique_ptr<AppWindows> windows = CreateWindows(services);
    if (!windows) {
        std::fprintf(stderr, "longok: the program did not start\n");
        return 1;
    }
    sqlite3* db = windows->main_frm->ADOConnectiontv.handle();
    sqlite3_exec(db, "pragma cache_size = 8", nullptr, nullptr, nullptr);
    sqlite3_update_hook(db, &OnRowWritten, &progress);

    Tfrm_editpgm& editor = *windows->frm_editpgm;
    const QString filler(200, u'x'); // long rows fill pages quickly
    for (long i = 0; i < count; ++i) {
        windows->writer->add(
            QStringLiteral("insert into tv (programa,canal,hora,diasemana,diasemanastr,duracao) values "
                           "('Maratona %1 %2','Globo',#20:30:00#,'3','terça',#00:30:00#)")
                .arg(i)
                .arg(filler));
    }
    editor.GravarClick();
    for (const ScriptedDialogs::Shown& shown : dialogs.shown)
        std::fprintf(stderr, "longok: %s\n", shown.text.toUtf8().constData());
    if (!dialogs.shown.isEmpty() || !windows->writer->isEmpty())
        return 1;
    std::puts("committed");
    std::fflush(stdout);
    return 0;
}
