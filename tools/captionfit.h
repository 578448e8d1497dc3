#pragma once

#include <QStringList>

class QWidget;

// The texts a shown window cannot show whole, one line per control that clips its caption, named by its path
// of object names: labels (each line, or the wrapped text in its height), buttons (text beside the icon),
// group box titles, the text of combo boxes, grid column titles and cells, a grid that needs a horizontal
// scroll bar, and the window title (with room left for the title bar's buttons) unless it is left out: a
// title that changes with the programs on the air is the window manager's to shorten.
enum class WindowTitle { Checked, Ignored };
QStringList ClippedTexts(const QWidget& window, WindowTitle title = WindowTitle::Checked);
