#pragma once

#include <sys/resource.h>

// The most memory this process has held resident since it started, in KiB (as Linux counts ru_maxrss).
inline long PeakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
