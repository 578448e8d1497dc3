#include "boundedparse.h"
#include "treedepth.h"

#include <QByteArray>
#include <QTest>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A clock that moves an hour on at every reading after the first: a parse that reads it even once more is
// over any budget, whatever real time passes.
class SteppingClock final : public ParseClock
{
public:
    std::chrono::steady_clock::time_point now() const noexcept override
    {
        return std::chrono::steady_clock::time_point(std::chrono::hours(m_readings++));
    }
    int readings() const { return m_readings; }

private:
    mutable std::atomic<int> m_readings{0};
};

} // namespace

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

    // Work the parser does without taking blocks: the budget is read on the parse's tick all the same, so
    // a page made of such work is abandoned (on the real clock it would run to its end however long it took;
    // text under a formatting element deep in the tree takes the parser minutes).
    void abandonsWorkThatTakesNoBlocks_data()
    {
        QTest::addColumn<QByteArray>("page");
        const QByteArray text(4 << 20, 'x');
        QTest::newRow("text under a formatting element") << "<b>" + text;
        QTest::newRow("an attribute value") << "<p title=\"" + text + "\">";
        QTest::newRow("a comment") << "<!--" + text + "-->";
        QTest::newRow("the raw text of a script") << "<script>" + text + "</script>";
    }
    void abandonsWorkThatTakesNoBlocks()
    {
        QFETCH(QByteArray, page);
        SteppingClock clock;

        const BoundedParse parse(page, ParseBudget{1000ms, std::size_t(1) << 30, &clock});

        QVERIFY(parse.root() == nullptr);
        QVERIFY(clock.readings() >= 2);
    }

    // Parses one after another on one thread, and on several threads at once, each keep their own budget.
    void keepsEachParsesBudget()
    {
        const QByteArray page = "<p>" + QByteArray(1 << 20, 'x');
        SteppingClock stepping;
        std::atomic<int> parsed{0};
        std::atomic<int> abandoned{0};
        const auto parseBoth = [&] {
            const BoundedParse bounded(page, ParseBudget{1000ms, std::size_t(1) << 30, &stepping});
            const BoundedParse free(page, ParseBudget{std::chrono::hours(24), std::size_t(1) << 30});
            abandoned += bounded.root() == nullptr;
            parsed += free.root() != nullptr;
        };
        std::thread first(parseBoth);
        std::thread second(parseBoth);
        parseBoth();
        first.join();
        second.join();
        QCOMPARE(abandoned.load(), 3);
        QCOMPARE(parsed.load(), 3);
    }
};

QTEST_GUILESS_MAIN(TestBoundedParse)
#include "test_boundedparse.moc"
