#include "xmltvsettings.h"

#include <QSettings>

namespace {

constexpr qint64 kDefaultMaxDownloadMb = 200;
constexpr qint64 kLargestMaxDownloadMb = qint64(1) << 20; // keeps the byte count far from overflowing
constexpr int kDefaultDownloadTimeoutS = 60;
constexpr int kLongestDownloadTimeoutS = 24 * 3600; // keeps the milliseconds within an int
constexpr int kDefaultRefreshHours = 12;
constexpr int kLongestRefreshHours = 24 * 366;
const QString kRefreshHours = QStringLiteral("xmltv/refresh_hours");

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

int xmltvRefreshHours(const QSettings& settings)
{
    bool ok = false;
    const int hours = settings.value(kRefreshHours, kDefaultRefreshHours).toInt(&ok);
    if (!ok || hours < 0)
        return kDefaultRefreshHours;
    return qMin(hours, kLongestRefreshHours);
}

void setXmltvRefreshHours(QSettings& settings, int hours)
{
    settings.setValue(kRefreshHours, qBound(0, hours, kLongestRefreshHours));
}
