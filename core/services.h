#pragma once

#include <QString>

#include <functional>
#include <memory>

class Clock;
class Dialogs;
class PageLoader;
class Voice;

// The services every window is handed at creation; main() passes the real ones, tests pass fakes.
struct Services
{
    Clock& clock;
    Voice& voice;
    Dialogs& dialogs;
    // Makes the page loader (EmbeddedWB1) of each window that reads the operator's guide.
    std::function<std::unique_ptr<PageLoader>()> pageLoaders = {};
    // The guide's base address (scheme and host); empty while the user has not set one.
    std::function<QString()> siteBaseUrl = {};
};
