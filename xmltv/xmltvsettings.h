#pragma once

#include <QtGlobal>

class QSettings;

// The XMLTV import's settings.

// The largest guide download accepted, in bytes: the setting xmltv/max_download_mb (megabytes, as the
// server sends them, compressed or not), or 200 MB when it is missing, not a number or not above zero.
qint64 xmltvMaxDownloadBytes(const QSettings& settings);

// How long a guide download may take, in milliseconds: the setting xmltv/download_timeout_s (seconds), or
// 60 s when it is missing, not a number or not above zero.
int xmltvDownloadTimeoutMs(const QSettings& settings);

// Every how many hours a guide source given by address is downloaded again: the setting
// xmltv/refresh_hours, 12 when it is missing, not a number or negative; 0 turns the refresh off.
int xmltvRefreshHours(const QSettings& settings);
void setXmltvRefreshHours(QSettings& settings, int hours);
