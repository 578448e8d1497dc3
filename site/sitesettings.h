#pragma once

#include <QString>

class QSettings;

// Where the operator's programme guide lives and how long a page may take, read from the settings.

// The guide's base address (scheme and host, such as http://guide.example): the environment variable
// ZELINTO_SITE_URL when it is set and not blank, otherwise the setting site/base_url; empty when neither is.
QString siteBaseUrl(const QSettings& settings);

// The page deadline in milliseconds: the setting site/timeout_ms, or 15000 when it is missing, not a
// number or not above zero.
int sitePageTimeoutMs(const QSettings& settings);
