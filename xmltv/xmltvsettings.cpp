/*
 * Turns the stored guide settings into values callers can use directly: each getter parses the
 * setting, falls back to the key's default when that fails or the number is too low, and caps the
 * rest.
 */
#include "xmltvsettings.h"

#include "settingskeys.h"

#include <QSettings>

namespace {

constexpr qint64 kLargestMaxDownloadMb = qint64(1) << 20; // keeps the byte count far from overflowing
constexpr int kLongestDownloadTimeoutS = 24 * 3600;       // keeps the milliseconds within an int
constexpr int kLongestRefreshHours = 24 * 366;

} // namespace

qint64 xmltvMaxDownloadBytes(const QSettings& settings)
{
    bool ok = false;
    const qint64 megabytes = SettingKeys::guideMaxDownloadMb.value(settings).toLongLong(&ok);
    if (!ok || megabytes <= 0)
        return SettingKeys::guideMaxDownloadMb.defaultValue.toLongLong() << 20;
    // The cap comes before the shift, so the result is at most 2^20 << 20 = 2^40 bytes.
    return qMin(megabytes, kLargestMaxDownloadMb) << 20;
}

int xmltvDownloadTimeoutMs(const QSettings& settings)
{
    bool ok = false;
    const int seconds = SettingKeys::guideDownloadTimeoutS.value(settings).toInt(&ok);
    if (!ok || seconds <= 0)
        return SettingKeys::guideDownloadTimeoutS.defaultValue.toInt() * 1000;
    return qMin(seconds, kLongestDownloadTimeoutS) * 1000;
}

int xmltvRefreshHours(const QSettings& settings)
{
    bool ok = false;
    const int hours = SettingKeys::guideRefreshHours.value(settings).toInt(&ok);
    // Zero is let through here, unlike in the getters above, since it is a valid choice.
    if (!ok || hours < 0)
        return SettingKeys::guideRefreshHours.defaultValue.toInt();
    return qMin(hours, kLongestRefreshHours);
}

void setXmltvRefreshHours(QSettings& settings, int hours)
{
    // A negative argument is stored as 0 and so turns the refresh off.
    SettingKeys::guideRefreshHours.setValue(settings, qBound(0, hours, kLongestRefreshHours));
}
