#pragma once

#include <QString>

// Fills a new tv.mdb at path with `channels` channels and `events` events spread over the week,
// deterministically, in plain SQLite (one transaction). Every channel is registered, so the join keeps every
// event.
void MakeBenchDatabase(const QString& path, int events, int channels);
