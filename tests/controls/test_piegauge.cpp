/*
 * Checks a pie-shaped gauge from three sides: the number it keeps against the one it shows, the
 * pixels and repaints that follow, and what it tells assistive technology. The value set is kept
 * as it is, while painting and accessibility both work from the value limited to 0..100. Repaints
 * are counted through an event filter after the event queue is emptied, and accessibility events
 * are caught by a replacement sender that writes to the globals below.
 */
#include "piegauge.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScopeGuard>
#include <QTest>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Returning false lets the event go on to the widget, so counting does not stop it from
    // painting.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The value changes the gauges report to assistive technology.
QList<QVariant> g_valueChanges;
// The one object whose value changes are recorded. It points at a gauge local to a test, which
// must set it back to null before that gauge is destroyed.
QObject* g_watched = nullptr;

// Takes the place of the gauge's event sender. It is a plain function with no state of its own,
// hence the globals; the type is checked first because the cast holds only for value change
// events.
void RecordValueChange(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::ValueChanged && event->object() == g_watched)
        g_valueChanges.append(static_cast<QAccessibleValueChangeEvent*>(event)->value());
}

// Delivers pending update requests, so a repaint asked for by update() happens now.
void FlushPaints()
{
    // Posted events go first, then whatever the window system has queued, so a paint count read
    // afterwards is settled.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TestPieGauge : public QObject
{
    Q_OBJECT

private slots:
    void startsFull()
    {
        PieGauge gauge;
        QCOMPARE(gauge.progress(), 100);
        QCOMPARE(gauge.shownProgress(), 100);
    }

    void clampsShownValue_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("shown");
        QTest::newRow("below range") << -5 << 0;
        QTest::newRow("lowest") << 0 << 0;
        QTest::newRow("inside") << 57 << 57;
        QTest::newRow("highest") << 100 << 100;
        QTest::newRow("above range") << 250 << 100;
    }
    void clampsShownValue()
    {
        QFETCH(int, value);
        QFETCH(int, shown);
        PieGauge gauge;
        gauge.setProgress(value);
        // The value comes back unclamped: after setProgress(-5), progress() is -5 and only
        // shownProgress() is 0.
        QCOMPARE(gauge.progress(), value);
        QCOMPARE(gauge.shownProgress(), shown);
    }

    void repaintsOnlyWhenShownValueChanges()
    {
        PieGauge gauge;
        gauge.resize(97, 95);
        gauge.show();
        // The first showing paints too; that has to be over before the counter is installed, or it
        // would be counted.
        FlushPaints();
        PaintCounter counter;
        gauge.installEventFilter(&counter);

        gauge.setProgress(250); // still shown as 100
        FlushPaints();
        QCOMPARE(counter.paints, 0);

        gauge.setProgress(57);
        FlushPaints();
        QCOMPARE(counter.paints, 1);

        gauge.setProgress(57);
        FlushPaints();
        QCOMPARE(counter.paints, 1);

        gauge.setProgress(-5);
        FlushPaints();
        QCOMPARE(counter.paints, 2);

        gauge.setProgress(0); // -5 was shown as 0 already
        FlushPaints();
        QCOMPARE(counter.paints, 2);
    }

    // The sector starts at twelve o'clock and runs clockwise; one sample point per quarter of the circle.
    void drawsFilledShareInBlue_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("topRight");
        QTest::addColumn<bool>("bottomRight");
        QTest::addColumn<bool>("bottomLeft");
        QTest::addColumn<bool>("topLeft");
        QTest::newRow("empty") << 0 << false << false << false << false;
        // 25 of 100 is a turn of 90 degrees from the top, which covers the top right quarter and
        // nothing else.
        QTest::newRow("quarter") << 25 << true << false << false << false;
        QTest::newRow("half") << 50 << true << true << false << false;
        QTest::newRow("three quarters") << 75 << true << true << true << false;
        QTest::newRow("full") << 100 << true << true << true << true;
        QTest::newRow("above range drawn full") << 250 << true << true << true << true;
        QTest::newRow("below range drawn empty") << -5 << false << false << false << false;
    }
    void drawsFilledShareInBlue()
    {
        QFETCH(int, value);
        QFETCH(bool, topRight);
        QFETCH(bool, bottomRight);
        QFETCH(bool, bottomLeft);
        QFETCH(bool, topLeft);

        PieGauge gauge;
        gauge.resize(97, 95);
        gauge.setProgress(value);
        // Grabbing renders the widget into a pixmap without showing it on screen.
        const QImage image = gauge.grab().toImage();
        // The points come from the image's size, not the widget's, because a high-density screen
        // gives a larger image. At one pixel per unit, 97x95 puts the centre at 48,47 and the
        // offsets at 19, so the top right sample is 67,28: well away from the sector edges at the
        // quarters, where colours may blend.
        const int cx = image.width() / 2;
        const int cy = image.height() / 2;
        const int dx = image.width() / 5;
        const int dy = image.height() / 5;

        const auto expectColour = [&](int x, int y, bool filled) {
            const QColor expected = filled ? QColor(Qt::blue) : QColor(Qt::white);
            // A mismatch leaves only this lambda, so the remaining points are still compared.
            QCOMPARE(image.pixelColor(x, y).rgb(), expected.rgb());
        };
        expectColour(cx + dx, cy - dy, topRight);
        expectColour(cx + dx, cy + dy, bottomRight);
        expectColour(cx - dx, cy + dy, bottomLeft);
        expectColour(cx - dx, cy - dy, topLeft);
    }

    // A screen reader finds a progress bar with a name and the share left, in numbers and in words, following
    // every value set; a value shown as before tells nothing new.
    void screenReadersReadTheTimeLeft()
    {
        PieGauge gauge;
        gauge.resize(97, 95);
        gauge.show();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&gauge);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::ProgressBar);
        QCOMPARE(iface->text(QAccessible::Name), u"Tempo restante do programa"_qs);
        QAccessibleValueInterface* value = iface->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), 100);
        QCOMPARE(iface->text(QAccessible::Value), u"100% restantes"_qs);

        g_watched = &gauge;
        g_valueChanges.clear();
        const PieGauge::EventSender previous = PieGauge::setEventSender(RecordValueChange);
        // Runs even when a comparison below ends the test early, and before the gauge goes, since
        // it is declared after it.
        const auto restore = qScopeGuard([previous] {
            PieGauge::setEventSender(previous);
            g_watched = nullptr;
        });
        // Pairs of the value set and the value then shown.
        const QList<QPair<int, int>> steps = {{75, 75}, {75, 75}, {250, 100}, {-5, 0}, {0, 0}};
        for (const auto& [set, shown] : steps) {
            gauge.setProgress(set);
            QCOMPARE(value->currentValue().toInt(), shown);
            QCOMPARE(iface->text(QAccessible::Value), u"%1% restantes"_qs.arg(shown));
        }
        // From the initial 100: 75 is reported, the second 75 is not, 250 is reported as 100, -5
        // as 0, and the final 0 changes nothing. Five calls give three events, each with the shown
        // value.
        QCOMPARE(g_valueChanges, (QList<QVariant>{75, 100, 0}));

        // A name given in the form takes the place of the default one.
        gauge.setAccessibleName(u"Quanto falta"_qs);
        QCOMPARE(iface->text(QAccessible::Name), u"Quanto falta"_qs);
    }
};

QTEST_MAIN(TestPieGauge)
#include "test_piegauge.moc"
