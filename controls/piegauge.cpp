#include "piegauge.h"

#include <QPainter>

#include <algorithm>

PieGauge::PieGauge(QWidget* parent) : QWidget(parent) {}

int PieGauge::shownProgress() const
{
    return std::clamp(m_progress, minValue(), maxValue());
}

void PieGauge::setProgress(int value)
{
    const int before = shownProgress();
    m_progress = value;
    // The gauge is set every second; repaint only when the picture actually changes.
    if (shownProgress() != before)
        update();
}

void PieGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // The whole ellipse is the empty part; the filled sector starts at twelve o'clock and grows clockwise.
    const QRectF area = QRectF(rect());
    painter.setBrush(Qt::white);
    painter.drawEllipse(area);

    const int shown = shownProgress();
    if (shown <= minValue())
        return;
    constexpr int fullCircle = 360 * 16; // Qt measures angles in sixteenths of a degree
    constexpr int twelveOClock = 90 * 16;
    const int span = -fullCircle * (shown - minValue()) / (maxValue() - minValue());
    painter.setBrush(Qt::blue);
    painter.drawPie(area, twelveOClock, span);
}
