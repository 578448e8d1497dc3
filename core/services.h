#pragma once

class Clock;
class Dialogs;
class Voice;

// The services every window is handed at creation; main() passes the real ones, tests pass fakes.
struct Services
{
    Clock& clock;
    Voice& voice;
    Dialogs& dialogs;
};
