/*
 * Listens to the application's focus changes and adds the actions to a window as it gains the
 * focus, so windows created later are covered too.
 */
#include "sharedshortcuts.h"

#include <QAction>
#include <QApplication>
#include <QWidget>
#include <QWindow>

// `except` is held by reference and must outlive the connection.
void OfferShortcutsInEveryWindow(const QList<QAction*>& actions, const QWidget& except)
{
    if (actions.isEmpty())
        return;
    // The first action's lifetime bounds the connection.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, actions.constFirst(),
                     [actions, &except](QWindow* focused) {
                         if (focused == nullptr)
                             return;
                         for (QWidget* window : QApplication::topLevelWidgets()) {
                             // A dialog's type is Qt::Dialog, so the last test leaves it out.
                             if (window->windowHandle() != focused || window == &except ||
                                 window->windowType() != Qt::Window)
                                 continue;
                             for (QAction* action : actions) {
                                 // The focus returns many times; each action is added once.
                                 if (!window->actions().contains(action))
                                     window->addAction(action);
                             }
                         }
                     });
}
