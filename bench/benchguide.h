#pragma once

#include <QString>

// The benchmarks' XMLTV guide: 120 channels with half-hour programmes back to back from 1 December 2026
// (-0300) until the plain file reaches 50 MB, written once per process plain and gzip-compressed into a
// temporary folder.
constexpr int kBenchGuideChannels = 120;

struct BenchGuideFiles
{
    QString plain;
    QString gzip;
    qint64 plainBytes = 0;
    qint64 gzipBytes = 0;
};

const BenchGuideFiles& BenchGuide();
