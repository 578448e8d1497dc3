#pragma once

#include <QtGlobal>

#include <functional>

class QAbstractItemView;
class QFont;
class QTableView;
class QueryModel;
class QWidget;

// Shows a window modeless; a window already shown comes to the front and is activated again.
void ShowWindow(QWidget& window);

// Runs `open` when Enter (either key) is pressed in the view, as a double click on its current row does.
void OpenOnEnter(QAbstractItemView& view, std::function<void()> open);

// Shows `hint` over the view, centred and wrapped, while its model has no rows (a label named "dica_vazia").
void ShowHintWhileEmpty(QAbstractItemView& view, const QString& hint);

// The width a grid column needs for its title: the text, the header's margins and its dividing line.
int ColumnTitleWidth(const QTableView& grid, int column);

// Binds a grid to its query model: read-only, whole rows, titles and widths from the model's columns, the
// row indicator on the left, columns resizable by the user.
void ConfigureGrid(QTableView& grid, QueryModel& model);

// How many times larger than the forms' design font the given font draws its text: 1 for that font (a
// 12-pixel sans, the 9 points of a 96 dpi desktop) or a smaller one, 1.25 or 2 on a desktop whose text is
// scaled so.
qreal FontScale(const QFont& font);

// The forms are drawn with fixed pixel positions for the design font. Under a larger font this grows the form
// and every control on it by FontScale of the form's font, so the arrangement stays as drawn and every text
// keeps the room it was given; grids get wider columns and taller rows alike. A fixed-size window stays fixed
// at its new size, a centred one stays centred. A form with a layout is only given room for its larger size
// hint: the layout places its controls.
void FitFormToFont(QWidget& form);
