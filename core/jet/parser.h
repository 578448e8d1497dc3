#pragma once

#include "ast.h"
#include "tokenizer.h"

// Parses the tokens of one statement (TokenizeJet) of the given text. Throws DatabaseError for a syntax
// error, an invalid time literal or any text after the statement (one trailing ";" is allowed).
Statement ParseJet(const QString& statement, const QVector<Token>& tokens);
