#include "xmltvsettings.h"

#include <QSettings>

namespace {

constexpr qint64 kDefaultMaxDownloadMb = 200;
constexpr qint64 kLargestMaxDownloadMb = qint64(1) << 20; // keeps the byte count far from overflowing
constexpr int kDefaultDownloadTimeoutS = 60;
constexpr int kLongestDownloadTimeoutS = 24 * 3600; // keeps the milliseconds within an int

} // namespace

qint64 xmltvMaxDownloadBytes(const QSettings& settings)
{
    bool ok = false;
    const qint64 megabytes = settings.value(QStringLiteral("xmltv/max_download_mb")).toLongLong(&ok);
    if (!ok || megabytes <= 0)
        return kDefaultMaxDownloadMb << 20;
    return qMin(megabytes, kLargestMaxDownloadMb) << 20;
}

int xmltvDownloadTimeoutMs(const QSettings& settings)
{
    bool ok = false;
    const int seconds = settings.value(QStringLiteral("xmltv/download_timeout_s")).toInt(&ok);
    if (!ok || seconds <= 0)
        return kDefaultDownloadTimeoutS * 1000;
    return qMin(seconds, kLongestDownloadTimeoutS) * 1000;
}
