#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>

class Query;

// One grid column: the result field it shows, its title and its width in pixels (0 = the view's default).
struct GridColumn
{
    QString field;
    QString title;
    int width = 0;
};

// Shows a query's rows in a grid (the data source between a query and its grid). Detaching it
// (setEnabled(false)) lets code walk the query without the grid following; attaching resets the view once,
// or not at all when the query holds the same rows as before.
// A column whose field the result lacks shows empty cells.
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    QueryModel(Query& query, QVector<GridColumn> columns, QObject* parent = nullptr);

    void setEnabled(bool enabled);
    bool enabled() const { return m_enabled; }
    const QVector<GridColumn>& columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void refresh();
    bool showsCurrentRows() const;

    Query& m_query;
    QVector<GridColumn> m_columns;
    QVector<int> m_fieldIndex; // result column of each grid column, -1 when absent
    int m_rows = 0;
    QVector<QVariant> m_shownCells; // the query's cells at the last reset, shared with it until they change
    bool m_enabled = true;
    bool m_stale = false; // the query's rows changed while detached
};
