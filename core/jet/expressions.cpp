// The SQL is built by joining many small pieces: let each join be one allocation.
#define QT_USE_QSTRINGBUILDER

#include "expressions.h"

#include "datetime.h"
#include "errors.h"
#include "functions.h"
#include "tokenizer.h"

#include <limits>

namespace {

// A text or name between `quote` characters, each one inside doubled.
QString sqlQuoted(const QString& text, QChar quote)
{
    // The quote is doubled because SQL reads two of them inside a quoted text as one: d'água
    // becomes 'd''água'.
    if (!text.contains(quote))
        return quote + text + quote;
    QString doubled = text;
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

QString sqlText(const QString& text)
{
    return sqlQuoted(text, QLatin1Char('\''));
}

QString call(const char* function, const QString& arguments)
{
    // `arguments` is SQL already, with its own quoting and commas, and is inserted unchanged.
    return QLatin1String(function) + QLatin1Char('(') + arguments + QLatin1Char(')');
}

// The value as text, for like.
QString asText(const Value& value)
{
    // Text and NULL are passed on as they are, so a NULL operand stays NULL. Conditions do not get
    // here, as both callers refuse them first.
    switch (value.kind) {
    case Kind::DateTime:
        return call(JetSqlFunction::DateTimeText, value.sql);
    case Kind::Integer:
        return QLatin1String("CAST(") + value.sql + QLatin1String(" AS TEXT)");
    default:
        return value.sql;
    }
}

qint64 literalInteger(const QString& text, const QString& target)
{
    bool ok = false;
    // Blanks around the number are accepted. Empty text, other characters and values beyond 64
    // bits leave ok false and are refused. `target` serves only the message.
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok)
        FailTranslation(QStringLiteral("Valor não numérico para %1: '%2'").arg(target, text));
    return number;
}

qint64 literalDateTime(const QString& text, const QString& target)
{
    // '01:30' gives 5400, which is 1 * 3600 + 30 * 60.
    const std::optional<qint64> seconds = ParseJetDateTime(text);
    if (!seconds)
        FailTranslation(QStringLiteral("Hora inválida para %1: '%2'").arg(target, text));
    return *seconds;
}

} // namespace

Kind KindOf(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Integer:
        return Kind::Integer;
    case ValueKind::DateTime:
        return Kind::DateTime;
    case ValueKind::Text:
        break;
    }
    return Kind::Text;
}

ValueKind ValueKindOf(Kind kind)
{
    // Null and Condition have no stored kind and fall to Text; selectExpression refuses conditions
    // before it asks.
    switch (kind) {
    case Kind::Integer:
        return ValueKind::Integer;
    case Kind::DateTime:
        return ValueKind::DateTime;
    default:
        return ValueKind::Text;
    }
}

QString SqlName(const QString& name)
{
    // Double quotes make an identifier in SQL, where the single quotes of sqlText make a string.
    return sqlQuoted(name, QLatin1Char('"'));
}

void FailTranslation(const QString& message)
{
    // Always throws. Callers depend on that: several non-void methods end with this call and have
    // no return after it.
    throw DatabaseError(message);
}

QString ExpressionTranslator::condition(const Expr& expr)
{
    // The gate for WHERE and for the operands of AND, OR and NOT. SQLite would take any number as
    // a truth value; here only a real condition passes.
    const Value value = translate(expr);
    if (value.kind != Kind::Condition)
        FailTranslation(QStringLiteral("Esperava-se uma condição em vez de: ") + source(expr));
    return value.sql;
}

// Translates a tree bottom-up into SQL text plus a Kind. Operators put parentheses around their
// result, so the grouping of the tree survives in flat text whatever the precedence rules.
// Literals also keep their raw value, which lets unify and toColumn convert them during
// translation instead of at run time.
Value ExpressionTranslator::translate(const Expr& expr)
{
    Value value;
    // Kept so that a later error message can quote the part of the statement this value came from.
    value.node = &expr;
    switch (expr.type) {
    case Expr::Type::Column: {
        const ResolvedColumn resolved = resolveColumn(expr);
        // Always qualified, so a column name shared by two FROM tables is not ambiguous to SQLite.
        value.sql = resolved.column->qualifiedName;
        value.kind = KindOf(resolved.column->kind);
        return value;
    }
    case Expr::Type::Text:
        value.sql = sqlText(expr.text);
        value.kind = Kind::Text;
        // The unquoted text is kept beside the SQL because the column or operand it meets may
        // require it to be parsed as a number or date/time.
        value.literalText = expr.text;
        return value;
    case Expr::Type::Number:
    case Expr::Type::Time:
        // A time literal is written as its plain number of seconds; only the kind tells it apart
        // from an integer.
        value.sql = QString::number(expr.number);
        value.kind = expr.type == Expr::Type::Number ? Kind::Integer : Kind::DateTime;
        value.literalNumber = expr.number;
        return value;
    case Expr::Type::Null:
        // The kind is not assigned here, so this case relies on the one a new Value starts with.
        value.sql = QStringLiteral("NULL");
        return value;
    case Expr::Type::Call:
        return functionCall(expr);
    case Expr::Type::Negate:
        return negate(expr);
    case Expr::Type::Add:
    case Expr::Type::Subtract:
        return arithmetic(expr);
    case Expr::Type::Compare:
        return comparison(expr);
    case Expr::Type::Like:
        return like(expr);
    case Expr::Type::IsNull: {
        const Value operand = translateValue(*expr.args[0]);
        value.sql =
            QLatin1Char('(') + operand.sql + QLatin1String(expr.negated ? " IS NOT NULL)" : " IS NULL)");
        value.kind = Kind::Condition;
        return value;
    }
    case Expr::Type::And:
    case Expr::Type::Or:
        // Both operands go through condition(), so a bare value beside AND or OR is refused.
        value.sql = QLatin1Char('(') + condition(*expr.args[0]) +
                    QLatin1String(expr.type == Expr::Type::And ? " AND " : " OR ") +
                    condition(*expr.args[1]) + QLatin1Char(')');
        value.kind = Kind::Condition;
        return value;
    case Expr::Type::Not:
        value.sql = QLatin1String("(NOT ") + condition(*expr.args[0]) + QLatin1Char(')');
        value.kind = Kind::Condition;
        return value;
    }
    FailTranslation(QStringLiteral("Expressão não suportada: ") + source(expr));
}

// An expression that must be a value, not a condition.
Value ExpressionTranslator::translateValue(const Expr& expr)
{
    // The counterpart of condition(): it keeps a comparison from being used as an operand, for
    // example in a sum or inside another comparison.
    Value value = translate(expr);
    if (value.kind == Kind::Condition)
        FailTranslation(QStringLiteral("Esperava-se um valor em vez da comparação: ") + source(expr));
    return value;
}

Value ExpressionTranslator::functionCall(const Expr& expr)
{
    if (expr.name.compare(QLatin1String("trim"), Qt::CaseInsensitive) != 0)
        FailTranslation(QStringLiteral("Função desconhecida: ") + expr.name);
    if (expr.args.size() != 1)
        FailTranslation(QStringLiteral("A função trim recebe um só valor: ") + source(expr));
    const Value argument = translateValue(*expr.args[0]);
    Value value;
    value.node = &expr;
    // trim of anything but NULL is Text. A literal argument does not stay a literal, so trim('5')
    // is not accepted for a number column although '5' is.
    value.kind = argument.kind == Kind::Null ? Kind::Null : Kind::Text;
    switch (argument.kind) {
    case Kind::DateTime:
        value.sql = call(JetSqlFunction::DateTimeText, argument.sql);
        // Remembers the expression in seconds behind the text, so fromText and toColumn can go
        // back to it without parsing the text again.
        value.dateTimeBehindText = argument.sql;
        break;
    case Kind::Integer:
        value.sql = QLatin1String("CAST(") + argument.sql + QLatin1String(" AS TEXT)");
        break;
    case Kind::Text:
        value.sql = QLatin1String("trim(") + argument.sql + QLatin1Char(')');
        break;
    default:
        value.sql = argument.sql;
        break;
    }
    return value;
}

Value ExpressionTranslator::negate(const Expr& expr)
{
    Value operand = translateValue(*expr.args[0]);
    if (operand.kind != Kind::Integer && operand.kind != Kind::Null)
        FailTranslation(QStringLiteral("Só números podem ter sinal negativo: ") + source(expr));
    operand.node = &expr;
    operand.sql = QLatin1String("(-") + operand.sql + QLatin1Char(')');
    // A negated literal is folded into a plain number, replacing the SQL built above. It stays a
    // literal for the range check in toColumn, and a double negation of 5 comes out as 5. Without
    // folding it would be written "(--5)", where "--" starts an SQL comment.
    if (operand.literalNumber) {
        operand.literalNumber = -*operand.literalNumber;
        operand.sql = QString::number(*operand.literalNumber);
    }
    return operand;
}

// + and -: whole numbers with whole numbers, date/times with date/times (seconds add up exactly).
Value ExpressionTranslator::arithmetic(const Expr& expr)
{
    Value left = translateValue(*expr.args[0]);
    Value right = translateValue(*expr.args[1]);
    // May rewrite either side, so the kinds are read only after it. A date/time column plus
    // '00:30' becomes that column + 1800.
    unify(left, right, expr);
    // NULL takes the kind of the other side; with NULL on both sides the result is NULL too.
    const Kind kind = left.kind == Kind::Null ? right.kind : left.kind;
    // Needed although unify has run: two texts have equal kinds and pass through it unchanged.
    if (kind == Kind::Text)
        FailTranslation(QStringLiteral("Textos não se somam nem se subtraem: ") + source(expr));
    Value value;
    value.node = &expr;
    value.kind = kind;
    // The blanks around the operator matter: subtracting a folded -5 gives "- -5", while "--"
    // would start a comment.
    value.sql = QLatin1Char('(') + left.sql + QLatin1String(expr.type == Expr::Type::Add ? " + " : " - ") +
                right.sql + QLatin1Char(')');
    return value;
}

Value ExpressionTranslator::comparison(const Expr& expr)
{
    Value left = translateValue(*expr.args[0]);
    Value right = translateValue(*expr.args[1]);
    // Comparing a date/time column with '08:00' becomes a comparison with 28800, so the literal is
    // converted once here and not for each row. Two texts are compared as texts.
    unify(left, right, expr);
    Value value;
    value.node = &expr;
    value.kind = Kind::Condition;
    // expr.name holds the operator and is copied as it stands, so it must be one that SQLite
    // knows.
    value.sql = QLatin1Char('(') + left.sql + QLatin1Char(' ') + expr.name + QLatin1Char(' ') + right.sql +
                QLatin1Char(')');
    return value;
}

Value ExpressionTranslator::like(const Expr& expr)
{
    // Unlike a comparison, like brings both sides to text instead of unifying them, so a number
    // can be matched against a pattern.
    const QString text = asText(translateValue(*expr.args[0]));
    const QString pattern = asText(translateValue(*expr.args[1]));
    Value value;
    value.node = &expr;
    value.kind = Kind::Condition;
    value.sql = call(JetSqlFunction::Like, text + QLatin1String(", ") + pattern);
    if (expr.negated)
        value.sql = QLatin1String("(NOT ") + value.sql + QLatin1Char(')');
    return value;
}

// Brings the two sides of a comparison or sum to one kind: a text meeting a date/time is read as the
// date/time it denotes, a text literal meeting a number as that number; a NULL meets anything.
void ExpressionTranslator::unify(Value& left, Value& right, const Expr& whole)
{
    // Equal kinds, including two texts, need no conversion.
    if (left.kind == right.kind || left.kind == Kind::Null || right.kind == Kind::Null)
        return;
    // The other side's source names the target in the error message. An integer meeting a
    // date/time matches neither branch and is refused.
    if (left.kind == Kind::Text && right.kind != Kind::Text)
        left = fromText(left, right.kind, source(*right.node), whole);
    else if (right.kind == Kind::Text && left.kind != Kind::Text)
        right = fromText(right, left.kind, source(*left.node), whole);
    else
        FailTranslation(QStringLiteral("Tipos incompatíveis em: ") + source(whole));
}

Value ExpressionTranslator::fromText(const Value& text, Kind target, const QString& targetName,
                                     const Expr& whole)
{
    // The copy keeps the node for messages. The literal text is cleared because the value no
    // longer has the Text kind.
    Value value = text;
    value.kind = target;
    value.literalText.reset();
    if (target == Kind::DateTime) {
        // The order matters: a literal is parsed now, then a remembered date/time is reused, and
        // only other texts need the SQL function at run time.
        if (text.literalText) {
            value.literalNumber = literalDateTime(*text.literalText, targetName);
            value.sql = QString::number(*value.literalNumber);
        } else if (!text.dateTimeBehindText.isEmpty()) {
            // trim() of a date/time read back as a date/time is that date/time: the texts are one-to-one
            // with the seconds, and the plain column keeps the comparison usable for an index.
            value.sql = text.dateTimeBehindText;
        } else {
            value.sql = call(JetSqlFunction::DateTime, text.sql);
        }
        return value;
    }
    // Only a literal can become a number: '05' meets an integer as 5, but a text column compared
    // with a number is refused.
    if (target == Kind::Integer && text.literalText) {
        value.literalNumber = literalInteger(*text.literalText, targetName);
        value.sql = QString::number(*value.literalNumber);
        return value;
    }
    FailTranslation(QStringLiteral("Tipos incompatíveis em: ") + source(whole));
}

// The value as stored in a column of the given kind: a quoted text turns into the number or date/time it
// denotes (or is refused), a number or date/time literal into its text.
QString ExpressionTranslator::toColumn(const Value& value, const JetColumn& column)
{
    const QString name = column.name;
    if (value.kind == Kind::Condition)
        FailTranslation(QStringLiteral("Uma comparação não pode ser gravada na coluna ") + name);
    // NULL is accepted for a column of any kind and is written unchanged.
    if (value.kind == Kind::Null)
        return value.sql;
    const Kind target = KindOf(column.kind);
    if (target == Kind::Text) {
        if (value.kind == Kind::Integer || value.kind == Kind::DateTime) {
            // A literal's text is worked out here, so a date/time literal of 90000 is stored as
            // '31/12/1899 01:00:00'. Other expressions are converted by SQL at run time.
            if (value.literalNumber) {
                const qint64 number = *value.literalNumber;
                return sqlText(value.kind == Kind::Integer ? QString::number(number)
                                                           : JetDateTimeText(number));
            }
            return asText(value);
        }
        return value.sql;
    }
    if (target == Kind::Integer) {
        std::optional<qint64> number = value.literalNumber;
        // A date/time literal also carries a literalNumber, so the kind test after this is what
        // keeps its seconds out of a number column.
        if (value.kind == Kind::Text && value.literalText)
            number = literalInteger(*value.literalText, name);
        else if (value.kind != Kind::Integer)
            FailTranslation(
                QStringLiteral("A coluna %1 guarda números, não: %2").arg(name, source(*value.node)));
        // Only a literal's value is known during translation; a computed expression is passed on
        // as SQL.
        if (!number)
            return value.sql;
        // The windows read these columns as int.
        if (*number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
            FailTranslation(QStringLiteral("Número fora do intervalo para a coluna %1: %2")
                                .arg(name, source(*value.node)));
        // Written from the parsed number, so ' 12 ' is stored as 12. 2147483647 is the highest
        // value that gets this far.
        return QString::number(*number);
    }
    if (value.kind == Kind::DateTime)
        return value.sql;
    // Stricter than a comparison: a text that is neither a literal nor a trim of a date/time is
    // refused here, while fromText would convert it with the SQL function. Integers are refused as
    // well.
    if (value.kind == Kind::Text && value.literalText)
        return QString::number(literalDateTime(*value.literalText, name));
    if (value.kind == Kind::Text && !value.dateTimeBehindText.isEmpty())
        return value.dateTimeBehindText;
    FailTranslation(QStringLiteral("A coluna %1 guarda horas, não: %2").arg(name, source(*value.node)));
}

bool ExpressionTranslator::inScope(const QString& tableName) const
{
    for (const JetTable* table : m_scope) {
        if (tableName.compare(table->name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int ExpressionTranslator::countColumns(const QString& name) const
{
    // 0 means unknown, 1 unique and more than 1 ambiguous. No error is raised, which lets
    // simpleOrderBy try result names next.
    int count = 0;
    for (const JetTable* table : m_scope)
        count += table->find(name) ? 1 : 0;
    return count;
}

ResolvedColumn ExpressionTranslator::resolveColumn(const Expr& expr) const
{
    if (!expr.qualifier.isEmpty()) {
        // The first table with the qualifier's name decides: if it lacks the column, the search
        // ends in an error.
        for (const JetTable* table : m_scope) {
            if (expr.qualifier.compare(table->name, Qt::CaseInsensitive) != 0)
                continue;
            if (const JetColumn* column = table->find(expr.name))
                return {table, column};
            FailTranslation(QStringLiteral("Coluna desconhecida: ") + source(expr));
        }
        // Separates a real table left out of FROM from a name that is no table at all, purely for
        // the message.
        if (FindJetTable(expr.qualifier))
            FailTranslation(QStringLiteral("Tabela fora do FROM: ") + source(expr));
        FailTranslation(QStringLiteral("Tabela desconhecida: ") + expr.qualifier);
    }
    ResolvedColumn found;
    // The scan goes on after a match, because a second one makes the name ambiguous. With the
    // empty scope that INSERT sets, every column name ends as unknown.
    for (const JetTable* table : m_scope) {
        if (const JetColumn* column = table->find(expr.name)) {
            if (found.column) {
                FailTranslation(QStringLiteral("Coluna ambígua: %1 (está em %2 e em %3)")
                                    .arg(expr.name, found.table->name, table->name));
            }
            found = {table, column};
        }
    }
    if (!found.column)
        FailTranslation(QStringLiteral("Coluna desconhecida: ") + expr.name);
    return found;
}

QString ExpressionTranslator::source(const Expr& expr) const
{
    // begin and end are positions in m_text, so it must be the same text the tree was parsed from.
    return JetExcerpt(m_text, expr.begin, expr.end);
}

QString ExpressionTranslator::source(int begin, int end) const
{
    return JetExcerpt(m_text, begin, end);
}
