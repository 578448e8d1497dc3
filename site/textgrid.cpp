/*
 * Addresses a QTableWidget as a grid whose row 0 is the header, so grid row 3 is widget row 2 and
 * a widget without rows still counts one.
 */
#include "textgrid.h"

#include <QTableWidget>

#include <algorithm>

namespace TextGrid {

int rowCount(const QTableWidget& grid)
{
    return grid.rowCount() + 1;
}

void setRowCount(QTableWidget& grid, int rows)
{
    grid.setRowCount(std::max(rows, 1) - 1);
}

QString cell(const QTableWidget& grid, int column, int row)
{
    const QTableWidgetItem* item = row == 0 ? grid.horizontalHeaderItem(column) : grid.item(row - 1, column);
    return item ? item->text() : QString();
}

void setCell(QTableWidget& grid, int column, int row, const QString& text)
{
    // Cells outside the grid are ignored, so the size must be set before the cells are filled.
    if (column < 0 || column >= grid.columnCount() || row < 0 || row >= rowCount(grid))
        return;
    if (row == 0) {
        grid.setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        return;
    }
    if (QTableWidgetItem* item = grid.item(row - 1, column)) {
        item->setText(text);
        return;
    }
    auto* item = new QTableWidgetItem(text);
    // Leaving out the editable flag keeps the user from typing into the cell.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid.setItem(row - 1, column, item);
}

void clearCells(QTableWidget& grid)
{
    // Blanks the header texts as well; both counts stay as they are.
    for (int column = 0; column < grid.columnCount(); ++column) {
        for (int row = 0; row < rowCount(grid); ++row)
            setCell(grid, column, row, QString());
    }
}

} // namespace TextGrid
