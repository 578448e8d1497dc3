#pragma once

#include "caldavclient.h"
#include "guidedownload.h"
#include "pageloader.h"
#include "secretstore.h"

#include <QString>

class QSettings;

// The program's page loaders and guide downloads, made by the network module (zelinto-rede.so at
// modulePath), which is loaded the first time one is asked for and stays loaded. When it cannot be loaded,
// a loader's pages come back empty and a download fails at once, both saying why in the log and the
// download's message; the windows then tell the user as for any page or guide that could not be had.
PageLoaderFactory lazyPageLoaderFactory(const QString& modulePath, int timeoutMs);

// Each download with the deadline and size cap the settings give at that moment; settings must outlive the
// factory.
GuideDownloadFactory lazyGuideDownloads(const QString& modulePath, const QSettings& settings);

// The calendar publisher's client: it loads the module on its first request (none is made while no calendar
// is set up). Without the module every request ends as one that reached no server.
CalDavClientFactory lazyCalDavClients(const QString& modulePath);

// The calendar password's store: the desktop's (through libsecret, in the module), looked for the first time
// it is used, or this session's memory when there is none.
std::function<std::unique_ptr<SecretStore>()> lazySecretStores(const QString& modulePath);
