#pragma once

#include <QString>

#include <functional>
#include <memory>

class Clock;
class Connection;
class Dialogs;
class FileChooser;
class GuideDownload;
class LockWait;
class PageLoader;
class QSettings;
class CalDavClient;
class SecretStore;
class Voice;

// The services every window is handed at creation; main() passes the real ones, tests pass fakes. Windows
// reach the clock, the voice, message boxes, file dialogs, settings, the store and the network only through
// here.
struct Services
{
    Clock& clock;
    Voice& voice;
    Dialogs& dialogs;
    FileChooser& files;
    QSettings& settings;
    // The one connection to tv.mdb (ADOConnectiontv), opened by the main window at start-up.
    Connection& connection;
    // Makes the page loader (EmbeddedWB1) of each window that reads the operator's guide; without one the
    // windows read no pages (OfflinePageLoader).
    std::function<std::unique_ptr<PageLoader>()> pageLoaders = {};
    // The guide's base address (scheme and host); empty while the user has not set one.
    std::function<QString()> siteBaseUrl = {};
    // Makes the downloader of XMLTV guides given by address.
    std::function<std::unique_ptr<GuideDownload>()> guideDownloads = {};
    // How a write the user asked for waits while another program holds tv.mdb's lock; null: inside the
    // engine, the window standing still.
    LockWait* lockWait = nullptr;
    // Makes the store of the calendar's password; unset: kept in memory for the session only.
    std::function<std::unique_ptr<SecretStore>()> secretStore = {};
    // Makes the calendar publisher's client; unset: a calendar set up is never reached (each request fails
    // as unreachable).
    std::function<std::unique_ptr<CalDavClient>()> calendarClients = {};
};
