/*
 * Tests two command-line tools by running them as child processes and checking the exit code, both
 * output streams and the files left behind. Every run goes through Execute(), which gathers the
 * results in a Run. Tests keep their databases in temporary folders of their own, so they do not
 * depend on each other's order. What the tools wrote is read back through the program's Connection
 * and Query, or through TestDatabase, which goes straight to SQLite.
 */
#include "connection.h"
#include "query.h"
#include "testdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    // Stays -1 when the tool did not end normally, which matches no exit code expected here.
    int exitCode = -1;
    QString out;
    QString err;
};

Run Execute(const QString& program, const QStringList& arguments, const QString& workingDir)
{
    QProcess process;
    process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    Run run;
    // The wait also fails when the program cannot be started, and gives up after Qt's default of
    // 30 seconds; exitStatus() catches a crash. Output written until then is dropped.
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

Run CriarBanco(const QStringList& arguments, const QString& workingDir)
{
    return Execute(QStringLiteral(CRIAR_BANCO_PATH), arguments, workingDir);
}

Run Tvsql(const QString& statement, const QString& workingDir)
{
    // The statement travels as one argument with no shell between, so its quotes, spaces and line
    // breaks arrive unchanged.
    return Execute(QStringLiteral(TVSQL_PATH), {statement}, workingDir);
}

// Two equal digests show that the bytes did not change. A file that cannot be opened gives an
// empty array, so two missing files compare equal as well.
QByteArray Digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Counts the rows the statement returns, so callers pass a plain select; a count(*) would come
// back as a single row.
int Count(Connection& connection, const QString& statement)
{
    Query query(connection);
    query.SQL.Add(statement);
    query.Open();
    return query.RecordCount();
}

} // namespace

class TestTools : public QObject
{
    Q_OBJECT

private slots:
    // Without arguments the tool makes tv.mdb in its working directory. A second run there must
    // fail and leave the existing file byte for byte as it was.
    void criarBancoMakesAnEmptyDatabaseOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"tv.mdb"_qs);
        const Run made = CriarBanco({}, dir.path());
        QCOMPARE(made.exitCode, 0);
        QVERIFY(made.out.contains(u"tv.mdb"_qs));

        Connection connection; // refuses a file without both tables
        connection.Open(path);
        QCOMPARE(Count(connection, u"select * from tv"_qs), 0);
        QCOMPARE(Count(connection, u"select * from canais"_qs), 0);
        // Closed first, so that the second run meets the file with no connection of this test open
        // on it.
        connection.Close();

        const QByteArray before = Digest(path);
        const Run again = CriarBanco({}, dir.path());
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(u"já existe"_qs), qPrintable(again.err));
        QCOMPARE(Digest(path), before);
    }

    // The tool runs in a folder other than the file's, so finding the database at path shows that
    // the argument decided where it went.
    void criarBancoSamplesFillAWeek()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"exemplo.mdb"_qs);
        const Run made = CriarBanco({u"--exemplo"_qs, path}, QDir::tempPath());
        QCOMPARE(made.exitCode, 0);

        Connection connection;
        connection.Open(path);
        Query channels(connection);
        channels.SQL.Add(u"select * from canais"_qs);
        channels.Open();
        QVERIFY(channels.RecordCount() >= 3);
        int withId = 0;
        for (channels.First(); !channels.Eof(); channels.Next()) {
            QVERIFY(channels.FieldByName(u"numero"_qs).AsInteger() > 0);
            // The comparison adds 1 or 0. The samples need channels both with and without an
            // idcanal: of three channels, one or two may have it.
            withId += channels.FieldByName(u"idcanal"_qs).AsInteger() != 0;
        }
        QVERIFY(withId > 0 && withId < channels.RecordCount());

        // Every event is on a registered channel, every weekday has several, every one has a speech form (an
        // empty one would announce only the channel) and one runs past midnight.
        Query events(connection);
        events.SQL.Add(
            u"select *,trim(duracao + hora) as horafim from tv,canais where tv.canal = canais.canal"_qs);
        events.Open();
        // The join drops an event whose channel is not in canais and repeats one whose channel is
        // there twice, so equal counts rule out a lone mistake of either kind.
        QCOMPARE(Count(connection, u"select * from tv"_qs), events.RecordCount());
        QMap<int, int> perWeekday;
        QSet<QString> hours;
        QStringList unspoken;
        int pastMidnight = 0;
        for (events.First(); !events.Eof(); events.Next()) {
            // A weekday not seen before starts at 0. QMap keeps its keys sorted, so the comparison
            // with 1 to 7 below finds a missing day as well as a number out of range.
            ++perWeekday[events.FieldByName(u"diasemana"_qs).AsInteger()];
            // The first two characters are the hour, "06" of "06:00:00"; the set then counts how
            // many different hours have events.
            hours.insert(events.FieldByName(u"hora"_qs).AsString().left(2));
            if (events.FieldByName(u"modofalar"_qs).AsString().trimmed().isEmpty())
                unspoken << events.FieldByName(u"programa"_qs).AsString();
            // A slash in horafim is taken as the sign of an end on a later day. Times are in
            // seconds: 82800 + 7200 = 90000 would pass the 86400 of one day.
            pastMidnight += events.FieldByName(u"horafim"_qs).AsString().contains(u'/');
        }
        QCOMPARE(perWeekday.keys(), QList<int>({1, 2, 3, 4, 5, 6, 7}));
        for (int count : std::as_const(perWeekday))
            QVERIFY(count >= 3);
        QVERIFY(hours.size() >= 5);
        QCOMPARE(unspoken, QStringList());
        QVERIFY(pastMidnight > 0);
    }

    // Novela is inserted first but must be printed last, because the statement orders by hora.
    // Jornal starts at 21600 seconds, 06:00:00, and 3600 more make 25200, 07:00:00. The line break
    // inside the statement must be accepted like a space.
    void tvsqlPrintsAReadAsTabSeparatedLines()
    {
        TestDatabase db;
        db.exec(u"insert into canais (canal, numero, idcanal) values ('Globo', 5, null);"
                "insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values"
                " ('Novela', null, 'Globo', 75600, 4, 'quarta', 3600),"
                " ('Jornal', 'Jornál', 'Globo', 21600, 4, 'quarta', 3600);"_qs);
        const Run run = Tvsql(u"select *,trim(duracao + hora) as horafim\nfrom tv,canais where tv.canal = "
                              "canais.canal order by hora"_qs,
                              db.dir());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        QStringList lines = run.out.split(u'\n');
        // Splitting text that ends in a line break leaves an empty last piece. Taking it off
        // leaves three lines: the header and two events.
        QCOMPARE(lines.takeLast(), QString()); // ends with a line break
        QCOMPARE(lines.size(), 3);
        const QStringList header = lines.at(0).split(u'\t');
        const QStringList jornal = lines.at(1).split(u'\t');
        const QStringList novela = lines.at(2).split(u'\t');
        QCOMPARE(jornal.size(), header.size());
        // Finds a cell by its column's name, so the test does not fix the order of the columns. A
        // missing column gives a text that fails the comparison, where row.at(-1) would be out of
        // range.
        const auto at = [&](const QStringList& row, const QString& name) {
            const qsizetype column = header.indexOf(name);
            return column < 0 ? u"(sem coluna)"_qs : row.at(column);
        };
        QCOMPARE(at(jornal, u"programa"_qs), u"Jornal"_qs);
        // Both tables have a canal column, so the header tells them apart by the table's name.
        QCOMPARE(at(jornal, u"tv.canal"_qs), u"Globo"_qs);
        QCOMPARE(at(jornal, u"hora"_qs), u"06:00:00"_qs);
        QCOMPARE(at(jornal, u"horafim"_qs), u"07:00:00"_qs);
        QCOMPARE(at(jornal, u"modofalar"_qs), u"Jornál"_qs);
        // NULLs are printed as empty fields, which keeps the later columns in their places.
        QCOMPARE(at(novela, u"modofalar"_qs), QString());
        QCOMPARE(at(novela, u"idcanal"_qs), QString());
        QCOMPARE(at(novela, u"numero"_qs), u"5"_qs);
    }

    // A successful write prints nothing on either stream. The doubled quote is SQL for a single
    // one, so the stored name is Canal d'Ouro, and reading it through plain SQLite shows what
    // really reached the file.
    void tvsqlWritesSilently()
    {
        TestDatabase db;
        const Run run = Tvsql(u"insert into canais (canal,numero) values ('Canal d''Ouro',9)"_qs, db.dir());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, QString());
        QCOMPARE(db.rows(u"select canal, numero from canais"_qs), QStringList{u"Canal d'Ouro|9"_qs});
    }

    // Help, the version and a mistyped argument: told at once, in Portuguese, creating and touching nothing.
    void commandLines_data()
    {
        // The columns out and err hold a piece of text the stream must contain; an empty one means
        // that the stream must stay empty.
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString criar = QStringLiteral(CRIAR_BANCO_PATH);
        const QString tvsql = QStringLiteral(TVSQL_PATH);
        const QString version = QStringLiteral("(Zelinto) " ZELINTO_VERSION "\n");
        QTest::newRow("criar_banco --help")
            << criar << QStringList{u"--help"_qs} << 0 << u"Uso: criar_banco"_qs << QString();
        QTest::newRow("criar_banco -h")
            << criar << QStringList{u"-h"_qs} << 0 << u"--exemplo"_qs << QString();
        QTest::newRow("criar_banco --version")
            << criar << QStringList{u"--version"_qs} << 0 << u"criar_banco "_qs + version << QString();
        // One letter longer than the real --exemplo, so matching by prefix would wrongly accept
        // it.
        QTest::newRow("criar_banco, unknown option") << criar << QStringList{u"--exemplos"_qs} << 1
                                                     << QString() << u"Argumento inválido: --exemplos\n"_qs;
        // The first name is a valid argument and the second is the one refused, so the tool must
        // check them all before it creates a.mdb.
        QTest::newRow("criar_banco, two files") << criar << QStringList{u"a.mdb"_qs, u"b.mdb"_qs} << 1
                                                << QString() << u"Argumento inválido: b.mdb\n"_qs;
        QTest::newRow("tvsql --help")
            << tvsql << QStringList{u"--help"_qs} << 0 << u"Uso: tvsql"_qs << QString();
        QTest::newRow("tvsql -h") << tvsql << QStringList{u"-h"_qs} << 0 << u"Uso: tvsql"_qs << QString();
        QTest::newRow("tvsql --version")
            << tvsql << QStringList{u"--version"_qs} << 0 << u"tvsql "_qs + version << QString();
        QTest::newRow("tvsql, unknown option")
            << tvsql << QStringList{u"--ajuda"_qs} << 1 << QString() << u"Argumento inválido: --ajuda\n"_qs;
        QTest::newRow("tvsql, no statement") << tvsql << QStringList() << 1 << QString() << u"Uso: tvsql"_qs;
    }
    void commandLines()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        TestDatabase db;
        const QString path = QDir(db.dir()).filePath(u"tv.mdb"_qs);
        const QByteArray before = Digest(path);
        // Hidden files are listed too, so any stray file left in the folder shows up in the
        // comparison below.
        const QStringList filesBefore = QDir(db.dir()).entryList(QDir::Files | QDir::Hidden);
        const Run run = Execute(tool, arguments, db.dir());
        QCOMPARE(run.exitCode, exitCode);
        // Every string contains the empty one, so contains() alone would pass whatever was
        // printed; the second half demands silence when nothing is expected.
        QVERIFY2(run.out.contains(out) && (!out.isEmpty() || run.out.isEmpty()), qPrintable(run.out));
        QVERIFY2(run.err.contains(err) && (!err.isEmpty() || run.err.isEmpty()), qPrintable(run.err));
        QCOMPARE(Digest(path), before);
        QCOMPARE(QDir(db.dir()).entryList(QDir::Files | QDir::Hidden), filesBefore);

        // Without a database in the folder, none is made.
        QTemporaryDir empty;
        QCOMPARE(Execute(tool, arguments, empty.path()).exitCode, exitCode);
        QCOMPARE(QDir(empty.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void tvsqlReportsErrors_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("withDatabase");
        QTest::newRow("unknown table") << u"select * from nada"_qs << true;
        QTest::newRow("outside the dialect") << u"drop table tv"_qs << true;
        QTest::newRow("two statements") << u"delete from tv; delete from canais"_qs << true;
        QTest::newRow("no database") << u"select * from canais"_qs << false;
    }
    // The single row in canais is the witness: had the second half of "delete from tv; delete from
    // canais" run, the count would be 0. In the case without a database the tool runs in an empty
    // folder, and the check that matters is that no tv.mdb appears there.
    void tvsqlReportsErrors()
    {
        QFETCH(QString, statement);
        QFETCH(bool, withDatabase);
        TestDatabase db;
        db.exec(u"insert into canais (canal, numero) values ('Globo', 5)"_qs);
        QTemporaryDir empty;
        const QString dir = withDatabase ? db.dir() : empty.path();
        const Run run = Tvsql(statement, dir);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QVERIFY(!run.err.trimmed().isEmpty());
        QCOMPARE(db.scalar(u"select count(*) from canais"_qs), 1);
        QCOMPARE(QDir(dir).exists(u"tv.mdb"_qs), withDatabase); // never created
    }
};

// Runs on QCoreApplication, so no display is needed. The moc output is included below because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestTools)
#include "test_tools.moc"
