#pragma once

#include "guidecheck.h"

#include <QList>

class Connection;

// Every event of table tv, with its clock texts trimmed. Throws the store's Error.
QList<ScheduledSlot> ReadScheduledSlots(Connection& connection);
