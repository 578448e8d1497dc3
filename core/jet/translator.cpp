/*
 * Chains tokenizer, parser and emitter into one call from statement to SQLite SQL.
 */
#include "translator.h"

#include "emitter.h"
#include "parser.h"
#include "tokenizer.h"

TranslatedStatement TranslateJet(const QString& statement)
{
    const QVector<Token> tokens = TokenizeJet(statement);
    return EmitJet(statement, ParseJet(statement, tokens));
}
