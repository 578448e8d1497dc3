// The entry points of zelinto-rede.so, which the program loads on its first download (see lazynetwork.h).
// Plain C names, so the program can look them up; each makes one object the caller owns.

#include "desktopsecretstore.h"
#include "networkcaldavclient.h"
#include "networkguidedownload.h"
#include "networkpageloader.h"

extern "C" Q_DECL_EXPORT PageLoader* zelintoNewPageLoader(int timeoutMs)
{
    auto* loader = new NetworkPageLoader;
    loader->setTimeoutMs(timeoutMs);
    return loader;
}

extern "C" Q_DECL_EXPORT GuideDownload* zelintoNewGuideDownload(int timeoutMs, qint64 maxBytes)
{
    auto* download = new NetworkGuideDownload;
    download->setTimeoutMs(timeoutMs);
    download->setMaxBytes(maxBytes);
    return download;
}

extern "C" Q_DECL_EXPORT CalDavClient* zelintoNewCalDavClient()
{
    return new NetworkCalDavClient;
}

// Null when the session has no secret store that answers.
extern "C" Q_DECL_EXPORT SecretStore* zelintoNewDesktopSecretStore()
{
    return DesktopSecretStore().release();
}
