/*
 * Checks how the program starts, from the reading of its command line to a run of the built
 * executable. Most tests call the start-up functions directly in this process, with arguments and
 * environments made up by the rows. The last one starts the program itself under a redirected home
 * and temporary folder and judges it from outside, by exit code, the two output streams and the
 * files left over. Each test takes its rows from the _data function of the same name, whose
 * columns it fetches by name.
 */
#include "startoptions.h"
#include "x11painting.h"

#include <QDirIterator>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Action = StartOptions::Action;

// Everything below root: what a run created.
QStringList Contents(const QString& root)
{
    QStringList found;
    // Hidden and System are needed besides AllEntries: without them dot files, sockets, pipes and
    // broken links would go unnoticed. Folders are listed too, so even an empty one that a run
    // created shows up.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(root).relativeFilePath(it.next()));
    // The iterator promises no order, and callers compare the whole list.
    found.sort();
    return found;
}

} // namespace

class TestStartOptions : public QObject
{
    Q_OBJECT

private slots:
    // While the application starts, its X connection is told to paint without shared memory; what it starts
    // later does not inherit that, and a value the user set stays as it was.
    void paintsWithoutSharedMemoryOnlyWhileStarting_data()
    {
        QTest::addColumn<bool>("userSet");
        QTest::addColumn<QByteArray>("userValue");
        // The first and third rows expect the same empty value at the end; only userSet tells a
        // variable that is absent from one that is set to nothing.
        QTest::newRow("not set") << false << QByteArray();
        QTest::newRow("the user's 0") << true << QByteArray("0");
        QTest::newRow("the user's empty value") << true << QByteArray();
    }
    void paintsWithoutSharedMemoryOnlyWhileStarting()
    {
        QFETCH(bool, userSet);
        QFETCH(QByteArray, userValue);
        const char* name = PaintWithoutSharedMemory::Variable;
        // A failed QCOMPARE returns from the function at once; the guard removes the variable then
        // too, so the next row does not inherit it.
        const auto restore = qScopeGuard([name] { qunsetenv(name); });
        if (userSet)
            qputenv(name, userValue);
        else
            qunsetenv(name);
        {
            PaintWithoutSharedMemory painting;
            QVERIFY(qEnvironmentVariableIsSet(name));
            // With nothing set the object puts in "1"; a user's "0" or empty value must still be
            // there unchanged.
            QCOMPARE(qgetenv(name), userSet ? userValue : QByteArray("1"));
            painting.release();
            // qgetenv gives an empty result for an unset variable as well as for an empty one, so
            // this check has to go with the value check.
            QCOMPARE(qEnvironmentVariableIsSet(name), userSet);
            QCOMPARE(qgetenv(name), userValue);
        }
        QCOMPARE(qEnvironmentVariableIsSet(name), userSet); // and the end of its life removes nothing more
    }

    void readsTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("inTray");
        QTest::addColumn<QString>("text");
        // The program's path goes in front because ReadStartOptions takes the full argument list,
        // whose first entry is no option. The text is only a fragment that the answer must
        // contain.
        const auto row = [](const char* name, const QStringList& arguments, Action action, bool inTray,
                            const QString& text) {
            QTest::newRow(name) << (QStringList{u"/usr/lib/zelinto/zelinto"_qs} + arguments) << action
                                << inTray << text;
        };
        row("nothing", {}, Action::Run, false, {});
        row("bandeja", {u"--bandeja"_qs}, Action::Run, true, {});
        row("minimized", {u"--minimized"_qs}, Action::Run, true, {});
        row("help", {u"--help"_qs}, Action::ShowHelp, false, u"  --bandeja  "_qs);
        row("h", {u"-h"_qs}, Action::ShowHelp, false, u"Uso: zelinto [opções]"_qs);
        // The tray wish is dropped when help is shown: inTray is expected false although --bandeja
        // comes first.
        row("help wins", {u"--bandeja"_qs, u"--help"_qs}, Action::ShowHelp, false, u"--minimized"_qs);
        // Adjacent literals join into one, so the u prefix and the _qs suffix cover the version
        // too; the macro must therefore be a string literal.
        row("version", {u"--version"_qs}, Action::ShowVersion, false, u"Zelinto " ZELINTO_VERSION "\n"_qs);
        row("unknown option", {u"--bandejaa"_qs}, Action::Refuse, false,
            u"zelinto: opção desconhecida: --bandejaa\nUse \"zelinto --help\""_qs);
        row("unknown letter", {u"-x"_qs}, Action::Refuse, false, u"opção desconhecida: -x\n"_qs);
        row("a value where none goes", {u"--bandeja=sim"_qs}, Action::Refuse, false, u"opções inválidas"_qs);
        row("an argument", {u"tv.mdb"_qs}, Action::Refuse, false, u"argumento inesperado: tv.mdb"_qs);
        // Qt's own, taken out by QApplication afterwards.
        row("qt's options", {u"-platform"_qs, u"offscreen"_qs, u"-style"_qs, u"fusion"_qs}, Action::Run,
            false, {});
    }
    void readsTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(bool, inTray);
        QFETCH(QString, text);
        const StartOptions options = ReadStartOptions(arguments);
        QCOMPARE(options.action, action);
        QCOMPARE(options.inTray, inTray);
        // An empty fragment is contained in everything, so for the Run rows this proves nothing;
        // the next check does, as it wants no text at all there and some text for every other
        // action.
        QVERIFY2(options.text.contains(text), qPrintable(options.text));
        QCOMPARE(options.text.isEmpty(), action == Action::Run);
    }

    void findsAGraphicalSession_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("found");
        QTest::newRow("X11") << QStringList{u"DISPLAY=:0"_qs} << QStringList() << true;
        QTest::newRow("Wayland") << QStringList{u"WAYLAND_DISPLAY=wayland-0"_qs} << QStringList() << true;
        QTest::newRow("platform named")
            << QStringList{u"QT_QPA_PLATFORM=offscreen"_qs} << QStringList() << true;
        QTest::newRow("on the command line")
            << QStringList() << QStringList{u"-platform"_qs, u"offscreen"_qs} << true;
        QTest::newRow("none") << QStringList{u"HOME=/home/x"_qs} << QStringList() << false;
        // Variables that are present but empty count as no session.
        QTest::newRow("empty") << QStringList{u"DISPLAY="_qs, u"WAYLAND_DISPLAY="_qs} << QStringList()
                               << false;
    }
    void findsAGraphicalSession()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(bool, found);
        // Starts out empty, so the desktop the test itself runs in cannot influence the result.
        QProcessEnvironment values;
        // Splits at the first equals sign only: "DISPLAY=:0" gives DISPLAY and ":0", "DISPLAY="
        // gives an empty value, and later equals signs stay in the value.
        for (const QString& entry : environment)
            values.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        const QString missing =
            MissingGraphicalSession(ReadStartOptions(QStringList{u"zelinto"_qs} + arguments), values);
        QCOMPARE(missing.isEmpty(), found);
        if (!found)
            QVERIFY2(missing.startsWith(u"Nenhuma sessão gráfica encontrada"_qs), qPrintable(missing));
    }

    // The program itself: these runs print and end without opening a window, and leave nothing behind in
    // the data folder, the settings, the temporary folder or anywhere under the home folder.
    void programEndsAtOnceCreatingNothing_data()
    {
        // Expected exit codes are 0 for a printed answer, 2 for a refused command line and 1 for a
        // missing graphical session. Each row fills exactly one of out and err, which the stream
        // checks rely on.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withDisplay");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help") << QStringList{u"--help"_qs} << true << 0 << u"--bandeja"_qs << QString();
        QTest::newRow("h") << QStringList{u"-h"_qs} << true << 0 << u"Uso: zelinto"_qs << QString();
        QTest::newRow("version") << QStringList{u"--version"_qs} << true << 0
                                 << u"Zelinto " ZELINTO_VERSION ""_qs << QString();
        QTest::newRow("help without a desktop")
            << QStringList{u"--help"_qs} << false << 0 << u"--bandeja"_qs << QString();
        QTest::newRow("unknown option")
            << QStringList{u"--ajuda"_qs} << true << 2 << QString() << u"opção desconhecida: --ajuda"_qs;
        QTest::newRow("no desktop") << QStringList() << false << 1 << QString()
                                    << u"zelinto: Nenhuma sessão gráfica encontrada"_qs;
        QTest::newRow("no desktop, in the tray")
            << QStringList{u"--bandeja"_qs} << false << 1 << QString() << u"Nenhuma sessão gráfica"_qs;
    }
    void programEndsAtOnceCreatingNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withDisplay);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(u"dados"_qs));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The test's own session would otherwise be passed on, and the rows without a display
        // would find one.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        if (withDisplay)
            environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        // Home and temporary folder are the root itself, and the XDG folders are named below it
        // but not created, so whatever a run writes to one of them appears in the final listing.
        environment.insert(u"HOME"_qs, root.path());
        environment.insert(u"XDG_CONFIG_HOME"_qs, root.filePath(u"config"_qs));
        environment.insert(u"XDG_DATA_HOME"_qs, root.filePath(u"data"_qs));
        environment.insert(u"XDG_RUNTIME_DIR"_qs, root.filePath(u"runtime"_qs));
        environment.insert(u"TMPDIR"_qs, root.path());

        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(root.filePath(u"dados"_qs));
        program.start(QStringLiteral(ZELINTO_PATH), arguments);
        // A run that opened its window would not end by itself; after 30 s it is killed and the
        // row fails.
        const bool ended = program.waitForFinished(30000);
        if (!ended)
            program.kill();
        QVERIFY2(ended, "the program went on running");
        const QString stdOut = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        // The expected stream must hold the fragment and the other must be silent. For "help", out
        // is "--bandeja", so stderr has to be empty, while the empty err lets the next check pass.
        QVERIFY2(stdOut.contains(out) && (out.isEmpty() || stdErr.isEmpty()), qPrintable(stdOut + stdErr));
        QVERIFY2(stdErr.contains(err) && (err.isEmpty() || stdOut.isEmpty()), qPrintable(stdOut + stdErr));
        // Only the folder made above may remain, and since the listing goes into subfolders, it
        // must still be empty.
        QCOMPARE(Contents(root.path()), QStringList{u"dados"_qs});
    }
};

// Without a GUI application the test needs no display of its own; the program it starts gets its
// platform from the environment built for it.
QTEST_GUILESS_MAIN(TestStartOptions)
#include "test_startoptions.moc"
