/*
 * Feeds a grid from a query, keeping the row count, the field positions and the cells of the last
 * refresh() while data() fetches cell texts from the query itself. A rowsChanged signal repeats
 * refresh() inside a model reset. While detached it only sets m_stale, and setEnabled(true) then
 * decides whether a reset is due.
 */
#include "querymodel.h"

#include "query.h"

QueryModel::QueryModel(Query& query, QVector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_query(query), m_columns(std::move(columns))
{
    // No view can be attached during construction, so this first fill needs no reset around it.
    refresh();
    connect(&m_query, &Query::rowsChanged, this, [this] {
        if (!m_enabled) {
            m_stale = true; // detached: the view keeps its shape, but these cells no longer belong to it
            return;
        }
        beginResetModel();
        refresh();
        endResetModel();
    });
}

void QueryModel::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled)
        return;
    if (!m_stale || showsCurrentRows()) {
        // Not re-read while detached, or the same rows came back: the view has nothing to redraw.
        m_stale = false;
        return;
    }
    beginResetModel();
    refresh();
    endResetModel();
}

// Compares the row count, the cells and the field positions, since equal cells under renamed or
// reordered fields would belong to other grid columns.
bool QueryModel::showsCurrentRows() const
{
    if (m_query.RecordCount() != m_rows || m_query.Cells() != m_shownCells)
        return false;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_query.FieldIndex(m_columns.at(i).field) != m_fieldIndex.at(i))
            return false;
    }
    return true;
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    // While stale, m_rows may exceed what the query now holds, so cells come back empty rather
    // than being looked up.
    if (role != Qt::DisplayRole || m_stale || !index.isValid() || index.row() >= m_rows ||
        index.column() >= m_fieldIndex.size())
        return QVariant();
    return m_query.CellText(index.row(), m_fieldIndex.at(index.column()));
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void QueryModel::refresh()
{
    m_fieldIndex.clear();
    for (const GridColumn& column : std::as_const(m_columns))
        m_fieldIndex.append(m_query.FieldIndex(column.field));
    m_rows = m_query.RecordCount();
    m_shownCells = m_query.Cells();
    m_stale = false;
}
