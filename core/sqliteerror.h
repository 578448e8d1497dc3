#pragma once

#include "errors.h"

struct sqlite3;

// The engine's failure as the user reads it: a Portuguese lead-in that says what happened (another program
// holds the file, the file is gone, it cannot be written) and SQLite's own message text.
// Read it right after the failing call, before anything else runs on the connection.
DatabaseError EngineError(sqlite3* db, int rc);
