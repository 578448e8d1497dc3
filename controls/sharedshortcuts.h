#pragma once

#include <QList>

class QAction;
class QWidget;

// Adds `actions` to each of the program's windows as it gets the focus, so that their shortcuts answer
// there: Qt fires an action's shortcut only in a shown window the action was added to, and actions of a
// tray menu belong to none. Left out are `except` (which has its own menu for them) and dialogs, whose
// nested event loop is no place to quit the program from.
void OfferShortcutsInEveryWindow(const QList<QAction*>& actions, const QWidget& except);
