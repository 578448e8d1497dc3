#include "appfixture.h"
#include "connection.h"
#include "editpgm.h"
#include "main_tv.h"
#include "monitor.h"
#include "schedulewriter.h"
#include "ui_editpgm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

#include <unistd.h>

#include <sqlite3.h>

namespace {

const QDateTime kStart(QDate(2026, 12, 16), QTime(10, 0, 0)); // a Wednesday

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Reads the child's output lines until one equals `line`; false when the child ends or stays silent.
bool WaitForLine(QProcess& child, const QByteArray& line)
{
    if (!child.waitForStarted(30000))
        return false;
    for (;;) {
        while (child.canReadLine()) {
            if (child.readLine().trimmed() == line)
                return true;
        }
        if (child.state() != QProcess::Running || !child.waitForReadyRead(30000))
            return false;
    }
}

// The editor's insert form for one airing of a test program.
QString InsertOf(const QString& programa)
{
    return QStringLiteral("insert into tv (programa,canal,hora,diasemana,diasemanastr,duracao) values ('") +
           programa + QStringLiteral("','Globo',#20:30:00#,'4','quarta',#00:30:00#)");
}

} // namespace

class TestStoreFaults : public QObject, public AppFixture
{
    Q_OBJECT

    bool madeImmutable = false;

    Tfrm_editpgm& editor() { return *windows->frm_editpgm; }
    void queue(const QStringList& statements)
    {
        for (const QString& statement : statements)
            windows->writer->add(statement);
    }
    QString integrity() { return db->rows(QStringLiteral("pragma integrity_check")).join(u','); }
    // An insert and a delete queued and OK pressed on a store that cannot take them: one error box saying
    // why, and the queue kept for another try.
    void pressOkExpectingRefusal(const QString& expected)
    {
        const QStringList statements = {InsertOf(QStringLiteral("Novo")),
                                        QStringLiteral("delete from tv where programa='Jornal'")};
        queue(statements);
        editor().GravarClick();

        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
        QVERIFY2(dialogs.shown[0].text.contains(expected), qPrintable(dialogs.shown[0].text));
        QCOMPARE(editor().ui()->sqls->count(), statements.size());
    }

private slots:
    void init()
    {
        clock.set(kStart.date(), kStart.time());
        setUpProgram();
        db->exec(QStringLiteral("insert into canais (canal, numero) values ('Globo', 5)"));
        db->exec(QStringLiteral("insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, "
                                "duracao) values ('Jornal', '', 'Globo', 72000, 4, 'quarta', 3600)"));
    }
    void cleanup()
    {
        windows.reset();
        if (madeImmutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), db->path()});
        madeImmutable = false;
        db.reset();
    }

    // A database the user may not write: the program starts and reads it, an OK fails with a clear message,
    // keeps its queue, and the file is left byte for byte as it was.
    void readOnlyFileRefusesTheOk()
    {
        if (geteuid() == 0) {
            // chmod does not stop root; the immutable attribute does, where the file system has it.
            if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), db->path()}) != 0)
                QSKIP("running as root and chattr +i is not available: the file cannot be made read-only");
            madeImmutable = true;
        } else {
            QVERIFY(
                QFile::setPermissions(db->path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        QFile probe(db->path());
        if (probe.open(QIODevice::ReadWrite))
            QSKIP("the file stays writable for this user");
        const QByteArray before = ReadAll(db->path());

        windows = CreateWindows(*services);
        QVERIFY(windows);
        QVERIFY(dialogs.shown.isEmpty());
        pressOkExpectingRefusal(u"não pode ser gravado"_qs);
        windows.reset();
        QCOMPARE(ReadAll(db->path()), before);
        QVERIFY(!QFile::exists(db->path() + QStringLiteral("-journal")));
    }

    // A disk that fills during the OK: the user reads why in Portuguese (the engine's text only after it),
    // the queue stays, and nothing of it is in the file.
    void fullDiskRefusesTheOk()
    {
        windows = CreateWindows(*services);
        QVERIFY(windows);
        // The connection may not grow the file past the pages it has: as a full disk does, to the engine.
        sqlite3* handle = windows->main_frm->ADOConnectiontv.handle();
        QCOMPARE(sqlite3_exec(handle, "pragma max_page_count = 1", nullptr, nullptr, nullptr), SQLITE_OK);
        const QStringList statements = {InsertOf(QString(20000, u'x')), InsertOf(QString(20000, u'y'))};
        queue(statements);
        editor().GravarClick();

        QCOMPARE(dialogs.shown.size(), 1);
        const QString text = dialogs.shown[0].text;
        QVERIFY2(text.startsWith(u"O disco está cheio"), qPrintable(text));
        QCOMPARE(editor().ui()->sqls->count(), statements.size());
        QCOMPARE(db->rows(QStringLiteral("select programa from tv")), QStringList{u"Jornal"_qs});
        QCOMPARE(integrity(), u"ok"_qs);
    }

    void lockedDatabaseFailsTheOkCleanly_data()
    {
        QTest::addColumn<QString>("mode");
        // Another writer: the OK cannot begin. A reader holding its snapshot: the OK writes, cannot commit.
        QTest::newRow("another writer") << QStringLiteral("write");
        QTest::newRow("a reader in a transaction") << QStringLiteral("read");
    }

    // The OK waits the connection's busy time-out, then fails with a clear message; nothing of its queue is
    // in the file, and once the other process lets go the same OK goes through whole.
    void lockedDatabaseFailsTheOkCleanly()
    {
        QFETCH(QString, mode);
        windows = CreateWindows(*services);
        QVERIFY(windows);
        windows->main_frm->ADOConnectiontv.SetBusyTimeoutMs(200);

        QProcess holder;
        holder.start(QStringLiteral(LOCKHOLDER_PATH), {db->path(), mode});
        QVERIFY2(WaitForLine(holder, "locked"), holder.readAllStandardError().constData());

        const QStringList statements = {InsertOf(QStringLiteral("Fila 1")),
                                        InsertOf(QStringLiteral("Fila 2")),
                                        QStringLiteral("update canais set numero=7 where canal='Globo'"),
                                        QStringLiteral("delete from tv where programa='Jornal'")};
        queue(statements);
        QElapsedTimer elapsed;
        elapsed.start();
        editor().GravarClick();
        const qint64 waited = elapsed.elapsed();

        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(dialogs.shown[0].text.contains(u"em uso por outro programa"),
                 qPrintable(dialogs.shown[0].text));
        QCOMPARE(editor().ui()->sqls->count(), statements.size());
        QVERIFY2(waited >= 150 && waited < 3000, qPrintable(QString::number(waited)));

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(integrity(), u"ok"_qs);
        QCOMPARE(db->rows(QStringLiteral("select programa from tv order by programa")),
                 QStringList{u"Jornal"_qs});
        QCOMPARE(db->rows(QStringLiteral("select canal, numero from canais")), QStringList{u"Globo|5"_qs});

        dialogs.clear();
        editor().GravarClick();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
        QCOMPARE(db->rows(QStringLiteral("select programa from tv order by programa")),
                 (QStringList{u"Fila 1"_qs, u"Fila 2"_qs}));
        QCOMPARE(db->rows(QStringLiteral("select canal, numero from canais")), QStringList{u"Globo|7"_qs});
    }

    // A file another program holds shut (not even readable) does not freeze the window at each tick: the
    // tick waits briefly, keeps the rows on screen, tells once, and again only after a readable spell.
    void lockedDatabaseLeavesTheTicksQuick()
    {
        windows = CreateWindows(*services);
        QVERIFY(windows);
        Tmain_frm& main = *windows->main_frm;
        QCOMPARE(main.monitor->tvqry.RecordCount(), 1);
        main.ADOConnectiontv.SetBusyTimeoutMs(5000);

        const auto lockedTick = [&](int boxesAfter) {
            QElapsedTimer elapsed;
            elapsed.start();
            main.timer_atualizaTimer();
            QVERIFY2(elapsed.elapsed() < 1500, qPrintable(QString::number(elapsed.elapsed())));
            QCOMPARE(dialogs.shown.size(), boxesAfter);
            QCOMPARE(main.monitor->tvqry.RecordCount(), 1);
            QCOMPARE(main.monitor->tvqry.FieldByName(QStringLiteral("programa")).AsString(), u"Jornal"_qs);
        };
        QProcess holder;
        holder.start(QStringLiteral(LOCKHOLDER_PATH), {db->path(), u"exclusive"_qs, u"until-told"_qs});
        QVERIFY2(WaitForLine(holder, "locked"), holder.readAllStandardError().constData());
        lockedTick(1);
        QVERIFY2(dialogs.shown[0].text.startsWith(u"Não foi possível ler a programação"),
                 qPrintable(dialogs.shown[0].text));
        lockedTick(1);
        lockedTick(1);
        // The write the user asks for still waits its full time.
        QCOMPARE(main.ADOConnectiontv.busyTimeoutMs(), 5000);

        holder.write("\n");
        QVERIFY(WaitForLine(holder, "released"));
        main.timer_atualizaTimer();
        QCOMPARE(dialogs.shown.size(), 1);
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));

        QProcess again;
        again.start(QStringLiteral(LOCKHOLDER_PATH), {db->path(), u"exclusive"_qs});
        QVERIFY2(WaitForLine(again, "locked"), again.readAllStandardError().constData());
        lockedTick(2);
        again.closeWriteChannel();
        QVERIFY(again.waitForFinished(30000));
    }

    void killedOkLeavesAllOrNothing_data()
    {
        QTest::addColumn<QByteArray>("killAt"); // the helper's output line after which it is killed
        QTest::addColumn<int>("pauseAt");       // rows after which the helper stops inside its OK; 0: never
        QTest::addColumn<QString>("expected");  // "none", "all" or "either"
        QTest::newRow("held inside the OK") << QByteArray("paused") << 1500 << u"none"_qs;
        QTest::newRow("running, early") << QByteArray("rows 50") << 0 << u"either"_qs;
        QTest::newRow("running, midway") << QByteArray("rows 1500") << 0 << u"either"_qs;
        QTest::newRow("running, near the end") << QByteArray("rows 2950") << 0 << u"either"_qs;
        QTest::newRow("after the commit") << QByteArray("committed") << 0 << u"all"_qs;
    }

    // A separate program presses OK on a long queue and is killed with SIGKILL; the file must then pass the
    // engine's integrity check and hold either the whole queue or none of it.
    void killedOkLeavesAllOrNothing()
    {
        QFETCH(QByteArray, killAt);
        QFETCH(int, pauseAt);
        QFETCH(QString, expected);
        const int count = 3000;

        const qint64 sizeBefore = QFileInfo(db->path()).size();
        QProcess child;
        child.setWorkingDirectory(db->dir());
        QStringList arguments = {QString::number(count)};
        if (pauseAt > 0)
            arguments << QString::number(pauseAt);
        child.start(QStringLiteral(LONGOK_PATH), arguments);
        QVERIFY2(WaitForLine(child, killAt), child.readAllStandardError().constData());
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        if (pauseAt > 0) { // the OK had spilled pages into the file: the kill left it half-written
            QVERIFY(QFileInfo(db->path()).size() > sizeBefore);
            QVERIFY(QFile::exists(db->path() + QStringLiteral("-journal")));
        }

        QCOMPARE(integrity(), u"ok"_qs);
        const qint64 written =
            db->scalar(QStringLiteral("select count(*) from tv where programa like 'Maratona %'"));
        if (expected == u"none")
            QCOMPARE(written, 0);
        else if (expected == u"all")
            QCOMPARE(written, count);
        else
            QVERIFY2(written == 0 || written == count, qPrintable(QString::number(written)));
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from tv where programa = 'Jornal'")), 1);
    }

    // Another program holding the file for a moment at start-up is waited for: the start goes on once it lets
    // go, within the connection's busy time-out. The holder lets go when the start has begun to wait.
    void briefLockAtStartIsWaitedFor()
    {
        QProcess holder;
        holder.start(QStringLiteral(LOCKHOLDER_PATH),
                     {db->path(), QStringLiteral("exclusive"), QStringLiteral("until-told")});
        QVERIFY2(WaitForLine(holder, "locked"), holder.readAllStandardError().constData());
        int waits = 0;
        Connection::setBusyObserver([&holder, &waits] {
            if (waits++ == 0) {
                holder.write("\n");
                holder.waitForBytesWritten(30000);
            }
        });
        const auto noObserver = qScopeGuard([] { Connection::setBusyObserver({}); });
        windows = CreateWindows(*services);
        QVERIFY(waits > 0);
        QVERIFY2(windows, qPrintable(dialogs.texts().join(u'\n')));
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
        QVERIFY(holder.canReadLine() || holder.waitForReadyRead(30000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("released"));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(db->rows(QStringLiteral("select canal from canais")), QStringList{u"Globo"_qs});
    }

    // The file vanishing or turning unwritable under the running program: the OK fails naming what happened,
    // keeps its queue, and writes nothing.
    void fileChangedUnderTheProgram_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("deleted") << QStringLiteral("delete") << QStringLiteral("apagado ou movido");
        QTest::newRow("made unwritable")
            << QStringLiteral("protect") << QStringLiteral("não pode ser gravado");
    }
    void fileChangedUnderTheProgram()
    {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        windows = CreateWindows(*services);
        QVERIFY(windows);
        QByteArray before;
        if (change == u"delete") {
            QVERIFY(QFile::remove(db->path()));
        } else {
            // An open file stays writable through chmod; only the immutable attribute stops its writes.
            if (geteuid() != 0 ||
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), db->path()}) != 0)
                QSKIP("an open file can only be made unwritable by root with chattr +i");
            madeImmutable = true;
            before = ReadAll(db->path());
        }
        pressOkExpectingRefusal(expected);
        if (change == u"delete") {
            QVERIFY(!QFile::exists(db->path()));
        } else {
            windows.reset();
            QCOMPARE(ReadAll(db->path()), before);
        }
    }

    void fileThatIsNoDatabaseStopsAtStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QByteArray random(64 * 1024, '\0');
        QRandomGenerator generator(20261216);
        for (char& byte : random)
            byte = char(generator.bounded(256));
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("text") << QByteArray("isto não é um banco de dados\n").repeated(200);
        QTest::newRow("database header, garbage pages")
            << QByteArray("SQLite format 3\0", 16) + QByteArray(8192 - 16, '\xff');
        QTest::newRow("random bytes") << random;
        QTest::newRow("cut after the header") << QByteArray("SQLite format 3\0\x10\0\x01\x01", 20);
    }

    // The start stops with one error box and creates no window; the file is not touched.
    void fileThatIsNoDatabaseStopsAtStart()
    {
        QFETCH(QByteArray, content);
        WriteAll(db->path(), content);
        QVERIFY(!CreateWindows(*services));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
        QVERIFY(!dialogs.shown[0].text.isEmpty());
        QCOMPARE(ReadAll(db->path()), content);
    }

    void otherProgramsDatabaseStopsAtStart()
    {
        QFile::remove(db->path());
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(db->path()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "create table contatos (nome text)", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
        QVERIFY(!CreateWindows(*services));
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(dialogs.shown[0].text.contains(u"tabelas"), qPrintable(dialogs.shown[0].text));
    }

    // A database whose catalogue reads but whose tables are damaged: the first read fails with the engine's
    // message instead of taking the program down.
    void damagedTablesShowTheEngineError()
    {
        for (int i = 0; i < 200; ++i)
            db->exec(QStringLiteral("insert into tv (programa, canal, hora, diasemana, duracao) "
                                    "values ('P%1', 'Globo', %2, 4, 60)")
                         .arg(i)
                         .arg(i * 60));
        QByteArray bytes = ReadAll(db->path());
        QVERIFY(bytes.size() > 4096 * 3);
        bytes.replace(4096, bytes.size() - 4096, QByteArray(bytes.size() - 4096, '\x5a'));
        WriteAll(db->path(), bytes);

        windows = CreateWindows(*services);
        QVERIFY(!dialogs.shown.isEmpty());
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
        QVERIFY2(dialogs.shown[0].text.contains(u"banco de dados"), qPrintable(dialogs.shown[0].text));
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TestStoreFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_store_faults.moc"
