#include "popupplacement.h"

#include <algorithm>

namespace {

// Room left between the popup and the icon or the edge of the free area.
constexpr int Margin = 8;

enum class Edge { None, Bottom, Top, Left, Right };

// The free part of the screen: the available geometry where it is a part of the screen, else all of it.
QRect FreeArea(const QRect& screen, const QRect& available)
{
    return available.isValid() && screen.contains(available) ? available : screen;
}

// The side of the screen a panel takes room from, the widest where there are several; bottom first on a tie,
// as most trays sit there.
Edge PanelEdge(const QRect& screen, const QRect& free)
{
    const int bottom = screen.bottom() - free.bottom();
    const int top = free.top() - screen.top();
    const int left = free.left() - screen.left();
    const int right = screen.right() - free.right();
    const int widest = std::max({bottom, top, left, right});
    if (widest <= 0)
        return Edge::None;
    if (widest == bottom)
        return Edge::Bottom;
    if (widest == top)
        return Edge::Top;
    if (widest == right)
        return Edge::Right;
    return Edge::Left;
}

// The edge of the screen an icon's panel lies along: the panel's strip the icon is in; else a top or bottom
// edge within the icon's height (a panel is at least as thick as its icons), which is where most panels are
// even when the icon is also near a side; else a side within the icon's width; else the nearest edge.
Edge IconEdge(const QRect& icon, const QRect& screen, const QRect& free)
{
    const QPoint centre = icon.center();
    if (centre.y() > free.bottom())
        return Edge::Bottom;
    if (centre.y() < free.top())
        return Edge::Top;
    if (centre.x() < free.left())
        return Edge::Left;
    if (centre.x() > free.right())
        return Edge::Right;
    const int bottom = screen.bottom() - icon.bottom();
    const int top = icon.top() - screen.top();
    const int left = icon.left() - screen.left();
    const int right = screen.right() - icon.right();
    const Edge horizontal = bottom <= top ? Edge::Bottom : Edge::Top;
    const Edge vertical = right <= left ? Edge::Right : Edge::Left;
    if (std::min(bottom, top) <= icon.height())
        return horizontal;
    if (std::min(left, right) <= icon.width())
        return vertical;
    return std::min(bottom, top) <= std::min(left, right) ? horizontal : vertical;
}

// One coordinate of the popup kept inside [low, high] (the room's first and last pixel): a margin from both
// ends where the room allows it, else flush with its start.
int KeptInside(int at, int length, int low, int high)
{
    const int last = high + 1 - length; // the last start that keeps the popup inside
    if (last - low >= 2 * Margin)
        return std::clamp(at, low + Margin, last - Margin);
    return std::max(low, std::min(at, last));
}

QPoint KeptInside(const QPoint& at, const QSize& popup, const QRect& free)
{
    return {KeptInside(at.x(), popup.width(), free.left(), free.right()),
            KeptInside(at.y(), popup.height(), free.top(), free.bottom())};
}

QPoint BesideIcon(const QRect& icon, Edge edge, const QSize& popup)
{
    // Above or below an icon in a horizontal panel, right edges lined up; beside one in a vertical panel,
    // bottom edges lined up.
    const int alignedRight = icon.right() + 1 - popup.width();
    const int alignedBottom = icon.bottom() + 1 - popup.height();
    switch (edge) {
    case Edge::Top:
        return {alignedRight, icon.bottom() + 1 + Margin};
    case Edge::Left:
        return {icon.right() + 1 + Margin, alignedBottom};
    case Edge::Right:
        return {icon.left() - Margin - popup.width(), alignedBottom};
    case Edge::Bottom:
    case Edge::None:
        break;
    }
    return {alignedRight, icon.top() - Margin - popup.height()};
}

// The corner of the free area on the panel's side: the right-hand one of a top or bottom panel, the bottom
// one of a side panel. Made inside by KeptInside.
QPoint InCorner(Edge panel, const QRect& free, const QSize& popup)
{
    const int left = free.left();
    const int right = free.right() + 1 - popup.width();
    const int top = free.top();
    const int bottom = free.bottom() + 1 - popup.height();
    switch (panel) {
    case Edge::Top:
        return {right, top};
    case Edge::Left:
        return {left, bottom};
    case Edge::Bottom:
    case Edge::Right:
    case Edge::None:
        break;
    }
    return {right, bottom};
}

} // namespace

bool IconPlaceIsReal(const QRect& icon, const QRect& screen, const QRect& available)
{
    if (icon.isEmpty() || screen.isEmpty() || icon.topLeft() == QPoint(0, 0) ||
        !screen.contains(icon.center()))
        return false;
    // Where the desktop reserves room for a panel, a tray icon lies in that room: one inside the free area
    // was given relative to the tray's window.
    const QRect free = FreeArea(screen, available);
    return free == screen || !free.contains(icon.center());
}

QPoint PopupPosition(const QRect& icon, const QRect& screen, const QRect& available, const QSize& popup)
{
    const QRect free = FreeArea(screen, available);
    const QPoint at = IconPlaceIsReal(icon, screen, available)
                          ? BesideIcon(icon, IconEdge(icon, screen, free), popup)
                          : InCorner(PanelEdge(screen, free), free, popup);
    return KeptInside(at, popup, free);
}
