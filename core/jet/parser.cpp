/*
 * Turns the token list of one statement into a syntax tree by recursive descent, with one method
 * per grammar level and one token index that only moves forward. ParseJet() builds a Parser, run()
 * picks the statement by its first keyword, and the clause methods call parseExpression(), which
 * descends from OR through AND, NOT, comparisons and sums to single values. Nodes keep the range
 * of statement text they came from, so that messages can quote it. The first mismatch throws
 * DatabaseError; there is no recovery and no partial result. Table and column names are not looked
 * up here, so an unknown one still parses.
 */
#include "parser.h"

#include "datetime.h"
#include "errors.h"

#include <algorithm>

namespace {

// Deep enough for any statement a person writes; keeps a pathological text (thousands of parentheses or of
// "and" terms) from exhausting the stack while it is parsed, translated or freed.
constexpr int maxNesting = 100;
// Nesting counts the recursion in progress, height the levels of the finished tree. Both are
// needed: "a and b and c" is read by a loop that leaves m_depth alone, yet each further term puts
// one more level on top of the tree.
constexpr int maxHeight = 256;

// Words that end or join clauses: never read as a column name.
const QLatin1String reservedWords[] = {
    QLatin1String("select"), QLatin1String("from"),   QLatin1String("where"),    QLatin1String("order"),
    QLatin1String("by"),     QLatin1String("union"),  QLatin1String("and"),      QLatin1String("or"),
    QLatin1String("not"),    QLatin1String("like"),   QLatin1String("is"),       QLatin1String("as"),
    QLatin1String("insert"), QLatin1String("into"),   QLatin1String("values"),   QLatin1String("update"),
    QLatin1String("set"),    QLatin1String("delete"), QLatin1String("distinct"), QLatin1String("asc"),
    QLatin1String("desc"),   QLatin1String("all"),
};

// Holds references to the statement and its tokens, so both must outlive it. The tokens must come
// from that same text, since their offsets index it, and must finish with the End token: the index
// steps over a token only after matching it as something else, so peek() stays inside the list.
class Parser
{
public:
    Parser(const QString& statement, const QVector<Token>& tokens) : m_text(statement), m_tokens(tokens) {}

    Statement run()
    {
        // A text of nothing but spaces yields just the End token and gets its own message here. A
        // lone ";" is not empty in this sense and is refused as an unsupported statement.
        if (peek().type == TokenType::End)
            throw DatabaseError(QStringLiteral("Comando vazio"));
        Statement statement = parseStatement();
        if (isSymbol(QLatin1String(";")))
            ++m_pos;
        if (peek().type != TokenType::End)
            throw DatabaseError(QStringLiteral("Texto após o fim do comando: %1").arg(rest(peek().begin)));
        return statement;
    }

private:
    Statement parseStatement()
    {
        const Token& first = peek();
        if (IsKeyword(first, QLatin1String("select")))
            return parseSelect();
        if (IsKeyword(first, QLatin1String("insert")))
            return parseInsert();
        if (IsKeyword(first, QLatin1String("update")))
            return parseUpdate();
        if (IsKeyword(first, QLatin1String("delete")))
            return parseDelete();
        throw DatabaseError(QStringLiteral("Comando não suportado: %1").arg(rest(first.begin)));
    }

    // unionAll[i] tells how cores[i] and cores[i + 1] are joined, so it has one entry fewer than
    // cores. "select .. union all select .. union select .." gives three cores and {true, false}.
    SelectStatement parseSelect()
    {
        SelectStatement select;
        select.cores.push_back(parseSelectCore());
        while (acceptKeyword(QLatin1String("union"))) {
            select.unionAll.push_back(acceptKeyword(QLatin1String("all")));
            if (!IsKeyword(peek(), QLatin1String("select")))
                syntaxError(QStringLiteral("SELECT depois de UNION"));
            select.cores.push_back(parseSelectCore());
        }
        return select;
    }

    // The clauses are accepted in this order only, and FROM is required. ORDER BY is read as part
    // of the core, so one written before a UNION stays with the SELECT it follows instead of
    // applying to the whole union.
    SelectCore parseSelectCore()
    {
        expectKeyword(QLatin1String("select"));
        SelectCore core;
        core.distinct = acceptKeyword(QLatin1String("distinct"));
        do {
            core.items.push_back(parseSelectItem());
        } while (acceptSymbol(QLatin1String(",")));
        expectKeyword(QLatin1String("from"));
        do {
            core.from.push_back(parseTableName());
        } while (acceptSymbol(QLatin1String(",")));
        if (acceptKeyword(QLatin1String("where")))
            core.where = parseExpression();
        if (acceptKeyword(QLatin1String("order"))) {
            expectKeyword(QLatin1String("by"));
            do {
                OrderTerm term;
                term.expr = parseExpression();
                if (acceptKeyword(QLatin1String("desc")))
                    term.descending = true;
                else
                    acceptKeyword(QLatin1String("asc"));
                core.orderBy.push_back(std::move(term));
            } while (acceptSymbol(QLatin1String(",")));
        }
        return core;
    }

    SelectItem parseSelectItem()
    {
        SelectItem item;
        if (acceptSymbol(QLatin1String("*"))) {
            item.star = true;
            return item;
        }
        // "tv.*" has to be spotted before parseExpression(), which would take "tv." as the start
        // of a column and fail on the "*". The lookahead may run past the last token, where
        // peekAt() keeps handing out End.
        if (peek().type == TokenType::Name && peekAt(1).type == TokenType::Symbol &&
            peekAt(1).value == u"." && peekAt(2).type == TokenType::Symbol && peekAt(2).value == u"*") {
            item.star = true;
            item.starTable = peek().value;
            m_pos += 3;
            return item;
        }
        item.expr = parseExpression();
        // An alias needs its AS: in "select programa p from tv" the "p" is left unread and the
        // check for FROM refuses it.
        if (acceptKeyword(QLatin1String("as")))
            item.alias = expectName(QStringLiteral("um nome depois de AS")).value;
        return item;
    }

    InsertStatement parseInsert()
    {
        expectKeyword(QLatin1String("insert"));
        expectKeyword(QLatin1String("into"));
        InsertStatement insert;
        insert.table = parseTableName();
        // The column list is optional and insert.columns stays empty without it. Once the
        // parenthesis is open at least one name must follow, so "()" is a syntax error.
        if (acceptSymbol(QLatin1String("("))) {
            do {
                insert.columns.push_back(parseColumnName());
            } while (acceptSymbol(QLatin1String(",")));
            expectSymbol(QLatin1String(")"));
        }
        expectKeyword(QLatin1String("values"));
        // valuesBegin and valuesEnd enclose the list with both its parentheses. Each is taken from
        // the token about to be checked; if that is not the expected parenthesis, expectSymbol()
        // throws and the offset is lost with the rest.
        insert.valuesBegin = peek().begin;
        expectSymbol(QLatin1String("("));
        do {
            insert.values.push_back(parseExpression());
        } while (acceptSymbol(QLatin1String(",")));
        insert.valuesEnd = peek().end;
        expectSymbol(QLatin1String(")"));
        return insert;
    }

    UpdateStatement parseUpdate()
    {
        expectKeyword(QLatin1String("update"));
        UpdateStatement update;
        update.table = parseTableName();
        expectKeyword(QLatin1String("set"));
        do {
            Assignment assignment;
            // The target is a bare column name, so "set tv.canal = .." fails at the dot. The first
            // "=" belongs to the assignment and a second one to the value: "set a = b = c" assigns
            // the comparison "b = c".
            assignment.column = parseColumnName();
            expectSymbol(QLatin1String("="));
            assignment.value = parseExpression();
            update.assignments.push_back(std::move(assignment));
        } while (acceptSymbol(QLatin1String(",")));
        if (acceptKeyword(QLatin1String("where")))
            update.where = parseExpression();
        return update;
    }

    DeleteStatement parseDelete()
    {
        expectKeyword(QLatin1String("delete"));
        acceptSymbol(QLatin1String("*")); // "delete * from tv" is the same statement
        expectKeyword(QLatin1String("from"));
        DeleteStatement remove;
        remove.table = parseTableName();
        if (acceptKeyword(QLatin1String("where")))
            remove.where = parseExpression();
        return remove;
    }

    TableName parseTableName()
    {
        const Token& token = expectName(QStringLiteral("o nome de uma tabela"));
        return TableName{token.value, token.begin, token.end};
    }

    ColumnName parseColumnName()
    {
        const Token& token = expectName(QStringLiteral("o nome de uma coluna"));
        return ColumnName{token.value, token.begin, token.end};
    }

    // Expressions, loosest binding first.

    ExprPtr parseExpression()
    {
        // Statement clauses, parentheses and call arguments all enter here, which makes it the
        // place to count depth. The outermost expression is level 1, so 99 parentheses around a
        // value pass and the 100th throws. After a throw m_depth is not restored, which is
        // harmless because the Parser is dropped with it.
        if (++m_depth > maxNesting)
            throw DatabaseError(QStringLiteral("Expressão aninhada demais: %1").arg(rest(peek().begin)));
        ExprPtr expr = parseOr();
        --m_depth;
        return expr;
    }

    // AND is parsed one level below, so it binds tighter: "a or b and c" becomes a or (b and c).
    // The loop groups equal operators from the left.
    ExprPtr parseOr()
    {
        ExprPtr left = parseAnd();
        while (acceptKeyword(QLatin1String("or")))
            left = binary(Expr::Type::Or, std::move(left), parseAnd());
        return left;
    }

    ExprPtr parseAnd()
    {
        ExprPtr left = parseNot();
        while (acceptKeyword(QLatin1String("and")))
            left = binary(Expr::Type::And, std::move(left), parseNot());
        return left;
    }

    // Sits between AND and the comparisons, so "not a = b" negates the whole comparison while "not
    // a and b" negates just a. Repeated NOTs recurse without passing through parseExpression(),
    // hence the separate nest() and the matching decrement.
    ExprPtr parseNot()
    {
        const int begin = peek().begin;
        if (acceptKeyword(QLatin1String("not"))) {
            nest();
            ExprPtr operand = parseNot();
            --m_depth;
            return unary(Expr::Type::Not, std::move(operand), begin);
        }
        return parseComparison();
    }

    // Reads one sum and at most one comparison, LIKE or IS NULL after it. Comparisons don't chain:
    // in "where a = b = c" the second "=" is left unread and is then refused as text after the
    // statement.
    ExprPtr parseComparison()
    {
        ExprPtr left = parseAdditive();
        const Token& token = peek();
        if (token.type == TokenType::Symbol &&
            (token.value == u"=" || token.value == u"<>" || token.value == u"<" || token.value == u"<=" ||
             token.value == u">" || token.value == u">=")) {
            ++m_pos;
            ExprPtr expr = binary(Expr::Type::Compare, std::move(left), parseAdditive());
            // The operator itself is kept in the node's name, as "=", "<>", "<", "<=", ">" or
            // ">=". The token reference still points at the operator although m_pos has moved on.
            expr->name = token.value;
            return expr;
        }
        // Two tokens are checked before either is consumed, so a "not" without "like" behind it is
        // left for the caller to deal with.
        const bool notLike =
            IsKeyword(token, QLatin1String("not")) && IsKeyword(peekAt(1), QLatin1String("like"));
        if (notLike || IsKeyword(token, QLatin1String("like"))) {
            m_pos += notLike ? 2 : 1;
            ExprPtr expr = binary(Expr::Type::Like, std::move(left), parseAdditive());
            expr->negated = notLike;
            return expr;
        }
        if (acceptKeyword(QLatin1String("is"))) {
            const bool negated = acceptKeyword(QLatin1String("not"));
            expectKeyword(QLatin1String("null"));
            // Copied out before the call because the order in which arguments are evaluated is
            // unspecified: with left->begin written beside std::move(left), the pointer could
            // already be empty when it is read.
            const int begin = left->begin;
            ExprPtr expr = unary(Expr::Type::IsNull, std::move(left), begin);
            expr->negated = negated;
            return expr;
        }
        return left;
    }

    // Groups from the left, which matters for subtraction: "10 - 4 - 3" is (10 - 4) - 3 = 3, not
    // 10 - (4 - 3) = 9. There is no level for products; "*" is accepted in a select list and after
    // DELETE, not between values.
    ExprPtr parseAdditive()
    {
        ExprPtr left = parseUnary();
        for (;;) {
            if (acceptSymbol(QLatin1String("+")))
                left = binary(Expr::Type::Add, std::move(left), parseUnary());
            else if (acceptSymbol(QLatin1String("-")))
                left = binary(Expr::Type::Subtract, std::move(left), parseUnary());
            else
                return left;
        }
    }

    // The tokenizer hands over "-" as a symbol of its own, so a negative number arrives here as
    // Negate around a positive literal. In "a - -5" parseAdditive() takes the first sign and this
    // method the second.
    ExprPtr parseUnary()
    {
        const int begin = peek().begin;
        if (acceptSymbol(QLatin1String("-"))) {
            nest();
            ExprPtr operand = parseUnary();
            --m_depth;
            return unary(Expr::Type::Negate, std::move(operand), begin);
        }
        return parsePrimary();
    }

    // Reads a literal, a column, a call or a parenthesised expression. Tokens that can't start a
    // value leave the switch through break and reach syntaxError() with m_pos still on them, so
    // the message quotes the offending token.
    ExprPtr parsePrimary()
    {
        const Token& token = peek();
        auto expr = std::make_unique<Expr>();
        expr->begin = token.begin;
        expr->end = token.end;
        switch (token.type) {
        case TokenType::Number: {
            bool ok = false;
            // The tokenizer lets through digits of any length; the limit of 64 bits is enforced
            // here.
            expr->number = token.value.toLongLong(&ok);
            if (!ok)
                throw DatabaseError(QStringLiteral("Número grande demais: %1").arg(token.value));
            expr->type = Expr::Type::Number;
            ++m_pos;
            return expr;
        }
        case TokenType::Text:
            expr->type = Expr::Type::Text;
            expr->text = token.value;
            ++m_pos;
            return expr;
        case TokenType::Time: {
            // The literal is turned into seconds at once, so a bad time is reported while parsing.
            // The message quotes the statement's text because token.value has lost its "#" marks.
            const std::optional<qint64> seconds = ParseJetDateTime(token.value);
            if (!seconds)
                throw DatabaseError(
                    QStringLiteral("Literal de hora inválido: %1").arg(source(token.begin, token.end)));
            expr->type = Expr::Type::Time;
            expr->number = *seconds;
            ++m_pos;
            return expr;
        }
        case TokenType::Symbol:
            if (token.value == u"(") {
                ++m_pos;
                ExprPtr inner = parseExpression();
                // Parentheses get no node of their own. The inner node's range is widened over
                // them instead, so "(a + b) - c" starts at the parenthesis and a quoted piece
                // keeps its brackets balanced.
                inner->begin = token.begin;
                inner->end = peek().end;
                expectSymbol(QLatin1String(")"));
                return inner;
            }
            break;
        case TokenType::Name:
            // "null" is missing from reservedWords and is recognised here instead. In brackets it
            // is no keyword, so "[null]" goes on to be read as a column.
            if (IsKeyword(token, QLatin1String("null"))) {
                expr->type = Expr::Type::Null;
                ++m_pos;
                return expr;
            }
            if (isReserved(token))
                break;
            ++m_pos;
            // A name directly before "(" is a call, whatever the name; whether such a function
            // exists is not decided here. Without the parenthesis it is a column, or the qualifier
            // of one if a dot follows.
            if (acceptSymbol(QLatin1String("(")))
                return parseCall(std::move(expr), token.value);
            expr->type = Expr::Type::Column;
            expr->name = token.value;
            if (acceptSymbol(QLatin1String("."))) {
                expr->qualifier = token.value;
                const Token& column = expectName(QStringLiteral("o nome de uma coluna depois de \".\""));
                expr->name = column.value;
                expr->end = column.end;
            }
            return expr;
        case TokenType::End:
            break;
        }
        syntaxError(QStringLiteral("um valor ou uma coluna"));
    }

    // Entered with the opening parenthesis already consumed and call->begin set to the function's
    // name. An empty list is allowed. The height is raised argument by argument, since the deepest
    // one decides it.
    ExprPtr parseCall(ExprPtr call, const QString& name)
    {
        call->type = Expr::Type::Call;
        call->name = name;
        if (!isSymbol(QLatin1String(")"))) {
            do {
                call->args.push_back(parseExpression());
                call->height = std::max(call->height, call->args.back()->height + 1);
            } while (acceptSymbol(QLatin1String(",")));
        }
        call->end = peek().end;
        expectSymbol(QLatin1String(")"));
        return call;
    }

    // Takes over both operands. Their ranges and heights are read before they are moved into args,
    // as the pointers are empty afterwards.
    ExprPtr binary(Expr::Type type, ExprPtr left, ExprPtr right)
    {
        auto expr = std::make_unique<Expr>();
        expr->type = type;
        expr->begin = left->begin;
        expr->end = right->end;
        expr->height = std::max(left->height, right->height) + 1;
        expr->args.push_back(std::move(left));
        expr->args.push_back(std::move(right));
        checkHeight(*expr);
        return expr;
    }

    ExprPtr unary(Expr::Type type, ExprPtr operand, int begin)
    {
        auto expr = std::make_unique<Expr>();
        expr->type = type;
        expr->begin = begin;
        // The end comes from the last token consumed, not from the operand, because IS NULL stands
        // behind its operand: in "hora is null" the operand ends at 4 and the whole expression at
        // 12. For NOT and "-" that last token belongs to the operand anyway.
        expr->end = m_pos > 0 ? m_tokens.at(m_pos - 1).end : operand->end;
        expr->height = operand->height + 1;
        expr->args.push_back(std::move(operand));
        checkHeight(*expr);
        return expr;
    }

    void checkHeight(const Expr& expr) const
    {
        if (expr.height > maxHeight)
            throw DatabaseError(QStringLiteral("Expressão longa demais: %1").arg(rest(expr.begin)));
    }

    // For prefix operators that recurse without parseExpression(). It just counts up; the caller
    // must lower m_depth again after its operand.
    void nest()
    {
        if (++m_depth > maxNesting)
            throw DatabaseError(QStringLiteral("Expressão aninhada demais: %1").arg(rest(peek().begin)));
    }

    // Token access.

    const Token& peek() const { return m_tokens.at(m_pos); }
    // Clamped to the last token, the End one, so callers can look ahead near the end of the
    // statement without checking the size.
    const Token& peekAt(int ahead) const
    {
        return m_tokens.at(qMin(m_pos + ahead, int(m_tokens.size()) - 1));
    }

    bool isSymbol(QLatin1String symbol) const
    {
        return peek().type == TokenType::Symbol && peek().value == symbol;
    }

    bool acceptSymbol(QLatin1String symbol)
    {
        if (!isSymbol(symbol))
            return false;
        ++m_pos;
        return true;
    }

    // The accept methods move on only if the token matches and otherwise change nothing, which is
    // what lets callers try alternatives in turn. The expect methods throw instead.
    bool acceptKeyword(QLatin1String keyword)
    {
        if (!IsKeyword(peek(), keyword))
            return false;
        ++m_pos;
        return true;
    }

    void expectSymbol(QLatin1String symbol)
    {
        if (!acceptSymbol(symbol))
            syntaxError(QStringLiteral("\"%1\"").arg(symbol));
    }

    void expectKeyword(QLatin1String keyword)
    {
        if (!acceptKeyword(keyword))
            syntaxError(QString(keyword).toUpper());
    }

    // Refuses reserved words, so "select programa from where" complains about the missing table
    // instead of taking "where" for its name. The reference returned points into the token list
    // and stays valid while parsing goes on.
    const Token& expectName(const QString& what)
    {
        const Token& token = peek();
        if (token.type != TokenType::Name || isReserved(token))
            syntaxError(what);
        ++m_pos;
        return token;
    }

    static bool isReserved(const Token& token)
    {
        // Brackets turn a reserved word into an ordinary name, as in "[order]". The size test
        // skips the search for longer names; 8 is the length of "distinct", the longest entry, and
        // must grow if a longer word is added to the list.
        if (token.type != TokenType::Name || token.bracketed || token.value.size() > 8)
            return false;
        for (QLatin1String word : reservedWords) {
            if (IsKeyword(token, word))
                return true;
        }
        return false;
    }

    // Describes the current token, so it has to be called before stepping past the unexpected one.
    // At the End token there is nothing to quote and the message says what is missing.
    [[noreturn]] void syntaxError(const QString& expected) const
    {
        if (peek().type == TokenType::End)
            throw DatabaseError(QStringLiteral("Comando incompleto: falta %1 no fim").arg(expected));
        throw DatabaseError(QStringLiteral("Erro de sintaxe: esperava-se %1 em vez de: %2")
                                .arg(expected, rest(peek().begin)));
    }

    QString source(int begin, int end) const { return m_text.mid(begin, end - begin); }

    QString rest(int begin) const { return JetExcerpt(m_text, begin); }

    const QString& m_text;
    const QVector<Token>& m_tokens;
    int m_pos = 0;
    int m_depth = 0;
};

} // namespace

// The Parser lives for this one call, so the references it holds need to last no longer than the
// arguments.
Statement ParseJet(const QString& statement, const QVector<Token>& tokens)
{
    return Parser(statement, tokens).run();
}
