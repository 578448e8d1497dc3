#pragma once

#include "appwindows.h"
#include "fakeclock.h"
#include "guidedownload.h"
#include "pageloader.h"
#include "recordingvoice.h"
#include "scripteddialogs.h"
#include "scriptedfilechooser.h"
#include "services.h"
#include "testdatabase.h"
#include "testsettings.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <functional>
#include <memory>

// The program on a fresh temporary tv.mdb, with the fakes a window test drives it through.
// Window tests derive from it (beside QObject) so these members read as the test's own.
struct AppFixture
{
    std::unique_ptr<TestDatabase> db;
    FakeClock clock;
    RecordingVoice voice;
    ScriptedDialogs dialogs;
    ScriptedFileChooser files;
    TestSettings settings;
    // What the windows reach the network with; tests that serve pages set these before setUpProgram.
    std::function<std::unique_ptr<PageLoader>()> pageLoaders = {};
    std::function<QString()> siteBaseUrl = {};
    std::unique_ptr<Services> services;
    std::unique_ptr<AppWindows> windows;

    // A new empty database as the working folder, empty settings and fresh fakes; no windows yet.
    void setUpProgram()
    {
        windows.reset();
        db = std::make_unique<TestDatabase>();
        db->enter();
        voice = RecordingVoice();
        dialogs = ScriptedDialogs();
        files = ScriptedFileChooser();
        settings.settings().clear();
        services = std::make_unique<Services>(Services{clock, voice, dialogs, files, settings, pageLoaders,
                                                       siteBaseUrl, networkGuideDownloads(settings)});
    }

    // The windows, created as at start-up; false when the program did not start.
    bool startProgram()
    {
        windows = CreateWindows(*services);
        return windows != nullptr;
    }

    void tearDownProgram()
    {
        windows.reset();
        db.reset();
    }
};

// The texts of one column of a grid's model, top to bottom.
inline QStringList gridColumn(const QAbstractItemModel& model, int column)
{
    QStringList values;
    for (int r = 0; r < model.rowCount(); ++r)
        values.append(model.index(r, column).data().toString());
    return values;
}
