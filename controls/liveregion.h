#pragma once

#include <QObject>

class QAccessibleEvent;
class QLabel;

// Makes a label a live region for screen readers: its accessible description follows its text, and each
// change is announced to assistive technology (description and name changed) without the label having the
// focus. QLabel reports a change of its text only while it has no accessible name of its own, so the label
// is watched instead: a new text is announced at its next paint, or when the label is shown again after a
// change made while it was hidden. Owned by the label.
class LiveRegion final : public QObject
{
    Q_OBJECT

public:
    explicit LiveRegion(QLabel& label);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Where every live region sends its accessibility events: QAccessible::updateAccessibility, which
    // drops them while no assistive technology listens; a test puts a recorder in its place. Returns the
    // one it replaces.
    using EventSender = void (*)(QAccessibleEvent* event);
    static EventSender setEventSender(EventSender sender);

signals:
    // After the accessibility events of a new text are sent.
    void announced(const QString& text);

private:
    void follow();

    QLabel& m_label;
};
