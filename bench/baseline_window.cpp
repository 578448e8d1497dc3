// The yardstick for the whole-program measurement: a bare Qt Widgets window with a table view, nothing else.
// Prints "shown <milliseconds since the epoch>" when the window first paints.

#include <QApplication>
#include <QDateTime>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>

#include <cstdio>

namespace {

class FirstPaintReporter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            std::printf("shown %lld\n", QDateTime::currentMSecsSinceEpoch());
            std::fflush(stdout);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* table = new QTableView(&window);
    auto* model = new QStandardItemModel(0, 6, table);
    table->setModel(model);
    window.setCentralWidget(table);
    window.resize(697, 471);
    FirstPaintReporter reporter;
    table->viewport()->installEventFilter(&reporter);
    window.show();
    return QApplication::exec();
}
