/*
 * Exercises the path from SQL text to displayed rows against a small SQLite file built for the
 * purpose. A Connection opens the file, a Query on it runs its text through Open for reads or
 * ExecSQL for writes, and a QueryModel presents the rows a Query holds. Most tests build a
 * Fixture, put a statement in with SetText and read the rows back with Column or the file with
 * dump. Writes are checked through the TestDatabase, whose access is separate from the Connection
 * under test, so what it sees is what reached the file. The later tests cover locking,
 * transactions, prepared statements shared between texts, and the stamp that tells whether the
 * file has changed.
 */
#include "connection.h"
#include "errors.h"
#include "query.h"
#include "querymodel.h"
#include "testdatabase.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

#include <sqlite3.h>

namespace {

// Four events and two channels, times as whole seconds; the connection is open on the file.
struct Fixture
{
    // Declared before the connection, so it is destroyed after it: the connection is gone by the
    // time the database folder is removed.
    TestDatabase db;
    Connection connection;

    Fixture()
    {
        // The values are chosen for their edges. Jornal has a NULL modofalar and Cinema an empty
        // one, Sony has no idcanal, and Cinema starts at 82800 (23:00) and lasts 7200, so it ends
        // past midnight. In order of diasemana and hora the rows are Grey's Anatomy, Jornal,
        // Novela, Cinema, which is not the order of insertion.
        db.exec(u"insert into canais (canal, numero, idcanal) values ('Globo', 5, 21), ('Sony', 71, null);"
                "insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values"
                " ('Jornal', null, 'Globo', 21600, 4, 'quarta', 3600),"
                " ('Novela', 'Novéla', 'Globo', 75600, 4, 'quarta', 3600),"
                " ('Cinema', '', 'Sony', 82800, 7, 'sábado', 7200),"
                " ('Grey''s Anatomy', 'Grêis', 'Sony', 79200, 1, 'domingo', 3600);"_qs);
        connection.Open(db.path());
    }

    // Everything stored, NULLs told from empty texts, for comparing the file before and after.
    QStringList dump()
    {
        // SQL quote() turns a NULL into the word NULL and an empty text into a pair of quotes,
        // which is what keeps the two apart. Ordering by rowid keeps two dumps of unchanged tables
        // equal as lists.
        return db.rows(
                   u"select quote(programa), quote(modofalar), quote(canal), quote(hora), quote(diasemana),"
                   " quote(diasemanastr), quote(duracao) from tv order by rowid"_qs) +
               db.rows(u"select quote(canal), quote(numero), quote(idcanal) from canais order by rowid"_qs);
    }
};

// Replaces the whole statement. Clearing the text closes a query that was open, so Open or ExecSQL
// has to follow before there is any result.
void SetText(Query& query, const QString& statement)
{
    query.SQL.Clear();
    query.SQL.Add(statement);
}

// Rewinds first, so the cursor may stand anywhere before the call. It is left past the last row,
// and a test that cares about the position must set it again.
QStringList Column(Query& query, const QString& field)
{
    QStringList values;
    for (query.First(); !query.Eof(); query.Next())
        values.append(query.FieldByName(field).AsString());
    return values;
}

} // namespace

class TestQuery : public QObject
{
    Q_OBJECT

private slots:
    // The working folder belongs to the whole process, so a TestDatabase that did not put it back
    // would disturb the tests that run after it. The inner block exists to run the destructors
    // before the last two checks.
    void testDatabaseEntersItsFolderAndLeaves()
    {
        const QString before = QDir::currentPath();
        QString folder;
        {
            TestDatabase db;
            folder = db.dir();
            db.enter();
            // The folder may be reached through a symbolic link, while the current path comes back
            // resolved; comparing with the canonical path avoids a false difference.
            QCOMPARE(QDir::currentPath(), QDir(folder).canonicalPath());
            Connection connection;
            connection.Open(u"tv.mdb"_qs); // found in the working folder
            QVERIFY(connection.Connected());
        }
        QCOMPARE(QDir::currentPath(), before);
        QVERIFY(!QDir(folder).exists());
    }

    // Record numbers count from 0, and the position past the end equals the number of rows. With
    // four rows the last is 3 and the end is 4, which is where Column leaves the cursor.
    void cursorWalksEveryRowOnce()
    {
        Fixture f;
        Query query(f.connection);
        QVERIFY(query.Eof()); // closed
        QCOMPARE(query.RecordCount(), 0);

        SetText(query, u"select * from tv order by diasemana,hora"_qs);
        query.Open();
        QVERIFY(query.Active());
        QCOMPARE(query.RecordCount(), 4);
        QCOMPARE(Column(query, u"programa"_qs),
                 QStringList({u"Grey's Anatomy"_qs, u"Jornal"_qs, u"Novela"_qs, u"Cinema"_qs}));
        QVERIFY(query.Eof());
        QCOMPARE(query.RecNo(), 4);
        query.Next(); // stays past the end
        QCOMPARE(query.RecNo(), 4);
        QCOMPARE(query.FieldByName(u"programa"_qs).AsString(), u"Cinema"_qs); // the last row, not garbage

        // Row 2 is the third one, Novela. Positions outside the result are clamped instead of
        // refused: -5 becomes 0, and 99 lands past the end.
        query.SetRecNo(2);
        QCOMPARE(query.FieldByName(u"programa"_qs).AsString(), u"Novela"_qs);
        query.SetRecNo(-5);
        QCOMPARE(query.RecNo(), 0);
        query.SetRecNo(99);
        QVERIFY(query.Eof());
    }

    // An open query without rows still knows its columns, so reading one gives an empty text or 0.
    // This differs from a closed query and from an unknown field name, which both throw.
    void emptyResultReadsEmptyValues()
    {
        Fixture f;
        Query query(f.connection);
        SetText(query, u"select * from canais where numero = 999"_qs);
        query.Open();
        QVERIFY(query.Active());
        QVERIFY(query.Eof());
        QCOMPARE(query.FieldByName(u"canal"_qs).AsString(), QString());
        QCOMPARE(query.FieldByName(u"idcanal"_qs).AsInteger(), 0);
    }

    void fieldsReadAsTextAndInteger_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("integer"); // -1: the text is no number
        const QString channel = u"select * from canais where canal = 'Sony'"_qs;
        const QString cinema =
            u"select *,trim(duracao + hora) as horafim from tv where programa = 'Cinema'"_qs;
        QTest::newRow("integer") << u"select * from canais where canal = 'Globo'"_qs << u"numero"_qs
                                 << u"5"_qs << 5;
        // A NULL reads as an empty text and as 0. QString compares null and empty as equal, so
        // this row does not tell the two apart.
        QTest::newRow("null idcanal") << channel << u"idcanal"_qs << QString() << 0;
        QTest::newRow("name case-insensitive") << channel << u"NUMERO"_qs << u"71"_qs << 71;
        QTest::newRow("empty text") << cinema << u"modofalar"_qs << QString() << 0;
        // A time keeps two faces: 82800 seconds is shown as 23:00:00, yet AsInteger still gives
        // the stored seconds.
        QTest::newRow("raw time") << cinema << u"hora"_qs << u"23:00:00"_qs << 82800;
        // 7200 + 82800 is 90000 seconds, one day of 86400 plus 3600. The text therefore carries a
        // date before 01:00:00, and being a text made by trim it cannot be read as an integer.
        QTest::newRow("end past midnight") << cinema << u"horafim"_qs << u"31/12/1899 01:00:00"_qs << -1;
        QTest::newRow("weekday") << cinema << u"diasemana"_qs << u"7"_qs << 7;
        QTest::newRow("null text") << u"select * from tv where programa = 'Jornal'"_qs << u"modofalar"_qs
                                   << QString() << 0;
    }
    void fieldsReadAsTextAndInteger()
    {
        QFETCH(QString, statement);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, integer);
        Fixture f;
        Query query(f.connection);
        SetText(query, statement);
        query.Open();
        QCOMPARE(query.RecordCount(), 1);
        QCOMPARE(query.FieldByName(field).AsString(), text);
        // The negative value is a mark from the data table and not an expected result, so no row
        // can use it to ask for a real negative number.
        if (integer < 0)
            QVERIFY_THROWS_EXCEPTION(ConversionError, query.FieldByName(field).AsInteger());
        else
            QCOMPARE(query.FieldByName(field).AsInteger(), integer);
    }

    void textThatIsNoNumberIsAConversionError()
    {
        // Blanks around the digits are ignored and an empty text counts as 0, but a word is an
        // error and does not quietly become 0.
        QCOMPARE(Field(QVariant(u" 12 "_qs), ValueKind::Text).AsInteger(), 12);
        QCOMPARE(Field(QVariant(u""_qs), ValueKind::Text).AsInteger(), 0);
        QVERIFY_THROWS_EXCEPTION(ConversionError, Field(QVariant(u"doze"_qs), ValueKind::Text).AsInteger());
        // 1 shifted by 40 is 1099511627776, far above the int limit of 2147483647. It must throw,
        // because a plain narrowing would keep the low 32 bits and give 0.
        QVERIFY_THROWS_EXCEPTION(ConversionError,
                                 Field(QVariant(qint64(1) << 40), ValueKind::Integer).AsInteger());
        // A stored REAL out of range (or not a number) is refused before it is converted.
        QCOMPARE(Field(QVariant(-7.9), ValueKind::Integer).AsInteger(), -7);
        // 3e9 is a moderate value that still lies above the int limit. NaN compares false with
        // both limits, so a test that merely asks whether the value is below the minimum or above
        // the maximum would let it through.
        for (const double real : {1e300, -1e300, 3e9, std::nan("")})
            QVERIFY_THROWS_EXCEPTION(ConversionError, Field(QVariant(real), ValueKind::Integer).AsInteger());
    }

    // Another connection's exclusive lock stops even the first read; one that outlasts the busy time-out is
    // named as such, not taken for a damaged file.
    void openWhileAnotherHoldsTheLock()
    {
        Fixture f;
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(f.db.path()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
        Connection blocked;
        // Has to come before Open, since Open itself already reads the file and would otherwise
        // wait for the lock. With 0 the failure is immediate.
        blocked.SetBusyTimeoutMs(0);
        try {
            blocked.Open(f.db.path());
            QFAIL("opened through an exclusive lock");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains(u"em uso por outro programa"_qs), qPrintable(error.message()));
            QVERIFY2(!error.message().contains(u"válido"_qs), qPrintable(error.message()));
        }
        QVERIFY(!blocked.Connected());
        sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // The same Connection object is used again on purpose: a failed Open must leave it closed
        // but fit for another try once the lock is gone.
        blocked.Open(f.db.path());
        QVERIFY(blocked.Connected());
    }

    // The table does have a column canal, but a name qualified with a table is not matched to it.
    // FieldByName throws for such a name, while FieldIndex answers -1 and suits a caller that only
    // wants to ask.
    void unknownFieldNamesTheField()
    {
        Fixture f;
        Query query(f.connection);
        SetText(query, u"select * from canais"_qs);
        query.Open();
        try {
            query.FieldByName(u"tv.canal"_qs);
            QFAIL("an unknown field was read");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains(u"'tv.canal'"_qs), qPrintable(error.message()));
        }
        QCOMPARE(query.FieldIndex(u"tv.canal"_qs), -1);
    }

    // The rows must never outlive the text they came from. Editing the SQL of an open query
    // therefore drops its rows and emits rowsChanged, while editing that of a closed query emits
    // nothing. The count goes from 0 to 1 on Open and to 2 on the added line.
    void changingTheTextClosesTheQuery()
    {
        Fixture f;
        Query query(f.connection);
        QSignalSpy changed(&query, &Query::rowsChanged);
        SetText(query, u"select * from canais"_qs);
        QCOMPARE(changed.count(), 0); // nothing was open
        query.Open();
        QCOMPARE(changed.count(), 1);

        query.SQL.Add(u" where numero = 5"_qs);
        QVERIFY(!query.Active());
        QCOMPARE(query.RecordCount(), 0);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(query.SQL.Text(), u"select * from canais\n where numero = 5"_qs);

        query.Open(); // the lines run as one text
        QCOMPARE(query.RecordCount(), 1);
        query.SQL.Clear();
        QVERIFY(!query.Active());
        QCOMPARE(query.SQL.Count(), 0);
        // Closed means that there are no columns to look up, so even a name that was valid a
        // moment ago throws.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query.FieldByName(u"canal"_qs));
    }

    // Open takes statements that return rows and ExecSQL those that change data. The insert must
    // be refused before it runs, not after, which is why the dump is compared at the end.
    void readAndWriteAreNotInterchangeable()
    {
        Fixture f;
        const QStringList before = f.dump();
        Query query(f.connection);
        SetText(query, u"insert into canais (canal,numero) values ('Novo',9)"_qs);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query.Open());
        QVERIFY(!query.Active());
        SetText(query, u"select * from canais"_qs);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query.ExecSQL());
        QCOMPARE(f.dump(), before);
    }

    void writeRunsOnce()
    {
        Fixture f;
        Query query(f.connection);
        SetText(query, u"update tv set modofalar='x' where canal='Globo'"_qs);
        query.ExecSQL();
        // Jornal and Novela are the two rows of Globo. No transaction was begun here, so ExecSQL
        // has to commit by itself for the count to be seen.
        QCOMPARE(f.db.scalar(u"select count(*) from tv where modofalar = 'x'"_qs), 2);
    }

    // A trigger makes the update fail on its second row: the first row's change must be undone as well.
    void failedWriteLeavesTheDatabaseAsItWas()
    {
        // Jornal was inserted before Novela and is updated first, so the abort comes with one
        // change already made. Without the undo, the dump would show Jornal with the new
        // modofalar.
        Fixture f;
        f.db.exec(u"create trigger refuse before update on tv when old.programa = 'Novela'"
                  " begin select raise(abort, 'recusado pelo teste'); end"_qs);
        const QStringList before = f.dump();
        Query query(f.connection);
        SetText(query, u"update tv set modofalar='mudou' where canal='Globo'"_qs);
        try {
            query.ExecSQL();
            QFAIL("the update succeeded");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains(u"recusado pelo teste"_qs), qPrintable(error.message()));
        }
        QCOMPARE(f.dump(), before);

        // The column nada does not exist, so the read fails while it is being prepared. The query
        // must then be left closed, not open with stale rows.
        SetText(query, u"select * from tv where nada = 1"_qs);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query.Open());
        QVERIFY(!query.Active());
    }

    void openRefusesWhatIsNoDatabase_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        // Repeated to some 6400 bytes, well beyond the 100-byte header of an SQLite file, so that
        // it is refused for its content and not for being short.
        QTest::newRow("text file") << QByteArray("Isto não é um banco de dados.\n").repeated(200) << true;
        // SQLite itself takes a file of no bytes for a new, empty database, so this case needs a
        // refusal of its own in Open.
        QTest::newRow("empty file") << QByteArray() << true;
    }
    void openRefusesWhatIsNoDatabase()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"tv.mdb"_qs);
        if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        Connection connection;
        try {
            connection.Open(path);
            QFAIL("the file was opened");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        }
        QVERIFY(!connection.Connected());
        // By default sqlite3_open creates a file that is missing, which would turn a mistyped path
        // into an empty database.
        QCOMPARE(QFile::exists(path), exists); // never created
        if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content); // never changed
        }
    }

    void transactionRollsBackAndCommits()
    {
        Fixture f;
        const QStringList before = f.dump();
        Query query(f.connection);
        // Rollback without a transaction is harmless, so it can be called during cleanup without
        // asking first. Commit is stricter and throws in the same situation, as the last line of
        // the test checks.
        f.connection.Rollback(); // outside a transaction: nothing happens

        f.connection.BeginTransaction();
        SetText(query, u"delete from tv where canal='Sony'"_qs);
        query.ExecSQL();
        SetText(query, u"insert into canais (canal,numero) values ('Novo',9)"_qs);
        query.ExecSQL();
        f.connection.Rollback();
        QCOMPARE(f.dump(), before);

        f.connection.BeginTransaction();
        // The query still holds the insert text from before the rollback and simply runs it again.
        query.ExecSQL();
        f.connection.Commit();
        QCOMPARE(f.db.scalar(u"select count(*) from canais where canal = 'Novo'"_qs), 1);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, f.connection.Commit()); // none open
    }

    void lockedDatabaseFailsClearly()
    {
        Fixture f;
        // The lock is taken here, before anything is written. It stops other writers but not
        // readers, so the second connection can still open the file and fails only at its insert.
        f.connection.BeginTransaction(); // holds the write lock
        Connection other;
        other.SetBusyTimeoutMs(0);
        other.Open(f.db.path());
        Query query(other);
        SetText(query, u"insert into canais (canal,numero) values ('Novo',9)"_qs);
        try {
            query.ExecSQL();
            QFAIL("wrote through another connection's lock");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains(u"em uso"_qs), qPrintable(error.message()));
        }
        f.connection.Rollback();
        // The refused query is run again with its text untouched: the two channels of the fixture
        // plus this one make three.
        query.ExecSQL(); // free again
        QCOMPARE(f.db.scalar(u"select count(*) from canais"_qs), 3);
    }

    // Rows whose field has the given value move to the front, and both groups keep their former
    // order. With diasemana 4, the order Grey's Anatomy, Jornal, Novela, Cinema becomes Jornal,
    // Novela, Grey's Anatomy, Cinema. The rows change place in memory without a new Open, the
    // cursor returns to 0 and rowsChanged is emitted once.
    void moveRowsFirstKeepsEachGroupInOrder()
    {
        Fixture f;
        Query query(f.connection);
        SetText(query, u"select * from tv order by diasemana,hora"_qs);
        query.Open();
        query.Next();
        QSignalSpy changed(&query, &Query::rowsChanged);
        query.MoveRowsFirst(u"diasemana"_qs, 4);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(query.RecNo(), 0);
        QCOMPARE(Column(query, u"programa"_qs),
                 QStringList({u"Jornal"_qs, u"Novela"_qs, u"Grey's Anatomy"_qs, u"Cinema"_qs}));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query.MoveRowsFirst(u"nada"_qs, 1));
    }

    void modelShowsColumnsByField()
    {
        Fixture f;
        Query query(f.connection);
        // Columns are bound to field names, not to positions in the result. They exist while the
        // query is closed, and a field that the result lacks, such as numero here, shows as empty
        // where FieldByName would throw.
        QueryModel model(query, {{u"horaini"_qs, u"Hora"_qs, 60},
                                 {u"programa"_qs, u"Programa"_qs, 200},
                                 {u"numero"_qs, u"Número"_qs, 0}});
        // Watches the signals of the model from here on and fails the test if rows appear or
        // vanish without being announced.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), u"Número"_qs);

        SetText(query, u"select *,trim(hora) as horaini from tv order by diasemana,hora"_qs);
        query.Open();
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.index(0, 0).data().toString(), u"22:00:00"_qs);
        QCOMPARE(model.index(0, 1).data().toString(), u"Grey's Anatomy"_qs);
        QCOMPARE(model.index(0, 2).data().toString(), QString()); // not in this result
        QCOMPARE(model.index(3, 1).data().toString(), u"Cinema"_qs);

        query.Close();
        QCOMPARE(model.rowCount(), 0);
    }

    // While detached, the model keeps reporting the row count the view last saw, so that a query
    // can be walked or reopened without the view noticing. Its cells are invalid in that time,
    // because the rows behind them may be different ones or may no longer exist.
    void detachedModelIgnoresTheQueryUntilAttached()
    {
        Fixture f;
        Query query(f.connection);
        QueryModel model(query, {{u"programa"_qs, u"Programa"_qs, 0}});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        SetText(query, u"select * from tv order by diasemana,hora"_qs);
        query.Open();
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        model.setEnabled(false);
        for (query.First(); !query.Eof(); query.Next())
            query.FieldByName(u"programa"_qs);
        SetText(query, u"select * from tv where diasemana = 4 order by hora"_qs);
        query.Open(); // two rows now, while the view still knows four
        QCOMPARE(resets.count(), 0);
        QCOMPARE(model.rowCount(), 4);
        QVERIFY(!model.index(3, 0).data().isValid());
        QVERIFY(!model.index(0, 0).data().isValid());

        // Attaching again compares the rows with those known before: four against two here, hence
        // one reset. The second row of diasemana 4 by hora is Novela.
        model.setEnabled(true);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1, 0).data().toString(), u"Novela"_qs);
        model.setEnabled(true); // already attached: no further reset
        QCOMPARE(resets.count(), 1);

        // Re-read while detached with the same rows coming back: nothing for the view to redraw.
        model.setEnabled(false);
        query.Close();
        query.Open();
        model.setEnabled(true);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.index(1, 0).data().toString(), u"Novela"_qs);
        // The same number of rows with one changed value is a change.
        model.setEnabled(false);
        f.db.exec(u"update tv set programa = 'Novela 2' where programa = 'Novela'"_qs);
        // Open on a query that is already open runs the statement again, so it picks up the
        // changed name. The count stays at two, which shows that the model compares values and not
        // just the number of rows.
        query.Open();
        model.setEnabled(true);
        QCOMPARE(resets.count(), 2);
        QCOMPARE(model.index(1, 0).data().toString(), u"Novela 2"_qs);
    }

    // A read is prepared once per shape: the compared numbers are its parameters, so each run must see its
    // own values, and numbers that are no compared value (positions, texts, names) must stay as written.
    void statementsOfOneShapeShareOnePreparation_data()
    {
        // The condition compares the end of a programme in seconds. Jornal ends at 25200 and
        // Novela at 79200, so 06:00:00 (21600) keeps both, 21:00:00 (75600) keeps just Novela and
        // 23:59:00 (86340) keeps neither. Cinema, on day 7, ends at 90000.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("programs");
        QTest::newRow("from 06:00")
            << u"select * from tv where (duracao + hora) >= #06:00:00# and diasemana = 4 "
               "order by diasemana,hora"_qs
            << QStringList{u"Jornal"_qs, u"Novela"_qs};
        QTest::newRow("from 21:00")
            << u"select * from tv where (duracao + hora) >= #21:00:00# and diasemana = 4 "
               "order by diasemana,hora"_qs
            << QStringList{u"Novela"_qs};
        QTest::newRow("another day")
            << u"select * from tv where (duracao + hora) >= #06:00:00# and diasemana = 7 "
               "order by diasemana,hora"_qs
            << QStringList{u"Cinema"_qs};
        QTest::newRow("no row") << u"select * from tv where (duracao + hora) >= #23:59:00# and diasemana = 4 "
                                   "order by diasemana,hora"_qs
                                << QStringList{};
    }
    void statementsOfOneShapeShareOnePreparation()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, programs);
        Fixture f;
        Query query(f.connection);
        // The shape is prepared here, with other values than the row's.
        SetText(query, u"select * from tv where (duracao + hora) >= #00:00:00# and diasemana = 1 "
                       "order by diasemana,hora"_qs);
        query.Open();
        QCOMPARE(Column(query, u"programa"_qs), QStringList{u"Grey's Anatomy"_qs});
        // Taken after the first run, so the one preparation that this shape needs is already
        // counted. A parameter left over from that run would bring back Grey's Anatomy, which none
        // of the data rows expects.
        const int prepared = f.connection.statementsPrepared();

        SetText(query, statement);
        query.Open();
        QCOMPARE(Column(query, u"programa"_qs), programs);
        QCOMPARE(f.connection.statementsPrepared(), prepared);
        query.Open(); // the kept statement was left ready for its next run
        QCOMPARE(Column(query, u"programa"_qs), programs);
    }

    void numbersThatAreNoComparedValueStayInTheStatement()
    {
        Fixture f;
        Query query(f.connection);
        // Positions in the ORDER BY of a union, digits inside a text and in a name are not parameters.
        SetText(query, u"select programa, hora from tv where programa = 'Grey''s = 5' or diasemana = 4 "
                       "Union select programa, hora from tv where canal = 'Sony' order by hora"_qs);
        query.Open();
        QCOMPARE(Column(query, u"programa"_qs),
                 (QStringList{u"Jornal"_qs, u"Novela"_qs, u"Grey's Anatomy"_qs, u"Cinema"_qs}));
        // This row can match through its name alone: its day is 2 and its channel is Globo. If the
        // 5 inside the quoted text were taken out as a parameter, the row would not be found. Its
        // hora of 0 puts it first.
        f.db.exec(u"insert into tv (programa, canal, hora, diasemana, duracao) values "
                  "('Grey''s = 5', 'Globo', 0, 2, 60)"_qs);
        query.Open();
        QCOMPARE(Column(query, u"programa"_qs).first(), u"Grey's = 5"_qs);
    }

    // Stamps are meant for comparing as equal or different. A difference must follow from a commit
    // by another connection, a write by this one and a reopening, so whoever keeps rows read
    // earlier can tell that they may be out of date.
    void changeStampMovesWithEveryWriteToTheFile()
    {
        Fixture f;
        const Connection::ChangeStamp start = f.connection.changeStamp();
        QVERIFY(f.connection.changeStamp() == start);                          // reading changes nothing
        f.db.exec(u"update tv set duracao = 60 where programa = 'Jornal'"_qs); // another connection
        const Connection::ChangeStamp outside = f.connection.changeStamp();
        QVERIFY(outside != start);
        Query write(f.connection);
        SetText(write, u"delete from tv where programa = 'Jornal'"_qs);
        write.ExecSQL(); // this connection
        QVERIFY(f.connection.changeStamp() != outside);
        const Connection::ChangeStamp own = f.connection.changeStamp();
        f.connection.Open(f.db.path()); // reopened
        QVERIFY(f.connection.changeStamp() != own);
    }

    // Within one reading the file's counter is read once: another connection's commit shows after it, this
    // connection's own writes and a reopening at once.
    void stampReadingReadsTheCounterOnce()
    {
        Fixture f;
        Connection::ChangeStamp before;
        {
            // Lives until the end of the block, and its destruction ends the reading. The stamp
            // taken after the block therefore sees the commit that was held back inside it.
            const Connection::StampReading reading(f.connection);
            before = f.connection.changeStamp();
            f.db.exec(u"update tv set duracao = 60 where programa = 'Jornal'"_qs); // another connection
            QVERIFY(f.connection.changeStamp() == before);
            Query write(f.connection);
            SetText(write, u"delete from tv where programa = 'Jornal'"_qs);
            write.ExecSQL();
            const Connection::ChangeStamp own = f.connection.changeStamp();
            QVERIFY(own != before);
            // The change in the stamp comes from its other part, which follows the writes of this
            // connection. The file counter stays as first read, even though another connection has
            // committed in the meantime.
            QCOMPARE(own.dataVersion, before.dataVersion);
        }
        const Connection::ChangeStamp after = f.connection.changeStamp();
        QVERIFY(after.dataVersion != before.dataVersion); // the other connection's commit, now read
        const Connection::StampReading reading(f.connection);
        QVERIFY(f.connection.changeStamp() == after);
        // A reopening must show even inside a reading; a counter remembered from the earlier
        // opening would make the new one look unchanged.
        f.connection.Open(f.db.path());
        QVERIFY(f.connection.changeStamp() != after);
    }
};

// Runs the tests on a QCoreApplication, which needs no display; the model tests use item models
// without any view. The moc file is included below because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_GUILESS_MAIN(TestQuery)
#include "test_query.moc"
