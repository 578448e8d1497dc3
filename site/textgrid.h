#pragma once

#include <QString>

class QTableWidget;

// The import windows' text grids address their cells by (column, row) with row 0 as the fixed title row.
// The title row is the grid's column header, so rows 1, 2, ... are the table's rows 0, 1, ...; a grid of one
// row has titles only. Cells that were never written read as empty.
namespace TextGrid {

int rowCount(const QTableWidget& grid);         // the title row included
void setRowCount(QTableWidget& grid, int rows); // at least 1: the title row stays
QString cell(const QTableWidget& grid, int column, int row);
void setCell(QTableWidget& grid, int column, int row, const QString& text);
void clearCells(QTableWidget& grid); // every cell empty, the titles too; the grid keeps its shape

} // namespace TextGrid
