/*
 * Runs translated statements on SQLite and keeps a read's whole result in memory for cursor walks,
 * grids and reordering. A read lifts compared integers into parameters, so that the connection's
 * cached statement can serve again, and copies its rows into three parallel vectors. A cell lives
 * at row * width + column in all three, so code that rearranges one must rearrange the others
 * alike. Writes take a separate path and prepare a fresh statement each time. Slots hear of
 * replaced rows through rowsChanged, sent once the new state is complete.
 */
#include "query.h"

#include "connection.h"
#include "errors.h"
#include "jet/datetime.h"
#include "sqliteerror.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <utility>

#include <sqlite3.h>

namespace {

using StatementPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

sqlite3* OpenHandle(const Connection& connection)
{
    sqlite3* db = connection.handle();
    if (!db)
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto"));
    return db;
}

// Exactly one SQLite statement from the translated text; any trailing statement is refused, never run.
StatementPtr Prepare(sqlite3* db, const QString& sql)
{
    // Has to outlive the check of tail, which points into this buffer.
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, &tail);
    // Owned before the checks, so each throw below finalizes it.
    StatementPtr statement(raw, &sqlite3_finalize);
    if (rc != SQLITE_OK)
        throw EngineError(db, rc);
    // Blank or comment-only text prepares without an error but yields no statement.
    if (!statement)
        throw DatabaseError(QStringLiteral("A instrução está vazia"));
    if (!QByteArray(tail).trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Só uma instrução pode ser executada de cada vez"));
    return statement;
}

// Keeps SQLite's storage type in the variant, because Field switches on it: an integer must stay a
// qint64 to be seen as QMetaType::LongLong. NULL becomes an invalid QVariant, for which isNull()
// is true.
QVariant ColumnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                              sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    default:
        return QVariant();
    }
}

// The translated text with its compared whole numbers taken out as parameters, so that one prepared statement
// serves every run of the same shape (the refresh's statements differ only in the clock time and the
// weekday). Only a number right after a comparison operator is taken: that is a value, and an integer
// parameter compares exactly as the integer literal does; numbers elsewhere (ORDER BY positions, inside
// quoted texts or names) stay in the text.
struct LiftedStatement
{
    QByteArray sql;
    QVector<qint64> values; // parameter i + 1
};

// Copies the text byte by byte, taking quoted parts whole. For example, "dia = 3 AND hora >= 1200
// ORDER BY 2" becomes "dia = ?1 AND hora >= ?2 ORDER BY 2" with the values 3 and 1200; the last 2
// follows a letter, not an operator, and stays.
LiftedStatement LiftComparedIntegers(const QString& translated)
{
    const QByteArray text = translated.toUtf8();
    LiftedStatement lifted;
    lifted.sql.reserve(text.size());
    // The dot counts as a word character so that 12.5 is not cut into a parameter and a rest.
    // Bytes from 0x80 up belong to UTF-8 letters.
    const auto isWordChar = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
               c == '.' || (static_cast<unsigned char>(c) >= 0x80);
    };
    // A negative number stays in the text: in "= -5" the minus has replaced the operator here by
    // the time the digit is reached.
    char lastSignificant = 0; // the last character outside blanks, quotes excepted
    qsizetype i = 0;
    while (i < text.size()) {
        const char c = text.at(i);
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            const char close = c == '[' ? ']' : c;
            qsizetype end = i + 1;
            // A doubled quote stands for itself and does not close the literal.
            while (end < text.size()) {
                if (text.at(end) == close) {
                    // Only quotes can be doubled; a bracketed name ends at its first closing
                    // bracket.
                    if (close != ']' && end + 1 < text.size() && text.at(end + 1) == close) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // Steps past the closing quote; the minimum keeps an unterminated literal within the
            // text.
            end = std::min(end + 1, text.size());
            lifted.sql.append(text.mid(i, end - i));
            lastSignificant = close;
            i = end;
            continue;
        }
        if (c >= '0' && c <= '9' &&
            (lastSignificant == '=' || lastSignificant == '<' || lastSignificant == '>') &&
            (i == 0 || !isWordChar(text.at(i - 1)))) {
            qsizetype end = i;
            while (end < text.size() && text.at(end) >= '0' && text.at(end) <= '9')
                ++end;
            bool ok = false;
            const qint64 value = text.mid(i, end - i).toLongLong(&ok);
            // A number too large for qint64, or one that runs on into a word, is not lifted. Its
            // first digit is then copied below and becomes lastSignificant, which keeps the
            // remaining digits from being tried on their own.
            if (ok && (end == text.size() || !isWordChar(text.at(end)))) {
                lifted.values.append(value);
                // The value is appended first, so the new size is its parameter number, counted
                // from 1.
                lifted.sql.append('?').append(QByteArray::number(lifted.values.size()));
                // Stands for the number just replaced, so the operator before it no longer applies
                // to what follows.
                lastSignificant = '0';
                i = end;
                continue;
            }
        }
        lifted.sql.append(c);
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r')
            lastSignificant = c;
        ++i;
    }
    return lifted;
}

// Leaves a kept statement ready for its next run, however this one ends.
struct StatementReset
{
    sqlite3_stmt* statement;
    ~StatementReset()
    {
        // Resetting ends the run but leaves the bound values in place, hence the separate
        // clearing. The code sqlite3_reset returns only repeats a failure of the last step, which
        // the reader has already thrown.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

ConversionError NotAnInteger(const QString& text)
{
    return ConversionError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
}

} // namespace

QString Field::AsString() const
{
    if (m_value.isNull())
        return QString();
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
        if (m_kind == ValueKind::DateTime)
            return JetDateTimeText(m_value.toLongLong());
        return QString::number(m_value.toLongLong());
    case QMetaType::Double: {
        const double number = m_value.toDouble();
        // Rounds down rather than toward zero, so a moment before the epoch falls in the second
        // that contains it: -0.5 becomes -1.
        if (m_kind == ValueKind::DateTime)
            return JetDateTimeText(qint64(std::floor(number)));
        // Fifteen digits hide the binary rounding: 0.1 reads as "0.1", not "0.10000000000000001".
        return QString::number(number, 'g', 15);
    }
    default:
        return m_value.toString();
    }
}

// A floating value loses its fraction toward zero, so 2.9 reads as 2 and -2.9 as -2. A text is
// trimmed and must be a whole decimal number, so the text "2.9" throws.
int Field::AsInteger() const
{
    if (m_value.isNull())
        return 0;
    qint64 number = 0;
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
        number = m_value.toLongLong();
        break;
    case QMetaType::Double: {
        // Checked before the conversion: a stored 1e300 (or NaN) has no integer to convert to.
        const double whole = std::trunc(m_value.toDouble());
        // Written as a negated range test because NaN fails both comparisons and so reaches the
        // throw.
        if (!(whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max()))
            throw NotAnInteger(QString::number(m_value.toDouble(), 'g', 15));
        number = qint64(whole);
        break;
    }
    default: {
        const QString text = m_value.toString().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        number = text.toLongLong(&ok, 10);
        if (!ok)
            throw NotAnInteger(m_value.toString());
    }
    }
    // Catches the 64-bit integers and the texts that int cannot hold, such as 3000000000.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw NotAnInteger(QString::number(number));
    return int(number);
}

void Query::Lines::Clear()
{
    m_lines.clear();
    m_owner.Close();
}

void Query::Lines::Add(const QString& line)
{
    // Changed before closing, so a slot on rowsChanged already sees the new statement.
    m_lines.append(line);
    m_owner.Close();
}

// Both the connection and the owner inside SQL are held by reference, so the connection must
// outlive the query's use of it.
Query::Query(Connection& connection, QObject* parent) : QObject(parent), SQL(*this), m_connection(connection)
{
}

// Works only from its arguments and a local result, so a throw at any point leaves no query half
// filled.
Query::Rows Query::Read(Connection& connection, const QString& statement)
{
    sqlite3* db = OpenHandle(connection);
    const TranslatedStatement translated = TranslateJet(statement);
    if (!translated.returnsRows)
        throw DatabaseError(
            QStringLiteral("A instrução não devolve linhas e não pode ser aberta como consulta"));

    const LiftedStatement lifted = LiftComparedIntegers(translated.sql);
    sqlite3_stmt* prepared = connection.cachedStatement(lifted.sql);
    // Covers the throws below as well: the error is built from the connection first, and the reset
    // happens as the stack unwinds. The statement is not finalized here, since it comes from the
    // connection's cache.
    const StatementReset resetAfterwards{prepared};
    for (int i = 0; i < lifted.values.size(); ++i)
        sqlite3_bind_int64(prepared, i + 1, lifted.values.at(i));
    const int width = sqlite3_column_count(prepared);
    // A different width would pair names and kinds with the wrong values, so it is refused before
    // the first row is read.
    if (width != translated.columns.size())
        throw DatabaseError(QStringLiteral("A instrução traduzida devolve %1 colunas em vez de %2")
                                .arg(width)
                                .arg(translated.columns.size()));

    Rows rows;
    for (;;) {
        const int rc = sqlite3_step(prepared);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw EngineError(db, rc);
        for (int column = 0; column < width; ++column) {
            // The flag is what tells a stored 0 from the filler 0 of a cell that is no integer.
            const bool integer = sqlite3_column_type(prepared, column) == SQLITE_INTEGER;
            rows.integers.append(integer ? qint64(sqlite3_column_int64(prepared, column)) : 0);
            rows.isInteger.append(integer ? '\1' : '\0');
            rows.cells.append(ColumnValue(prepared, column));
        }
        ++rows.rowCount;
    }
    rows.columns = translated.columns;
    rows.width = width;
    return rows;
}

void Query::Open()
{
    // Closing first means a failed read cannot leave the previous rows on show under the new
    // statement.
    Close();
    take(Read(m_connection, SQL.Text()));
}

void Query::Adopt(const QStringList& lines, Rows rows)
{
    Close();
    // Set directly and before take(), so slots on rowsChanged find the statement that belongs to
    // the rows.
    SQL.m_lines = lines;
    take(std::move(rows));
}

Query::Rows Query::TakeRows()
{
    Rows rows;
    // Exchanging moves the data out without copying it and leaves empty vectors behind. Width and
    // row count must be read before Close() sets them to zero.
    rows.columns = std::exchange(m_columns, {});
    rows.cells = std::exchange(m_cells, {});
    rows.integers = std::exchange(m_integers, {});
    rows.isInteger = std::exchange(m_isInteger, {});
    rows.width = m_width;
    rows.rowCount = m_rowCount;
    Close();
    return rows;
}

void Query::take(Rows rows)
{
    m_columns = std::move(rows.columns);
    m_cells = std::move(rows.cells);
    m_integers = std::move(rows.integers);
    m_isInteger = std::move(rows.isInteger);
    m_width = rows.width;
    m_rowCount = rows.rowCount;
    // The remembered column numbers belong to the previous result and could point at other columns
    // in this one.
    m_fieldLookup.clear();
    m_row = 0;
    m_active = true;
    emit rowsChanged();
}

// Emits nothing when already closed. Reopening an active query therefore signals twice, once for
// the closing and once for the new rows.
void Query::Close()
{
    if (!m_active)
        return;
    m_active = false;
    m_columns.clear();
    m_cells.clear();
    m_integers.clear();
    m_isInteger.clear();
    m_width = 0;
    m_rowCount = 0;
    m_fieldLookup.clear();
    m_row = 0;
    emit rowsChanged();
}

void Query::First()
{
    m_row = 0;
}

void Query::Next()
{
    // Stops one past the last row, where Eof() turns true: with 3 rows the cursor runs from 0 to
    // 3.
    if (m_row < RecordCount())
        ++m_row;
}

bool Query::Eof() const
{
    return m_row >= RecordCount();
}

int Query::RecordCount() const
{
    return m_rowCount;
}

void Query::SetRecNo(int row)
{
    // Out-of-range rows are pulled in: with 3 rows, -1 gives 0 and 10 gives 3, which is past the
    // end.
    m_row = std::clamp(row, 0, RecordCount());
}

Field Query::FieldByName(const QString& name) const
{
    if (!m_active)
        throw DatabaseError(
            QStringLiteral("A consulta não está aberta; o campo '%1' não pode ser lido").arg(name));
    // The name is resolved before the row count is looked at, so an unknown field throws on an
    // empty result too.
    const int column = FieldIndex(name);
    if (column < 0)
        throw DatabaseError(QStringLiteral("O campo '%1' não existe no resultado da consulta").arg(name));
    const ValueKind kind = m_columns.at(column).kind;
    // With no rows each known field reads as NULL, that is "" or 0.
    if (m_rowCount == 0)
        return Field(QVariant(), kind);
    // Past the end the cursor still stands on the last row, as a walk that just ended expects.
    const int row = std::min(m_row, m_rowCount - 1);
    return Field(cell(row, column), kind);
}

void Query::ExecSQL()
{
    // Rows read before the write are dropped even if the write then fails.
    Close();
    sqlite3* db = OpenHandle(m_connection);
    const TranslatedStatement translated = TranslateJet(SQL.Text());
    if (translated.returnsRows)
        throw DatabaseError(
            QStringLiteral("A instrução devolve linhas e não pode ser executada como alteração"));

    // One SQLite statement per write: when it fails, SQLite undoes whatever part of it had been applied.
    StatementPtr statement = Prepare(db, translated.sql);
    // Steps until SQLite reports the end; a row given back on the way is ignored.
    for (;;) {
        const int rc = sqlite3_step(statement.get());
        if (rc == SQLITE_DONE)
            return;
        if (rc != SQLITE_ROW)
            throw EngineError(db, rc);
    }
}

// The first matching column wins, and a miss is remembered as -1. Entries are kept by the caller's
// spelling, so "Canal" and "canal" take one each for the same column. Although const, this writes
// to the lookup, so even plain reads of one query must not run on two threads at once.
int Query::FieldIndex(const QString& name) const
{
    // Walks read the same few fields on every row: remember each spelling once it has been resolved.
    if (const auto known = m_fieldLookup.constFind(name); known != m_fieldLookup.cend())
        return known.value();
    int found = -1;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    m_fieldLookup.insert(name, found);
    return found;
}

QString Query::FieldName(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).name : QString();
}

std::optional<qint64> Query::CellInteger(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columns.size())
        return std::nullopt;
    // With a width of 4, row 2 and column 1 give index 9. The product is taken in qsizetype so
    // that it cannot overflow an int.
    const qsizetype at = qsizetype(row) * m_width + column;
    if (!m_isInteger.at(at))
        return std::nullopt;
    return m_integers.at(at);
}

// Appends one row's slice of all three vectors to the targets, which keeps them parallel.
// MoveRowsFirst and DropRows both rebuild through it; row must be in range.
void Query::appendRowFrom(int row, QVector<QVariant>& cells, QVector<qint64>& integers,
                          QByteArray& isInteger) const
{
    const qsizetype first = qsizetype(row) * m_width;
    for (int c = 0; c < m_width; ++c) {
        cells.append(m_cells.at(first + c));
        integers.append(m_integers.at(first + c));
        isInteger.append(m_isInteger.at(first + c));
    }
}

QString Query::CellText(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columns.size())
        return QString();
    // Goes through Field, so a grid shows the same text that FieldByName would give.
    return Field(cell(row, column), m_columns.at(column).kind).AsString();
}

void Query::MoveRowsFirst(const QString& field, int value)
{
    const int column = FieldIndex(field);
    if (column < 0)
        throw DatabaseError(QStringLiteral("O campo '%1' não existe no resultado da consulta").arg(field));
    // Row numbers are sorted instead of cells. Moving 5 first in a field holding 2, 5, 2, 5 turns
    // the order 0, 1, 2, 3 into 1, 3, 0, 2, and the cells are then copied in that order.
    QVector<int> order(m_rowCount);
    std::iota(order.begin(), order.end(), 0);
    std::stable_partition(order.begin(), order.end(), [&](int row) {
        bool ok = false;
        // NULL or a text that is no number fails the conversion and stays in the second group,
        // while the text "5" does match 5.
        const qint64 number = cell(row, column).toLongLong(&ok);
        return ok && number == value;
    });
    QVector<QVariant> reordered;
    QVector<qint64> integers;
    QByteArray isInteger;
    reordered.reserve(m_cells.size());
    integers.reserve(m_cells.size());
    isInteger.reserve(m_cells.size());
    for (const int row : std::as_const(order))
        appendRowFrom(row, reordered, integers, isInteger);
    m_cells = std::move(reordered);
    m_integers = std::move(integers);
    m_isInteger = std::move(isInteger);
    m_row = 0;
    emit rowsChanged();
}

int Query::DropRows(const std::function<bool(int row)>& drop)
{
    // All rows are judged before anything is moved, so the numbers passed to drop refer to the
    // current order and it may read cells through this query.
    QVector<int> kept;
    kept.reserve(m_rowCount);
    for (int row = 0; row < m_rowCount; ++row) {
        if (!drop(row))
            kept.append(row);
    }
    const int dropped = m_rowCount - int(kept.size());
    m_row = 0;
    // The cells are left untouched here, so copies taken from Cells() go on sharing their data.
    if (dropped == 0)
        return 0;
    QVector<QVariant> cells;
    QVector<qint64> integers;
    QByteArray isInteger;
    const qsizetype size = qsizetype(kept.size()) * m_width;
    cells.reserve(size);
    integers.reserve(size);
    isInteger.reserve(size);
    for (const int row : std::as_const(kept))
        appendRowFrom(row, cells, integers, isInteger);
    m_cells = std::move(cells);
    m_integers = std::move(integers);
    m_isInteger = std::move(isInteger);
    // Updated before the signal, so that slots see a count that fits the cells. The columns stay
    // the same, which keeps the field lookup valid.
    m_rowCount = int(kept.size());
    emit rowsChanged();
    return dropped;
}
