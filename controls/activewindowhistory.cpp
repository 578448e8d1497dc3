#include "activewindowhistory.h"

#include <QApplication>
#include <QEvent>

ActiveWindowHistory::ActiveWindowHistory(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool ActiveWindowHistory::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::WindowActivate && type != QEvent::WindowDeactivate)
        return false;
    // Qt hands the activation on to every child widget as well; only the windows count.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow())
        return false;

    if (type == QEvent::WindowActivate) {
        // Qt activates the new window before it deactivates the old one, so m_current is still the old one.
        if (widget != m_current) {
            m_previous = m_current;
            m_current = widget;
        }
    } else if (widget == m_current && !QApplication::activeWindow()) {
        // The whole application lost the activation (another program has it).
        m_current = nullptr;
    }
    return false;
}
