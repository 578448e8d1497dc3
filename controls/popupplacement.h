#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the program's popup goes on a screen, from the tray icon's rectangle as the tray reports it, the
// screen's geometry, the part of it the desktop's panels leave free (its available geometry) and the popup's
// size. Everything is in global coordinates.

// True when the tray's rectangle is a real place on the screen. A tray icon still docking reports its own
// window at 0,0, and some trays report the icon relative to the tray's window: such a rectangle is empty,
// at the origin, off the screen, or, where the desktop reserves room for a panel, outside that room.
bool IconPlaceIsReal(const QRect& icon, const QRect& screen, const QRect& available);

// The popup's top-left corner: beside the icon when its place is real (above an icon at the bottom of the
// screen, below one at the top, to the side of one in a panel at the left or right), else in the corner of
// the screen on the panel's side, else at the bottom-right. The popup lies wholly inside the available
// geometry (the screen where that is unknown), a small margin from its edges where there is room.
QPoint PopupPosition(const QRect& icon, const QRect& screen, const QRect& available, const QSize& popup);
