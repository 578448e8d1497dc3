// Program entry: read the command line, initialise Qt, create the windows once in start-up order, run the
// message loop.

#include "appwindows.h"
#include "clock.h"
#include "connection.h"
#include "errordisplay.h"
#include "lazynetwork.h"
#include "lockwaitdialog.h"
#include "main_tv.h"
#include "processvoice.h"
#include "qtdialogs.h"
#include "qtfilechooser.h"
#include "services.h"
#include "singleinstance.h"
#include "sitesettings.h"
#include "soundoutput.h"
#include "startoptions.h"
#include "startupreport.h"
#include "trayicon.h"
#include "traystart.h"
#include "x11painting.h"
#include "xmltvloader.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

    PaintWithoutSharedMemory x11Painting;
    QApplication app(argc, argv);
    x11Painting.release();
    WidenXSendBuffer();
    QApplication::setApplicationName(QStringLiteral("Zelinto"));
    QApplication::setOrganizationName(QStringLiteral("Zelinto"));
    QApplication::setApplicationVersion(QStringLiteral(ZELINTO_VERSION));
    // Windows are hidden, never closed for good; only "Sair" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's raster painter hands a large fill (the grid's header and scroll bar lines, in the Fusion style) to
    // threads of the global pool, which would end after 30 s idle and be started again by the next repaint
    // of the grid. Kept parked instead, they cost nothing between repaints. Our fills are small and the
    // painter waits for them: one thread does them as well as one per processor, without waking eight
    // threads at every repaint of the grid and keeping a stack and a heap for each.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    QThreadPool::globalInstance()->setMaxThreadCount(1);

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
    LockWaitDialog lockWait;
    const QString voiceName = ConfiguredVoiceName(settings);
    // The voice speaks from a helper beside the program, started now so that it readies while the windows are
    // made, and let go after a few minutes of silence.
    ProcessVoice voice(QCoreApplication::applicationDirPath() + QStringLiteral("/zelinto-voz"), {voiceName});
    voice.start();

    // Downloads go through the network module, loaded on the first one.
    const QString networkModule = QCoreApplication::applicationDirPath() + QStringLiteral("/zelinto-rede.so");

    int status = 1;
    {
        Services services{clock,
                          voice,
                          dialogs,
                          files,
                          settings,
                          store,
                          lazyPageLoaderFactory(networkModule, sitePageTimeoutMs(settings)),
                          [&settings] { return siteBaseUrl(settings); },
                          lazyGuideDownloads(networkModule, settings),
                          &lockWait,
                          lazySecretStores(networkModule),
                          lazyCalDavClients(networkModule)};
        const std::unique_ptr<AppWindows> windows = CreateWindows(services, WindowCreation::OnFirstUse);
        if (!windows)
            return 1;
        try {
            voice.waitUntilReady();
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
#if defined(__GLIBC__)
        // What start-up allocated and freed (the schedule's first reads, the forms, the guide's first check)
        // stays with the allocator; the program then idles for days, so hand it back once.
        QTimer::singleShot(60000, [] { malloc_trim(0); });
#endif
        status = QApplication::exec();
        // A start from here on waits for the lock instead of handing its request to a program that is ending.
        instance.stopAnswering();
    } // the windows go here, writing what they keep

    // The voice's helper is ended at once with the program: what it had still to say is dropped.
    // A guide read left running (a hostile or stalled file) may still be inside the libraries whose globals
    // the normal exit tears down; everything of ours is written and closed by now, so the process ends here.
    if (XmltvLoader::readsRunning() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
