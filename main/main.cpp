// Program entry: read the command line, initialise Qt, create the windows once in start-up order, run the
// message loop.

#include "appwindows.h"
#include "clock.h"
#include "connection.h"
#include "errordisplay.h"
#include "espeakvoice.h"
#include "guidedownload.h"
#include "main_tv.h"
#include "pageloader.h"
#include "qtdialogs.h"
#include "qtfilechooser.h"
#include "secretstore.h"
#include "services.h"
#include "singleinstance.h"
#include "sitesettings.h"
#include "soundoutput.h"
#include "startingvoice.h"
#include "startoptions.h"
#include "startupreport.h"
#include "trayicon.h"
#include "traystart.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTextStream>
#include <QTranslator>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Before anything else: asking for help or the version, a mistyped option or a start without a desktop
    // opens nothing and creates nothing (no settings, no lock, no socket).
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const StartOptions options = ReadStartOptions(arguments);
    switch (options.action) {
    case StartOptions::Action::ShowHelp:
    case StartOptions::Action::ShowVersion:
        QTextStream(stdout) << options.text;
        return 0;
    case StartOptions::Action::Refuse:
        QTextStream(stderr) << options.text;
        return 2;
    case StartOptions::Action::Run:
        break;
    }
    const QString noSession = MissingGraphicalSession(options);
    if (!noSession.isEmpty()) {
        QTextStream(stderr) << QStringLiteral("zelinto: ") << noSession << '\n';
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelinto"));
    QApplication::setOrganizationName(QStringLiteral("Zelinto"));
    QApplication::setApplicationVersion(QStringLiteral(ZELINTO_VERSION));
    // Windows are hidden, never closed for good; only "Sair" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // Standard dialog buttons in Portuguese.
    QTranslator qtTranslation;
    if (qtTranslation.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);

    // A second start in the same data folder shows the running program's window and ends.
    SingleInstance instance(QDir::currentPath());
    if (!instance.becomePrimary()) {
        if (instance.handedOver())
            return 0;
        QTextStream(stderr) << QStringLiteral(
            "zelinto: outro Zelinto está aberto nesta pasta de dados, mas não respondeu.\n");
        return 1;
    }

    QSettings settings;
    Connection store;
    QtDialogs dialogs;
    QtFileChooser files;
    SystemClock clock;
    const QString voiceName = ConfiguredVoiceName(settings);
    StartingVoice voice([voiceName] { return std::make_unique<EspeakVoice>(voiceName); });

    int status = 1;
    {
        Services services{clock,
                          voice,
                          dialogs,
                          files,
                          settings,
                          store,
                          networkPageLoaderFactory(sitePageTimeoutMs(settings)),
                          [&settings] { return siteBaseUrl(settings); },
                          networkGuideDownloads(settings),
                          [] { return DesktopSecretStore(); }};
        const std::unique_ptr<AppWindows> windows = CreateWindows(services, WindowCreation::OnFirstUse);
        if (!windows)
            return 1;
        try {
            voice.wait();
        } catch (const Error& e) {
            // Without a voice the program does not start.
            ShowError(dialogs, e.message());
            return 1;
        }
        Tmain_frm& main_frm = *windows->main_frm;
        QObject::connect(&main_frm, &Tmain_frm::ended, &app, &QCoreApplication::quit);
        QObject::connect(&instance, &SingleInstance::showRequested, &main_frm, &Tmain_frm::teste1Click);
        // An empty reason (speech can be heard) lets a later cause be told again.
        main_frm.reportSpeechUnavailable(MissingSoundOutputReason());
        InstallStartupReport(main_frm);
        TrayStart trayStart(main_frm, [&main_frm] { return main_frm.systrayicon->iconShown(); });
        if (options.inTray)
            trayStart.start();
        else
            main_frm.show();
        status = QApplication::exec();
        // A start from here on waits for the lock instead of handing its request to a program that is ending.
        instance.stopAnswering();
    } // the windows go here, writing what they keep

    // Stopping the speech engine could keep the process for seconds after "Sair"; the exit ends it at once.
    EspeakVoice::LeaveToProcessEnd(voice.take());
    return status;
}
