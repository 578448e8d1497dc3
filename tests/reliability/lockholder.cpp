// Holds a lock on a database file the way another program would, until its standard input closes.
//   lockholder FILE write   a write transaction (a row inserted, not committed): other writers must wait
//   lockholder FILE read    a read transaction: others may write but not commit
// Prints "locked" once the lock is held; the transaction is rolled back when the holder ends.
#include <cstdio>
#include <cstring>

#include <sqlite3.h>

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[2], "write") != 0 && std::strcmp(argv[2], "read") != 0)) {
        std::fprintf(stderr, "usage: lockholder FILE write|read\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "lockholder: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    const bool write = std::strcmp(argv[2], "write") == 0;
    const char* sql = write ? "begin immediate; insert into canais (canal, numero) values ('lockholder', 1)"
                            : "begin; select count(*) from tv";
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "lockholder: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    sqlite3_close(db);
    return 0;
}
