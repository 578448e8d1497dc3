#pragma once

#include <QString>

#include <memory>
#include <variant>
#include <vector>

// The parsed form of one statement, before names are resolved against the tables.

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr
{
    enum class Type {
        Column,   // [qualifier.]name
        Text,     // 'text'
        Number,   // 123
        Time,     // #21:30:00#, already as seconds
        Null,     // null
        Call,     // name(args)
        Negate,   // -operand
        Add,      // left + right
        Subtract, // left - right
        Compare,  // left op right, op one of = <> < <= > >=
        Like,     // left [not] like right
        IsNull,   // operand is [not] null
        And,
        Or,
        Not,
    };

    Type type;
    QString qualifier;    // Column: the table named before the dot, or empty
    QString name;         // Column: the column; Call: the function; Compare: the operator
    QString text;         // Text: the value
    qint64 number = 0;    // Number, Time
    bool negated = false; // Like: "not like"; IsNull: "is not null"
    std::vector<ExprPtr> args;
    int begin = 0; // the expression's place in the statement, for messages
    int end = 0;
    int height = 1; // levels of operands below and including this node
};

struct SelectItem
{
    bool star = false;
    QString starTable; // "tv.*": the table; "*": empty
    ExprPtr expr;
    QString alias; // empty when there is no "as"
};

struct OrderTerm
{
    ExprPtr expr;
    bool descending = false;
};

struct TableName
{
    QString name;
    int begin = 0;
    int end = 0;
};

struct SelectCore
{
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableName> from;
    ExprPtr where;
    std::vector<OrderTerm> orderBy;
};

struct SelectStatement
{
    std::vector<SelectCore> cores;
    std::vector<bool> unionAll; // between cores[i] and cores[i + 1]
};

struct ColumnName
{
    QString name;
    int begin = 0;
    int end = 0;
};

struct InsertStatement
{
    TableName table;
    std::vector<ColumnName> columns; // empty: every column of the table, in its order
    std::vector<ExprPtr> values;
    int valuesBegin = 0; // the parenthesised value list, for messages
    int valuesEnd = 0;
};

struct Assignment
{
    ColumnName column;
    ExprPtr value;
};

struct UpdateStatement
{
    TableName table;
    std::vector<Assignment> assignments;
    ExprPtr where;
};

struct DeleteStatement
{
    TableName table;
    ExprPtr where;
};

using Statement = std::variant<SelectStatement, InsertStatement, UpdateStatement, DeleteStatement>;
