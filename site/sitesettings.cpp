/*
 * Reads the site's settings afresh at each call, so a changed value counts from the next call on.
 */
#include "sitesettings.h"

#include "pageloader.h"
#include "settingskeys.h"

#include <QSettings>

QString siteBaseUrl(const QSettings& settings)
{
    const QString fromEnvironment = qEnvironmentVariable("ZELINTO_SITE_URL").trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return SettingKeys::siteBaseUrl.value(settings).toString().trimmed();
}

int sitePageTimeoutMs(const QSettings& settings)
{
    bool ok = false;
    const int milliseconds = SettingKeys::sitePageTimeoutMs.value(settings).toInt(&ok);
    // toInt gives 0 and clears ok for text such as "abc"; zero and negative numbers get the
    // default too.
    return ok && milliseconds > 0 ? milliseconds : SettingKeys::sitePageTimeoutMs.defaultValue.toInt();
}
