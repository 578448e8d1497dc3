#pragma once

class QTableView;
class QueryModel;
class QWidget;

// Shows a window modeless; a window already shown comes to the front and is activated again.
void ShowWindow(QWidget& window);

// Binds a grid to its query model: read-only, whole rows, titles and widths from the model's columns, the
// row indicator on the left, columns resizable by the user.
void ConfigureGrid(QTableView& grid, QueryModel& model);
