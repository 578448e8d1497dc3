#include "windowhelpers.h"

#include "querymodel.h"

#include <QHeaderView>
#include <QTableView>
#include <QWidget>

#include <algorithm>

void ShowWindow(QWidget& window)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

void ConfigureGrid(QTableView& grid, QueryModel& model)
{
    grid.setModel(&model);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setShowGrid(true);
    grid.verticalHeader()->setVisible(true);
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid.horizontalHeader()->setStretchLastSection(false);
    // The widths were chosen for a small 8-point font; with a larger desktop font a title must still fit.
    const auto& columns = model.columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].width > 0)
            grid.setColumnWidth(i, std::max(columns[i].width, grid.horizontalHeader()->sectionSizeHint(i)));
    }
}
