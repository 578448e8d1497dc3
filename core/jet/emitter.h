#pragma once

#include "ast.h"
#include "translator.h"

// Resolves a parsed statement against the two tables, checks and converts the kinds of its values and writes
// it as SQLite SQL. Throws DatabaseError for an unknown name, a value that does not fit its column or a
// comparison between kinds that do not meet. `text` is the statement the tree was parsed from (for messages).
TranslatedStatement EmitJet(const QString& text, const Statement& statement);
