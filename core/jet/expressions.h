#pragma once

#include "ast.h"
#include "tables.h"

#include <optional>
#include <vector>

// Translation of expressions: resolving column names against the FROM tables, working out and converting the
// kinds of values, and writing each expression as SQLite SQL. Failures throw DatabaseError.

// Kinds of translated expressions: the value kinds, plus a NULL literal and a condition.
enum class Kind { Text, Integer, DateTime, Null, Condition };

Kind KindOf(ValueKind kind);
ValueKind ValueKindOf(Kind kind); // a NULL literal reads as text

// One translated expression.
struct Value
{
    QString sql;
    Kind kind = Kind::Null;
    const Expr* node = nullptr;
    std::optional<QString> literalText;  // a quoted text as written
    std::optional<qint64> literalNumber; // a number or time literal (seconds), negation folded in
    QString dateTimeBehindText;          // for trim() of a date/time: that date/time's SQL
};

// A column as resolved in a FROM list.
struct ResolvedColumn
{
    const JetTable* table = nullptr;
    const JetColumn* column = nullptr;
};

// A name between double quotes for SQLite, inner double quotes doubled.
QString SqlName(const QString& name);

[[noreturn]] void FailTranslation(const QString& message);

class ExpressionTranslator
{
public:
    // `text` is the statement the expressions were parsed from, quoted in messages.
    explicit ExpressionTranslator(const QString& text) : m_text(text) {}

    // The tables whose columns the expressions may name (none for INSERT values).
    void setScope(std::vector<const JetTable*> tables) { m_scope = std::move(tables); }
    const std::vector<const JetTable*>& scope() const { return m_scope; }

    Value translate(const Expr& expr);
    Value translateValue(const Expr& expr); // refuses a condition
    QString condition(const Expr& expr);    // refuses anything but a condition

    // The value as stored in the column: a quoted text turns into the number or date/time it denotes (or is
    // refused), a number or date/time literal into its text.
    QString toColumn(const Value& value, const JetColumn& column);

    ResolvedColumn resolveColumn(const Expr& expr) const;
    int countColumns(const QString& name) const; // how many scope tables have a column of this name
    bool inScope(const QString& tableName) const;

    QString source(const Expr& expr) const;
    QString source(int begin, int end) const;

private:
    Value functionCall(const Expr& expr);
    Value negate(const Expr& expr);
    Value arithmetic(const Expr& expr);
    Value comparison(const Expr& expr);
    Value like(const Expr& expr);
    void unify(Value& left, Value& right, const Expr& whole);
    Value fromText(const Value& text, Kind target, const QString& targetName, const Expr& whole);

    const QString& m_text;
    std::vector<const JetTable*> m_scope;
};
