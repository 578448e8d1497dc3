#pragma once

#include <QString>

// Fills a new tv.mdb at path with `channels` channels and `events` events spread over the week,
// deterministically, in plain SQLite (one transaction). Every channel is registered, so the join keeps every
// event. With freeNights every event starts between 06:00 and 22:59 and ends by 00:59, so that the small
// hours have nothing on the air, as a real list mostly has.
void MakeBenchDatabase(const QString& path, int events, int channels, bool freeNights = false);
