// The SQL is built by joining many small pieces: let each join be one allocation.
#define QT_USE_QSTRINGBUILDER

#include "emitter.h"

#include "expressions.h"
#include "tables.h"

#include <algorithm>

namespace {

// A result column with where it came from, so a compound ORDER BY can find it by its source too.
struct OutputColumn
{
    // The expression as SQLite SQL, without the " AS name" that selectCore appends.
    QString sql;
    ResultColumn result;
    ResolvedColumn source; // set for a plain column reference
};

// Turns one parsed statement into SQLite SQL. m_expressions carries the FROM scope from one method
// to the next, so each public method or core must resolve its tables and set the scope before it
// translates any expression. The first failure throws, so no partly built statement is returned.
class Emitter
{
public:
    explicit Emitter(const QString& text) : m_expressions(text) {}

    TranslatedStatement select(const SelectStatement& statement)
    {
        TranslatedStatement out;
        out.returnsRows = true;
        // One column list per core. selectCore fills the newest list through a reference, which
        // stays valid because coreColumns does not grow again until that call has returned. The
        // first list decides the names and kinds of the result.
        std::vector<std::vector<OutputColumn>> coreColumns;
        QString sql;
        // At least one core is required, since front() is read after the loop.
        for (std::size_t i = 0; i < statement.cores.size(); ++i) {
            const SelectCore& core = statement.cores[i];
            const bool onlyCore = statement.cores.size() == 1;
            // unionAll[i - 1] is the join between core i - 1 and core i, so three cores need two
            // entries.
            if (i > 0)
                sql += statement.unionAll[i - 1] ? QLatin1String(" UNION ALL ") : QLatin1String(" UNION ");
            sql += selectCore(core, coreColumns.emplace_back(), onlyCore);
            if (i > 0)
                checkUnionShape(coreColumns.front(), coreColumns.back());
        }
        // In a union only the last ORDER BY counts: it orders every row, by columns of the result. Earlier
        // ones are dropped (SQLite refuses them inside a compound).
        if (statement.cores.size() > 1 && !statement.cores.back().orderBy.empty())
            sql += compoundOrderBy(statement.cores.back().orderBy, coreColumns.front());
        out.sql = sql;
        // The caller gets the names and kinds of the first core, as SQLite also names the columns
        // of a compound after its first SELECT.
        for (const OutputColumn& column : coreColumns.front())
            out.columns.append(column.result);
        return out;
    }

    TranslatedStatement insert(const InsertStatement& statement)
    {
        const JetTable* table = resolveTable(statement.table);
        m_expressions.setScope({}); // values name no columns
        std::vector<const JetColumn*> columns;
        // Without a column list the values go to all the table's columns, in table order.
        if (statement.columns.empty()) {
            for (const JetColumn& column : *table)
                columns.push_back(&column);
        }
        for (const ColumnName& name : statement.columns) {
            const JetColumn* column = resolveTargetColumn(table, name);
            // Resolved pointers are compared rather than the written names, so two spellings that
            // resolve to one column count as a repeat.
            for (const JetColumn* listed : columns) {
                if (listed == column)
                    fail(QStringLiteral("Coluna repetida no INSERT: ") + column->name);
            }
            columns.push_back(column);
        }
        // This must come before the loop below, which uses one index for both columns and values.
        if (columns.size() != statement.values.size()) {
            fail(QStringLiteral("O INSERT lista %1 colunas e %2 valores: %3")
                     .arg(QString::number(columns.size()), QString::number(statement.values.size()),
                          source(statement.valuesBegin, statement.valuesEnd)));
        }
        QStringList names;
        QStringList values;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            names << columns[i]->name;
            // translate works out the kind of the value, then toColumn converts it to what this
            // column stores or refuses it.
            values << m_expressions.toColumn(m_expressions.translate(*statement.values[i]), *columns[i]);
        }
        TranslatedStatement out;
        out.sql = QLatin1String("INSERT INTO ") + table->name + QLatin1String(" (") +
                  names.join(QLatin1String(", ")) + QLatin1String(") VALUES (") +
                  values.join(QLatin1String(", ")) + QLatin1Char(')');
        return out;
    }

    TranslatedStatement update(const UpdateStatement& statement)
    {
        const JetTable* table = resolveTable(statement.table);
        // The scope is set before the assignments and the WHERE, so both may read columns of the
        // updated table.
        m_expressions.setScope({table});
        QStringList assignments;
        std::vector<const JetColumn*> assigned;
        for (const Assignment& assignment : statement.assignments) {
            // The target is written as its bare name because SQLite takes no table-qualified name
            // on the left side of SET, while columns inside the value come out qualified.
            const JetColumn* column = resolveTargetColumn(table, assignment.column);
            for (const JetColumn* earlier : assigned) {
                if (earlier == column)
                    fail(QStringLiteral("Coluna repetida no UPDATE: ") + column->name);
            }
            assigned.push_back(column);
            assignments << column->name + QLatin1String(" = ") +
                               m_expressions.toColumn(m_expressions.translate(*assignment.value), *column);
        }
        TranslatedStatement out;
        // With no WHERE, where() adds nothing and the statement updates every row.
        out.sql = QLatin1String("UPDATE ") + table->name + QLatin1String(" SET ") +
                  assignments.join(QLatin1String(", ")) + where(statement.where.get());
        return out;
    }

    TranslatedStatement remove(const DeleteStatement& statement)
    {
        const JetTable* table = resolveTable(statement.table);
        m_expressions.setScope({table});
        TranslatedStatement out;
        // A missing WHERE deletes every row of the table.
        out.sql = QLatin1String("DELETE FROM ") + table->name + where(statement.where.get());
        return out;
    }

private:
    // SELECT

    QString selectCore(const SelectCore& core, std::vector<OutputColumn>& columns, bool orderHere)
    {
        // Builds one SELECT and appends its result columns to `columns`, which must arrive empty
        // because the whole list is written out as the select list.
        std::vector<const JetTable*> from;
        for (const TableName& name : core.from) {
            const JetTable* table = resolveTable(name);
            // A table listed twice would make each of its unqualified column names ambiguous in
            // resolveColumn.
            if (std::find(from.begin(), from.end(), table) != from.end())
                fail(QStringLiteral("Tabela repetida no FROM: ") + table->name);
            from.push_back(table);
        }
        // Everything below resolves names against this scope: the items, the WHERE and the ORDER
        // BY. It stays in force until the next core replaces it.
        m_expressions.setScope(from);
        // Counts per core, so the numbering starts again in each SELECT of a union. Two unaliased
        // trim calls with a plain column between them become Expr1000 and Expr1001; the column
        // keeps its own name and uses up no number.
        int unnamed = 0;
        for (const SelectItem& item : core.items) {
            if (item.star)
                expandStar(item, columns);
            else
                columns.push_back(selectExpression(item, unnamed));
        }
        QStringList list;
        // The result name is quoted because it may be a qualified one such as "tv.canal", which
        // has to be a single identifier after AS.
        for (const OutputColumn& column : columns)
            list << column.sql + QLatin1String(" AS ") + SqlName(column.result.name);
        QStringList tables;
        for (const JetTable* table : m_expressions.scope())
            tables << table->name;
        QString sql = QLatin1String(core.distinct ? "SELECT DISTINCT " : "SELECT ") +
                      list.join(QLatin1String(", ")) + QLatin1String(" FROM ") +
                      tables.join(QLatin1String(", ")) + where(core.where.get());
        // In a union orderHere is false, and select() writes the closing ORDER BY after the last
        // core instead.
        if (orderHere && !core.orderBy.empty())
            sql += simpleOrderBy(core.orderBy, columns);
        return sql;
    }

    void expandStar(const SelectItem& item, std::vector<OutputColumn>& columns)
    {
        // A plain star takes every FROM table in order; "table.*" skips all but the named one.
        for (const JetTable* table : m_expressions.scope()) {
            if (!item.starTable.isEmpty() && item.starTable.compare(table->name, Qt::CaseInsensitive) != 0)
                continue;
            for (const JetColumn& column : *table)
                columns.push_back(columnOutput({table, &column}));
        }
        // A table name that matched nothing has added no columns above, so it has to be refused
        // here or the item would silently disappear.
        if (!item.starTable.isEmpty() && !m_expressions.inScope(item.starTable))
            fail(QStringLiteral("Tabela fora do FROM: ") + item.starTable);
    }

    OutputColumn selectExpression(const SelectItem& item, int& unnamed)
    {
        const Expr& expr = *item.expr;
        // An unaliased column goes through columnOutput, which qualifies its name on a clash. With
        // an alias it is handled below like any other expression.
        if (expr.type == Expr::Type::Column && item.alias.isEmpty())
            return columnOutput(m_expressions.resolveColumn(expr));
        const Value value = m_expressions.translate(expr);
        // Conditions must stop here: ValueKindOf has no counterpart for them and would report them
        // as Text.
        if (value.kind == Kind::Condition)
            fail(QStringLiteral("Uma comparação não pode ser coluna do resultado: ") + source(expr));
        OutputColumn column;
        column.sql = value.sql;
        // A NULL item is reported as Text, so in a union it only pairs with a Text column.
        column.result.kind = ValueKindOf(value.kind);
        // Unnamed expressions get the names Jet gives them: Expr1000, Expr1001 ...
        column.result.name =
            item.alias.isEmpty() ? QStringLiteral("Expr%1").arg(1000 + unnamed++) : item.alias;
        // Keeps the origin of an aliased column, so that an ORDER BY closing a union can still
        // name it as "table.column".
        if (expr.type == Expr::Type::Column)
            column.source = m_expressions.resolveColumn(expr);
        return column;
    }

    // A column of a FROM table under its result name: qualified with its table when another FROM table has a
    // column of the same name ("tv.canal" and "canais.canal"), plain otherwise.
    OutputColumn columnOutput(const ResolvedColumn& resolved)
    {
        OutputColumn column;
        column.sql = resolved.column->qualifiedName;
        column.source = resolved;
        column.result.kind = resolved.column->kind;
        column.result.name = resolved.column->name;
        for (const JetTable* other : m_expressions.scope()) {
            if (other != resolved.table && other->find(column.result.name))
                column.result.name = resolved.column->qualifiedName;
        }
        return column;
    }

    void checkUnionShape(const std::vector<OutputColumn>& first, const std::vector<OutputColumn>& other)
    {
        // The sizes are compared first because the loop below indexes both lists by the length of
        // the first.
        if (first.size() != other.size()) {
            fail(QStringLiteral("Os SELECT da união têm números de colunas diferentes: %1 e %2")
                     .arg(QString::number(first.size()), QString::number(other.size())));
        }
        for (std::size_t i = 0; i < first.size(); ++i) {
            // SQLite itself would accept mixed types in one column, but the caller reads the whole
            // column by the one kind taken from the first SELECT. Names may differ.
            if (first[i].result.kind != other[i].result.kind) {
                fail(QStringLiteral("Os SELECT da união têm tipos diferentes na coluna %1 (%2)")
                         .arg(QString::number(i + 1), first[i].result.name));
            }
        }
    }

    // ORDER BY of a single SELECT: expressions over the FROM columns; a name that is no such column may name
    // a result column (an "as" name).
    QString simpleOrderBy(const std::vector<OrderTerm>& terms, const std::vector<OutputColumn>& columns)
    {
        QStringList list;
        for (const OrderTerm& term : terms) {
            const Expr& expr = *term.expr;
            QString sql;
            // FROM columns win over result names. A name found in several tables has a count above
            // 0, so it goes to orderExpression, where resolveColumn reports it as ambiguous.
            if (expr.type == Expr::Type::Column && expr.qualifier.isEmpty() &&
                m_expressions.countColumns(expr.name) == 0) {
                const int position = resultPosition(expr, columns);
                if (position == 0)
                    fail(QStringLiteral("Coluna desconhecida: ") + expr.name);
                // An alias is written as its position: an alias on the second column, sorted
                // descending, gives "ORDER BY 2 DESC".
                sql = QString::number(position);
            } else {
                sql = orderExpression(expr);
            }
            list << sql + QLatin1String(term.descending ? " DESC" : "");
        }
        return QLatin1String(" ORDER BY ") + list.join(QLatin1String(", "));
    }

    QString orderExpression(const Expr& expr)
    {
        const Value value = m_expressions.translate(expr);
        // SQLite reads a bare integer in ORDER BY as a column position, so a literal 2 would sort
        // by the second column instead of by a constant. The other constants order nothing and are
        // refused with it, as are conditions.
        if (value.kind == Kind::Condition || value.literalText || value.literalNumber ||
            value.kind == Kind::Null)
            fail(QStringLiteral("Termo inválido no ORDER BY: ") + source(expr));
        return value.sql;
    }

    // ORDER BY closing a union: each term names a column of the result (the first of that name), written as
    // its position, which is what SQLite accepts for every compound.
    QString compoundOrderBy(const std::vector<OrderTerm>& terms, const std::vector<OutputColumn>& columns)
    {
        QStringList list;
        for (const OrderTerm& term : terms) {
            const Expr& expr = *term.expr;
            // Anything other than a column reference gets position 0, so expressions and unknown
            // names end in the same error.
            const int position = expr.type == Expr::Type::Column ? resultPosition(expr, columns) : 0;
            if (position == 0)
                fail(QStringLiteral("O ORDER BY de uma união deve nomear uma coluna do resultado: ") +
                     source(expr));
            list << QString::number(position) + QLatin1String(term.descending ? " DESC" : "");
        }
        return QLatin1String(" ORDER BY ") + list.join(QLatin1String(", "));
    }

    // 1-based position of the first result column a name denotes: by its result name ("hora", "tv.canal",
    // "horaini"), or for "table.column" by the column it reads; 0 when there is none.
    static int resultPosition(const Expr& name, const std::vector<OutputColumn>& columns)
    {
        // Result names are tried before sources. For "SELECT canal FROM tv ORDER BY tv.canal"
        // within a union, the result name is "canal", so "tv.canal" fails the first pass and the
        // second finds it by its source.
        const QString full =
            name.qualifier.isEmpty() ? name.name : name.qualifier + QLatin1Char('.') + name.name;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].result.name.compare(full, Qt::CaseInsensitive) == 0)
                return int(i + 1);
        }
        // The second pass compares table names, so an unqualified name has nothing more to match.
        if (name.qualifier.isEmpty())
            return 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const ResolvedColumn& source = columns[i].source;
            // source.table is null for computed columns, so it must be tested before its name is
            // read.
            if (source.table && name.qualifier.compare(source.table->name, Qt::CaseInsensitive) == 0 &&
                name.name.compare(source.column->name, Qt::CaseInsensitive) == 0)
                return int(i + 1);
        }
        return 0;
    }

    QString where(const Expr* condition)
    {
        // A missing condition gives an empty string, so callers can append the result
        // unconditionally. The scope must already be set.
        if (!condition)
            return QString();
        return QLatin1String(" WHERE ") + m_expressions.condition(*condition);
    }

    const JetTable* resolveTable(const TableName& name)
    {
        // Never returns null, since an unknown name throws. Callers write table->name, the
        // schema's spelling, rather than the text of the statement.
        const JetTable* table = FindJetTable(name.name);
        if (!table)
            fail(QStringLiteral("Tabela desconhecida: ") + name.name);
        return table;
    }

    const JetColumn* resolveTargetColumn(const JetTable* table, const ColumnName& name)
    {
        const JetColumn* column = table->find(name.name);
        if (!column)
            fail(QStringLiteral("Coluna desconhecida: ") + table->name + QLatin1Char('.') + name.name);
        return column;
    }

    QString source(const Expr& expr) const { return m_expressions.source(expr); }
    QString source(int begin, int end) const { return m_expressions.source(begin, end); }

    [[noreturn]] static void fail(const QString& message) { FailTranslation(message); }

    // Holds the statement text for error messages and the current FROM scope, which is the only
    // state that changes during a translation.
    ExpressionTranslator m_expressions;
};

} // namespace

TranslatedStatement EmitJet(const QString& text, const Statement& statement)
{
    // A new emitter for each statement, so no scope is left over from an earlier one.
    Emitter emitter(text);
    if (const auto* select = std::get_if<SelectStatement>(&statement))
        return emitter.select(*select);
    if (const auto* insert = std::get_if<InsertStatement>(&statement))
        return emitter.insert(*insert);
    if (const auto* update = std::get_if<UpdateStatement>(&statement))
        return emitter.update(*update);
    return emitter.remove(std::get<DeleteStatement>(statement));
}
