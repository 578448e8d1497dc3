#pragma once

#include <QString>
#include <QVector>

// The statement dialect's tokens. Quoting by doubling is undone here: 'O''Neil' is the text O'Neil and
// #21##05# the time text 21#05, so no value can end its literal early.

enum class TokenType {
    Name,   // an identifier or keyword, or a [bracketed] name
    Text,   // '...' or "..."
    Number, // decimal digits
    Time,   // #...#
    Symbol, // , ( ) . * + - = <> < <= > >= ;
    End,
};

struct Token
{
    TokenType type = TokenType::End;
    QString value;          // the name, the text or time without quotes, the digits, the symbol
    bool bracketed = false; // a [name], never a keyword
    int begin = 0;          // offset of the token in the statement
    int end = 0;            // one past its last character
};

// The tokens of a statement, the last one of type End. Throws DatabaseError for an unterminated literal, a
// malformed number or a character the dialect does not use.
QVector<Token> TokenizeJet(const QString& statement);

// A piece of the statement for an error message: from `begin` (to `end`, or to the end of the text), blanks
// simplified and cut after 40 characters.
QString JetExcerpt(const QString& statement, int begin, int end = -1);

// True when the token is the given keyword (an unbracketed name, compared case-insensitively).
bool IsKeyword(const Token& token, QLatin1String keyword);
