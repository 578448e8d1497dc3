#include "connection.h"
#include "errors.h"
#include "schedulewriter.h"
#include "testdatabase.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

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
