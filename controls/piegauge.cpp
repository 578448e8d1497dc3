#include "piegauge.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

PieGauge::EventSender g_sendEvent = &QAccessible::updateAccessibility;

// What assistive technology sees of the gauge: a read-only progress bar whose value and value text are the
// shown value.
class PieGaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit PieGaugeAccessible(PieGauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return gauge()->valueText();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return gauge()->shownProgress(); }
    void setCurrentValue(const QVariant&) override {} // shows the program's time, the user does not set it
    QVariant maximumValue() const override { return gauge()->maxValue(); }
    QVariant minimumValue() const override { return gauge()->minValue(); }
    QVariant minimumStepSize() const override { return 0; }

private:
    PieGauge* gauge() const { return static_cast<PieGauge*>(widget()); }
};

QAccessibleInterface* MakePieGaugeAccessible(const QString& className, QObject* object)
{
    auto* gauge = qobject_cast<PieGauge*>(object);
    if (gauge && className == QLatin1String(PieGauge::staticMetaObject.className()))
        return new PieGaugeAccessible(gauge);
    return nullptr;
}

} // namespace

PieGauge::PieGauge(QWidget* parent) : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&MakePieGaugeAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    setAccessibleName(QStringLiteral("Tempo restante do programa"));
    // The gauge changes every second while a program is on the air: with a background of its own, the window
    // beneath it is not painted again each time.
    setAutoFillBackground(true);
}

PieGauge::EventSender PieGauge::setEventSender(EventSender sender)
{
    return std::exchange(g_sendEvent, sender);
}

int PieGauge::shownProgress() const
{
    return std::clamp(m_progress, minValue(), maxValue());
}

QString PieGauge::valueText() const
{
    return QStringLiteral("%1% restantes").arg(shownProgress());
}

void PieGauge::setProgress(int value)
{
    const int before = shownProgress();
    m_progress = value;
    // The gauge is set every second; repaint and tell screen readers only when the shown value changes.
    if (shownProgress() == before)
        return;
    update();
    QAccessibleValueChangeEvent changed(this, shownProgress());
    g_sendEvent(&changed);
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
