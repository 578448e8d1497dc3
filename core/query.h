#pragma once

#include "jet/translator.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

class Connection;
class Query;

// One result value read by name.
class Field
{
public:
    Field(QVariant value, ValueKind kind) : m_value(std::move(value)), m_kind(kind) {}
    QString AsString() const; // NULL reads as ""; a date/time as JetDateTimeText
    int AsInteger() const;    // NULL or "" reads as 0; a text that is no number throws ConversionError
    bool IsNull() const { return m_value.isNull(); }

private:
    QVariant m_value;
    ValueKind m_kind;
};

// A query object bound to the connection, holding one statement at a time. Reads use a static cursor: every
// row is read into memory when the query opens, so a walk never touches the database.
class Query : public QObject
{
    Q_OBJECT

public:
    // The statement as a list of lines, joined by line breaks when run; changing it closes the query.
    class Lines
    {
    public:
        void Clear();
        void Add(const QString& line);
        QString Text() const { return m_lines.join(QLatin1Char('\n')); }
        int Count() const { return int(m_lines.size()); }

    private:
        friend class Query;
        explicit Lines(Query& owner) : m_owner(owner) {}
        Query& m_owner;
        QStringList m_lines;
    };

    explicit Query(Connection& connection, QObject* parent = nullptr);

    // A query's rows, apart from the query: a query of another thread, on a connection of that thread's own,
    // reads them and hands them over (TakeRows) to one of the window's thread (Adopt).
    struct Rows
    {
        QVector<ResultColumn> columns;
        QVector<QVariant> cells;
        // Each cell that SQLite gave as a whole number, once more as that number (0 elsewhere), with a flag:
        // walks read start times, durations and weekdays on every row of every tick.
        QVector<qint64> integers;
        QByteArray isInteger;
        int width = 0;
        int rowCount = 0;
    };
    // Holds the rows read apart as if its statement (lines) had been opened here.
    void Adopt(const QStringList& lines, Rows rows);
    // Hands its rows over (to a query of another thread) and is closed.
    Rows TakeRows();

    Lines SQL;

    // Runs the read statement and reads all its rows. Throws DatabaseError; the query then stays closed.
    void Open();
    void Close();
    bool Active() const { return m_active; }

    void First();
    void Next();
    bool Eof() const; // passed the last row (also true for an empty or closed query)
    int RecordCount() const;
    int RecNo() const { return m_row; } // 0-based cursor row; RecordCount() when past the end
    void SetRecNo(int row);

    // The current row's value under a result name (case-insensitive; the first column of that name).
    // Throws DatabaseError for a name the result does not have.
    Field FieldByName(const QString& name) const;

    // Runs a write statement. Throws DatabaseError; a failed statement changes nothing.
    void ExecSQL();

    // For grids: the result's shape and any cell, read as text.
    int FieldCount() const { return int(m_columns.size()); }
    int FieldIndex(const QString& name) const; // -1 when absent
    QString FieldName(int column) const;       // the result name of a column, "" out of range
    QString CellText(int row, int column) const;
    // A cell stored as a whole number (a date/time in seconds, a weekday) as that number; nothing for
    // anything else, NULL included, or out of range.
    std::optional<qint64> CellInteger(int row, int column) const;
    // Every cell, row after row; equal vectors hold equal rows (a copy is cheap, the data is shared).
    const QVector<QVariant>& Cells() const { return m_cells; }

    // Rows with the given integer value in a field move ahead of the others, each group keeping its order.
    void MoveRowsFirst(const QString& field, int value);
    // Drops the rows for which drop(row) holds, the others keeping their order: what a re-run gives when
    // the only change is that the statement's condition now leaves those rows out. The cursor goes to the
    // first row. Returns how many went; rowsChanged only when any did.
    int DropRows(const std::function<bool(int row)>& drop);

signals:
    // The rows were replaced or dropped (open, close, reorder).
    void rowsChanged();

private:
    static Rows Read(Connection& connection, const QString& statement); // throws DatabaseError
    void take(Rows rows);

    Connection& m_connection;
    const QVariant& cell(int row, int column) const { return m_cells.at(qsizetype(row) * m_width + column); }

    QVector<ResultColumn> m_columns;
    QVector<QVariant> m_cells;  // row after row, m_width values each: one allocation for the whole result
    QVector<qint64> m_integers; // the same cells as whole numbers, where m_isInteger says they are
    QByteArray m_isInteger;
    void appendRowFrom(int row, QVector<QVariant>& cells, QVector<qint64>& integers,
                       QByteArray& isInteger) const;
    int m_width = 0;
    int m_rowCount = 0;
    mutable QHash<QString, int> m_fieldLookup; // names as callers spell them -> column
    int m_row = 0;
    bool m_active = false;
};
