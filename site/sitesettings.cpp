#include "sitesettings.h"

#include "pageloader.h"

#include <QSettings>

QString siteBaseUrl(const QSettings& settings)
{
    const QString fromEnvironment = qEnvironmentVariable("ZELINTO_SITE_URL").trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return settings.value(QStringLiteral("site/base_url")).toString().trimmed();
}

int sitePageTimeoutMs(const QSettings& settings)
{
    bool ok = false;
    const int milliseconds = settings.value(QStringLiteral("site/timeout_ms")).toInt(&ok);
    return ok && milliseconds > 0 ? milliseconds : PageLoader::DefaultTimeoutMs;
}
