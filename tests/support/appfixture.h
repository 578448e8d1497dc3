#pragma once

#include "appwindows.h"
#include "fakeclock.h"
#include "recordingvoice.h"
#include "scripteddialogs.h"
#include "services.h"
#include "testdatabase.h"

#include <memory>

// The program on a fresh temporary tv.mdb, with the fakes a window test drives it through.
// Window tests derive from it (beside QObject) so these members read as the test's own.
struct AppFixture
{
    std::unique_ptr<TestDatabase> db;
    FakeClock clock;
    RecordingVoice voice;
    ScriptedDialogs dialogs;
    std::unique_ptr<Services> services;
    std::unique_ptr<AppWindows> windows;

    // A new empty database as the working folder and fresh fakes; no windows yet.
    void setUpProgram()
    {
        windows.reset();
        db = std::make_unique<TestDatabase>();
        db->enter();
        voice = RecordingVoice();
        dialogs = ScriptedDialogs();
        services = std::make_unique<Services>(Services{clock, voice, dialogs});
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
