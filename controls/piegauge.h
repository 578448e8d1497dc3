#pragma once

#include <QWidget>

// A gauge drawn as a pie: the filled share is value / 100 of a full circle, blue, no border.
// Values outside 0..100 are shown as 0 or 100. Repaints only when the shown value changes.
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_progress = 100;
};
