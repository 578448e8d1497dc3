#pragma once

#include "appwindows.h"
#include "connection.h"
#include "fakeclock.h"
#include "main_tv.h"
#include "networkcaldavclient.h"
#include "networkguidedownload.h"
#include "networkpageloader.h"
#include "recordingvoice.h"
#include "scripteddialogs.h"
#include "scriptedfilechooser.h"
#include "services.h"
#include "testdatabase.h"
#include "testsettings.h"

#include <QAbstractItemModel>
#include <QAnyStringView>
#include <QDate>
#include <QStringList>
#include <QTime>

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
    Connection connection; // opened by the main window, as at start-up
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
        services = std::make_unique<Services>(Services{clock, voice, dialogs, files, settings, connection,
                                                       pageLoaders ? pageLoaders : networkPageLoaderFactory(),
                                                       siteBaseUrl, networkGuideDownloads(settings)});
        services->calendarClients = [] { return std::make_unique<NetworkCalDavClient>(); };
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
        connection.Close();
        db.reset();
    }

    // A "HH:mm:ss" text as a time of day, and as the seconds table tv keeps in hora and duracao.
    static QTime timeOfDay(QAnyStringView hhmmss)
    {
        return QTime::fromString(hhmmss.toString(), QStringLiteral("HH:mm:ss"));
    }
    static qint64 secondsOf(QAnyStringView hhmmss) { return timeOfDay(hhmmss).msecsSinceStartOfDay() / 1000; }

    // One weekly airing in table tv; weekday 1 is Sunday. The weekday's name shown in the grids is left as
    // "x": tests that read it store rows of their own.
    void addAiring(QAnyStringView programa, QAnyStringView canal, int weekday, QAnyStringView start,
                   QAnyStringView duration, QAnyStringView modofalar = {})
    {
        const auto literal = [](QAnyStringView text) {
            return text.toString().replace(u'\'', QStringLiteral("''"));
        };
        db->exec(QStringLiteral(
                     "insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) "
                     "values ('%1', '%2', '%3', %4, %5, 'x', %6)")
                     .arg(literal(programa), literal(modofalar), literal(canal))
                     .arg(secondsOf(start))
                     .arg(weekday)
                     .arg(secondsOf(duration)));
    }

    // Starts the program at the given moment as main() does, after the windows of any earlier start are
    // gone; false when it did not start.
    [[nodiscard]] bool restartAt(const QDate& date, QAnyStringView time)
    {
        windows.reset();
        clock.set(date, timeOfDay(time));
        return startProgram();
    }

    // The main window's 10 s refresh at the given moment, or at a time of the clock's current day.
    void tickAt(const QDate& date, QAnyStringView time)
    {
        clock.set(date, timeOfDay(time));
        windows->main_frm->timer_atualizaTimer();
    }
    void tickAt(QAnyStringView time) { tickAt(clock.now().date(), time); }
};

// The texts of one column of a grid's model, top to bottom.
inline QStringList gridColumn(const QAbstractItemModel& model, int column)
{
    QStringList values;
    for (int r = 0; r < model.rowCount(); ++r)
        values.append(model.index(r, column).data().toString());
    return values;
}
