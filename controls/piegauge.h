#pragma once

#include <QWidget>

class QAccessibleEvent;

// A gauge drawn as a pie: the filled share is value / 100 of a full circle, blue, no border.
// Values outside 0..100 are shown as 0 or 100. Repaints only when the shown value changes.
// Screen readers get it as a progress bar named "Tempo restante do programa" (unless given a name of its
// own), with the shown value as a number and as text ("75% restantes"), told of each change.
class PieGauge : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int progress READ progress WRITE setProgress)

public:
    explicit PieGauge(QWidget* parent = nullptr);

    int progress() const { return m_progress; } // the value last set, as set
    int shownProgress() const;                  // clamped to 0..100
    void setProgress(int value);

    int minValue() const { return 0; }
    int maxValue() const { return 100; }

    // The shown value as a screen reader reads it.
    QString valueText() const;

    // Where every gauge sends its value changes: QAccessible::updateAccessibility, which drops them while no
    // assistive technology listens; a test puts a recorder in its place. Returns the one it replaces.
    using EventSender = void (*)(QAccessibleEvent* event);
    static EventSender setEventSender(EventSender sender);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_progress = 100;
};
