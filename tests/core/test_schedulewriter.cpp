#include "connection.h"
#include "errors.h"
#include "schedulewriter.h"
#include "scriptedlockwait.h"
#include "testdatabase.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <sqlite3.h>

namespace {

const QString kInsertNovela = QStringLiteral(
    "insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values "
    "('Novela', 'Novéla', 'Globo', #21:00:00#, 4, 'quarta', #01:00:00#)");
const QString kInsertJornal = QStringLiteral(
    "insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values "
    "('Jornal', 'Jornal', 'Globo', #20:00:00#, 4, 'quarta', #00:45:00#)");

// An empty store, open, with a writer on it.
struct Store
{
    TestDatabase db;
    Connection connection;
    std::unique_ptr<ScheduleWriter> writer;

    Store()
    {
        connection.Open(db.path());
        writer = std::make_unique<ScheduleWriter>(connection);
    }
};

// Another program's hold on the file: "exclusive" lets nobody begin a write (nor read), "read" is a read
// transaction, which lets a write begin but not commit.
class OtherProgram
{
public:
    OtherProgram(const QString& path, const QString& hold)
    {
        QCOMPARE_EQ(
            sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        const char* sql = hold == u"exclusive" ? "begin exclusive" : "begin; select count(*) from tv";
        QCOMPARE_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~OtherProgram() { sqlite3_close(m_db); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    void letGo() { sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
};

} // namespace

class TestScheduleWriter : public QObject
{
    Q_OBJECT

private slots:
    void runWritesTheQueueInOrderAndEmptiesIt()
    {
        Store store;
        TestDatabase& db = store.db;
        ScheduleWriter& writer = *store.writer;
        QSignalSpy written(&writer, &ScheduleWriter::written);
        writer.add(kInsertNovela);
        writer.add(QStringLiteral("delete from tv where programa='Novela'"));
        writer.add(kInsertJornal);
        writer.run();
        QCOMPARE(db.rows(u"select programa, hora, duracao from tv"_qs), QStringList{u"Jornal|72000|2700"_qs});
        QVERIFY(writer.isEmpty());
        QCOMPARE(written.count(), 1);
    }

    // A statement that fails undoes the ones before it, and the queue stays for another try.
    void aFailureWritesNothingAndKeepsTheQueue()
    {
        Store store;
        TestDatabase& db = store.db;
        ScheduleWriter& writer = *store.writer;
        QSignalSpy written(&writer, &ScheduleWriter::written);
        const QStringList queue{kInsertNovela, QStringLiteral("insert into tv (programa, hora) values ('X', "
                                                              "'não é hora')")};
        for (const QString& statement : queue)
            writer.add(statement);
        QVERIFY_THROWS_EXCEPTION(Error, writer.run());
        QCOMPARE(db.scalar(u"select count(*) from tv"_qs), 0);
        QCOMPARE(writer.statements(), queue);
        QCOMPARE(written.count(), 0);

        // Mended, the same queue writes.
        writer.clear();
        writer.add(kInsertNovela);
        writer.run();
        QCOMPARE(db.scalar(u"select count(*) from tv"_qs), 1);
    }

    void aLockHeldElsewhereIsWaitedForThroughThePauses_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::addColumn<QString>("answer"); // "cancel" at 300 ms, "let go" at 300 ms, or "never" either
        QTest::newRow("exclusive, Cancelar") << u"exclusive"_qs << u"cancel"_qs;
        QTest::newRow("exclusive, let go") << u"exclusive"_qs << u"let go"_qs;
        QTest::newRow("exclusive, for good") << u"exclusive"_qs << u"never"_qs;
        QTest::newRow("a reader holds the commit, Cancelar") << u"read"_qs << u"cancel"_qs;
        QTest::newRow("a reader holds the commit, let go") << u"read"_qs << u"let go"_qs;
    }

    // The wait is the lock wait's pauses, not a sleep inside the engine: it ends at once on Cancelar, goes on
    // as soon as the other program lets go, and gives up after the busy time-out with the engine's "in use"
    // message; whatever ends it, the wait is told once that it is over, and a write that failed leaves
    // nothing in the file and its queue as it was.
    void aLockHeldElsewhereIsWaitedForThroughThePauses()
    {
        QFETCH(QString, hold);
        QFETCH(QString, answer);
        Store store;
        ScheduleWriter& writer = *store.writer;
        ScriptedLockWait wait;
        writer.setLockWait(&wait);
        store.connection.SetBusyTimeoutMs(5000);
        OtherProgram other(store.db.path(), hold);
        if (answer == u"cancel")
            wait.cancelAfterMs = 300;
        if (answer == u"let go")
            wait.duringPause = [&other](int waited) {
                if (waited >= 300)
                    other.letGo();
            };
        const QStringList queue{kInsertNovela, kInsertJornal};
        for (const QString& statement : queue)
            writer.add(statement);

        if (answer == u"let go") {
            writer.run();
            QVERIFY(writer.isEmpty());
            QCOMPARE(store.db.scalar(u"select count(*) from tv"_qs), 2);
        } else {
            try {
                writer.run();
                QFAIL("the write went through a lock held elsewhere");
            } catch (const DatabaseError& e) {
                QVERIFY(e.storeBusy());
                QVERIFY2(e.message().startsWith(u"O banco de dados está em uso por outro programa"),
                         qPrintable(e.message()));
            }
            QCOMPARE(writer.statements(), queue);
            other.letGo();
            QCOMPARE(store.db.scalar(u"select count(*) from tv"_qs), 0);
        }
        QVERIFY(!wait.pauses.isEmpty());
        QCOMPARE(wait.finishedCount, 1);
        if (answer == u"cancel") // no try after Cancelar
            QVERIFY2(wait.pauses.last() >= 300 && wait.pauses.last() < 400,
                     qPrintable(QString::number(wait.pauses.last())));
        if (answer == u"never")
            QCOMPARE(wait.waitedMs, 5000);
        // The connection waits as before for everything else.
        QCOMPARE(store.connection.busyTimeoutMs(), 5000);

        // Once the file is free the same queue writes, with no wait.
        if (answer != u"let go") {
            wait.clear();
            writer.run();
            QCOMPARE(store.db.scalar(u"select count(*) from tv"_qs), 2);
            QVERIFY(wait.pauses.isEmpty());
            QCOMPARE(wait.finishedCount, 0);
        }
    }

    void anEmptyQueueWritesNothing()
    {
        Store store;
        TestDatabase& db = store.db;
        ScheduleWriter& writer = *store.writer;
        QSignalSpy written(&writer, &ScheduleWriter::written);
        QSignalSpy changed(&writer, &ScheduleWriter::queueChanged);
        writer.clear();
        writer.run();
        QCOMPARE(written.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(db.scalar(u"select count(*) from tv"_qs), 0);
    }
};

QTEST_GUILESS_MAIN(TestScheduleWriter)
#include "test_schedulewriter.moc"
