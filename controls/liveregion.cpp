#include "liveregion.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>

#include <utility>

namespace {

LiveRegion::EventSender g_sendEvent = &QAccessible::updateAccessibility;

} // namespace

LiveRegion::EventSender LiveRegion::setEventSender(EventSender sender)
{
    return std::exchange(g_sendEvent, sender);
}

LiveRegion::LiveRegion(QLabel& label) : QObject(&label), m_label(label)
{
    m_label.installEventFilter(this);
    follow();
}

bool LiveRegion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_label && (event->type() == QEvent::Paint || event->type() == QEvent::Show))
        follow();
    return false;
}

void LiveRegion::follow()
{
    // Spoken text reads better without the label's line breaks.
    const QString text = m_label.text().simplified();
    if (text == m_label.accessibleDescription())
        return;
    // Told explicitly: not every Qt version sends an event of its own for a new description.
    m_label.setAccessibleDescription(text);
    QAccessibleEvent descriptionChanged(&m_label, QAccessible::DescriptionChanged);
    g_sendEvent(&descriptionChanged);
    QAccessibleEvent nameChanged(&m_label, QAccessible::NameChanged);
    g_sendEvent(&nameChanged);
    emit announced(text);
}
