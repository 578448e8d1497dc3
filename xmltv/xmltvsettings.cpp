#include "xmltvsettings.h"

#include <QSettings>

namespace {

constexpr qint64 kDefaultMaxDownloadMb = 200;
constexpr qint64 kLargestMaxDownloadMb = qint64(1) << 20; // keeps the byte count far from overflowing

} // namespace

qint64 xmltvMaxDownloadBytes(const QSettings& settings)
{
    bool ok = false;
    const qint64 megabytes = settings.value(QStringLiteral("xmltv/max_download_mb")).toLongLong(&ok);
    if (!ok || megabytes <= 0)
        return kDefaultMaxDownloadMb << 20;
    return qMin(megabytes, kLargestMaxDownloadMb) << 20;
}

qint64 xmltvMaxDownloadBytes()
{
    const QSettings settings;
    return xmltvMaxDownloadBytes(settings);
}
