// Holds a lock on a database file the way another program would, until its standard input closes.
//   lockholder FILE write      a write transaction (a row inserted, not committed): other writers wait
//   lockholder FILE read       a read transaction: others may write but not commit
//   lockholder FILE exclusive  an exclusive transaction: others may not even read
// Prints "locked" once the lock is held; the transaction is rolled back when the holder ends, or, with a
// last argument "until-told", at the first line on standard input (and "released" printed).
#include <cstdio>
#include <cstring>

#include <sqlite3.h>

int main(int argc, char** argv)
{
    const bool known =
        argc >= 3 && (std::strcmp(argv[2], "write") == 0 || std::strcmp(argv[2], "read") == 0 ||
                      std::strcmp(argv[2], "exclusive") == 0);
    const bool untilTold = argc == 4 && std::strcmp(argv[3], "until-told") == 0;
    if (!known || argc > (untilTold ? 4 : 3)) {
        std::fprintf(stderr, "usage: lockholder FILE write|read|exclusive [until-told]\n");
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
    int c = 0;
    if (untilTold) {
        while ((c = std::getchar()) != EOF && c != '\n') {
        }
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        std::puts("released");
        std::fflush(stdout);
    }
    while (c != EOF)
        c = std::getchar();
    sqlite3_close(db);
    return 0;
}
