#pragma once

#include <QString>

// The benchmarks' XMLTV guide: 120 channels with half-hour programmes back to back from 1 December 2026
// (-0300) until the plain file reaches 50 MB, written once per process plain and gzip-compressed into a
// temporary folder. Each programme has a title of kBenchGuideTitles, a description, categories and a
// rating, most also a sub-title and episode numbers; descriptions come back on reruns and on some channels'
// HD feed, so the file compresses about 10:1, as real guides do.
constexpr int kBenchGuideChannels = 120;
constexpr int kBenchGuideTitles = 600;

struct BenchGuideFiles
{
    QString plain;
    QString gzip;
    qint64 plainBytes = 0;
    qint64 gzipBytes = 0;
};

const BenchGuideFiles& BenchGuide();
// The guide's title number title ("Programa 17 & Cia").
QString BenchGuideTitle(int title);
// The title a channel shows in a half-hour slot of the day (0 = 00:00 ... 47 = 23:30) on every day, but in
// the small hours (slots 0 to 11), which repeat the evening's.
int BenchGuideTitleOn(int channel, int slotOfDay);
