// Program entry: initialise Qt, create the windows once in start-up order, run the message loop.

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
#include "services.h"
#include "singleinstance.h"
#include "sitesettings.h"
#include "soundoutput.h"
#include "startingvoice.h"
#include "startupreport.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelinto"));
    QApplication::setOrganizationName(QStringLiteral("Zelinto"));
    // Windows are hidden, never closed for good; only "Sair" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // Standard dialog buttons in Portuguese.
    QTranslator qtTranslation;
    if (qtTranslation.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);

    // A second start in the same data folder shows the running program's window and ends.
    SingleInstance instance(QDir::currentPath());
    if (!instance.becomePrimary())
        return 0;

    QSettings settings;
    Connection store;
    QtDialogs dialogs;
    QtFileChooser files;
    SystemClock clock;
    const QString voiceName = ConfiguredVoiceName(settings);
    StartingVoice voice([voiceName] { return std::make_unique<EspeakVoice>(voiceName); });

    Services services{clock,
                      voice,
                      dialogs,
                      files,
                      settings,
                      store,
                      networkPageLoaderFactory(sitePageTimeoutMs(settings)),
                      [&settings] { return siteBaseUrl(settings); },
                      networkGuideDownloads(settings)};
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
    QObject::connect(windows->main_frm.get(), &Tmain_frm::ended, &app, &QCoreApplication::quit);
    QObject::connect(&instance, &SingleInstance::showRequested, windows->main_frm.get(),
                     &Tmain_frm::teste1Click);
    // An empty reason (speech can be heard) lets a later cause be told again.
    windows->main_frm->reportSpeechUnavailable(MissingSoundOutputReason());
    InstallStartupReport(*windows->main_frm);
    windows->main_frm->show();
    return QApplication::exec();
}
