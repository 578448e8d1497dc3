#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the command line asks of a start. It is read before anything else happens, so that asking for help or
// the version, or a mistyped option, opens nothing and creates nothing.
struct StartOptions
{
    enum class Action {
        Run,
        ShowHelp,    // text: the help, for standard output
        ShowVersion, // text: the version line, for standard output
        Refuse,      // text: what is wrong, for standard error; the program ends with a failure
    };

    Action action = Action::Run;
    bool inTray = false;        // --bandeja or --minimized: start behind the tray icon, as at login
    bool displayChosen = false; // Qt's -platform or -display: the display is named on the command line
    QString text;
};

// arguments as the program got them, its own name first. Qt's -platform, -display, -style and -session are
// let through for QApplication, which takes them out itself.
StartOptions ReadStartOptions(const QStringList& arguments);

// Empty where Qt can find a display: DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM is set, or the command line
// names one. Otherwise, in Portuguese, that no graphical session was found; Qt itself would end the program
// with an abort and a message in English.
QString
MissingGraphicalSession(const StartOptions& options,
                        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
