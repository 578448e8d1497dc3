/*
 * Defines the logging categories, each starting at warning level until a logging rule lowers it.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcStore, "zelinto.store", QtWarningMsg)
Q_LOGGING_CATEGORY(lcVoice, "zelinto.voice", QtWarningMsg)
Q_LOGGING_CATEGORY(lcGuideRefresh, "zelinto.guide.refresh", QtWarningMsg)
Q_LOGGING_CATEGORY(lcNotifications, "zelinto.notifications", QtWarningMsg)
Q_LOGGING_CATEGORY(lcNetwork, "zelinto.network", QtWarningMsg)
