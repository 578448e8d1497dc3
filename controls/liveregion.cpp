#include "liveregion.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>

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
    QAccessible::updateAccessibility(&descriptionChanged);
    QAccessibleEvent nameChanged(&m_label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    emit announced(text);
}
