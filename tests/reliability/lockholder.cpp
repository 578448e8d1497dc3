// Holds a lock on a database file the way another program would, until its standard input closes.
//   lockholder FILE write   a write transaction (a row inserted, not committed): other writers must wait
//   lockholder FILE read    a read transaction: others may write but not commit
//   lockholder FILE exclusive [MS]
//                           an exclusive transaction: others may not even read; with MS, it is rolled back
//                           after that many milliseconds (and "released" printed)
// Prints "locked" once the lock is held; the transaction is rolled back when the holder ends.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <sqlite3.h>

int main(int argc, char** argv)
{
    const bool known =
        argc >= 3 && (std::strcmp(argv[2], "write") == 0 || std::strcmp(argv[2], "read") == 0 ||
                      std::strcmp(argv[2], "exclusive") == 0);
    if (!known || argc > 4) {
        std::fprintf(stderr, "usage: lockholder FILE write|read|exclusive [MS]\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "lockholder: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    const char* sql = "begin; select count(*) from tv";
    if (std::strcmp(argv[2], "write") == 0)
        sql = "begin immediate; insert into canais (canal, numero) values ('lockholder', 1)";
    else if (std::strcmp(argv[2], "exclusive") == 0)
        sql = "begin exclusive; insert into canais (canal, numero) values ('lockholder', 1)";
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "lockholder: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    if (argc == 4) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        std::puts("released");
        std::fflush(stdout);
    }
    while (std::getchar() != EOF) {
    }
    sqlite3_close(db);
    return 0;
}
