#pragma once

#include <QLoggingCategory>

// What the program can tell about itself, one category per area, so a user's report can carry it:
// QT_LOGGING_RULES="zelinto.*.debug=true". Only warnings show unless asked for.
Q_DECLARE_LOGGING_CATEGORY(lcStore)         // zelinto.store: the database file, transactions
Q_DECLARE_LOGGING_CATEGORY(lcVoice)         // zelinto.voice: the speech voice
Q_DECLARE_LOGGING_CATEGORY(lcGuideRefresh)  // zelinto.guide.refresh: downloads and reads of the kept guide
Q_DECLARE_LOGGING_CATEGORY(lcNotifications) // zelinto.notifications: desktop notices and the tray
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)       // zelinto.network: loading the module that downloads
