// Writes the benchmarks' generated tv.mdb (N events over the week, 100 channels) for the whole-program
// measurement. Usage: make_bench_db <path> <events> [--free-nights]

#include "benchdata.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

int main(int argc, char* argv[])
{
    const bool freeNights = argc == 4 && std::strcmp(argv[3], "--free-nights") == 0;
    if (argc != 3 && !freeNights) {
        std::fprintf(stderr, "usage: make_bench_db <path> <events> [--free-nights]\n");
        return 2;
    }
    try {
        MakeBenchDatabase(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]), 100, freeNights);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_bench_db: %s\n", e.what());
        return 1;
    }
    return 0;
}
