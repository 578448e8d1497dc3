#include "boundedparse.h"
#include "treedepth.h"

#include <QByteArray>
#include <QTest>

using namespace std::chrono_literals;

class TestBoundedParse : public QObject
{
    Q_OBJECT

private slots:
    // A parse over its budget is left at once and gives no tree; under the sanitizers this also shows that
    // the pool frees all the abandoned parse had taken.
    void abandonsAParseOverItsBudget_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("parsed");
        QTest::newRow("within budget") << qint64(60000) << qint64(64 << 20) << true;
        QTest::newRow("time spent") << qint64(0) << qint64(64 << 20) << false;
        QTest::newRow("bytes spent") << qint64(60000) << qint64(16 << 10) << false;
    }
    void abandonsAParseOverItsBudget()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(qint64, bytes);
        QFETCH(bool, parsed);
        const QByteArray page =
            "<html><body><table>" +
            QByteArray("<tr><td>20h30</td><td><a href=\"/p?id=1\">Jornal</a></td></tr>").repeated(200) +
            "</table></body></html>";

        const BoundedParse parse(page,
                                 ParseBudget{std::chrono::milliseconds(milliseconds), std::size_t(bytes)});

        QCOMPARE(parse.root() != nullptr, parsed);
        if (parsed)
            QCOMPARE(elementDepth(parse.root()), 7); // html body table tbody tr td a
    }
};

QTEST_GUILESS_MAIN(TestBoundedParse)
#include "test_boundedparse.moc"
