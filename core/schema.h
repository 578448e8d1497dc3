#pragma once

struct sqlite3;

// The two tables of tv.mdb, with the index the schedule statements read through.
// Used by the tool that makes an empty database; the program itself never creates tables.
void CreateSchema(sqlite3* db); // throws DatabaseError
