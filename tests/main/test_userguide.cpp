#include "appfixture.h"
#include "appwindows.h"
#include "main_tv.h"
#include "scripteddialogs.h"
#include "ui_main_tv.h"
#include "userguide.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Stands in for the desktop's viewer: QDesktopServices hands it every file address it is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class TestUserGuide : public QObject, public AppFixture
{
    Q_OBJECT

    UrlRecorder viewer;

    // An installed tree in a temporary folder: the program's folder, and the guide where it is installed.
    struct InstalledTree
    {
        QTemporaryDir root;
        QString programDir() const { return root.filePath(u"usr/lib/zelinto"_qs); }
        QString guide() const { return root.filePath(u"usr/share/doc/zelinto/guia.html"_qs); }
        bool installGuide() const
        {
            QDir().mkpath(QFileInfo(guide()).absolutePath());
            QFile file(guide());
            return file.open(QIODevice::WriteOnly) && file.write("<html></html>") > 0;
        }
    };

private slots:
    void init()
    {
        viewer.opened.clear();
        QDesktopServices::setUrlHandler(u"file"_qs, &viewer, "open");
    }
    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(u"file"_qs);
        if (windows)
            tearDownProgram();
        dialogs.shown.clear();
    }

    // An installed program finds the guide beside it and never looks into a source tree.
    void installedProgramOpensTheInstalledGuide()
    {
        InstalledTree tree;
        QVERIFY(tree.root.isValid());
        QDir().mkpath(tree.programDir());
        const QStringList candidates = UserGuideCandidates(tree.programDir());
        QCOMPARE(candidates, QStringList{tree.guide()});

        QVERIFY(tree.installGuide());
        OpenUserGuide(dialogs, candidates);
        QCOMPARE(viewer.opened, QList<QUrl>{QUrl::fromLocalFile(tree.guide())});
        QVERIFY(dialogs.shown.isEmpty());
    }

    // Without the installed guide, the user is told where it should be, and nothing is opened.
    void missingGuideIsTold()
    {
        InstalledTree tree;
        QVERIFY(tree.root.isValid());
        OpenUserGuide(dialogs, UserGuideCandidates(tree.programDir()));
        QVERIFY(viewer.opened.isEmpty());
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].caption, u"Guia do usuário"_qs);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Warning);
        QVERIFY2(dialogs.shown[0].text.startsWith(u"O guia do usuário não foi encontrado em \""_qs +
                                                  QDir::toNativeSeparators(tree.guide()) + u'"'),
                 qPrintable(dialogs.shown[0].text));
    }

    void viewerThatFailsIsTold()
    {
        InstalledTree tree;
        QVERIFY(tree.root.isValid());
        QVERIFY(tree.installGuide());
        OpenUserGuide(dialogs, {tree.guide()}, [](const QUrl&) { return false; });
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(dialogs.shown[0].text.startsWith(u"Não foi possível abrir o guia do usuário"_qs),
                 qPrintable(dialogs.shown[0].text));
    }

    // The menu item of the main window, from a program run in its build folder (this test is one): with no
    // installed guide there, it opens the source tree's guide.
    void menuItemOpensTheGuideOfABuildRun()
    {
        setUpProgram();
        startProgram();
        Ui::Tmain_frm& form = *windows->main_frm->ui();
        QVERIFY(form.Ajuda1->actions().contains(form.GuiadoUsuario1));
        QCOMPARE(form.GuiadoUsuario1->shortcut(), QKeySequence(Qt::Key_F1));

        const QStringList candidates = UserGuideCandidates(QCoreApplication::applicationDirPath());
        QCOMPARE(candidates.size(), 2);
        QVERIFY2(!QFileInfo::exists(candidates[0]), qPrintable(candidates[0]));
        QVERIFY2(QFileInfo(candidates[1]).isFile(), qPrintable(candidates[1]));
        QCOMPARE(QFileInfo(candidates[1]).fileName(), u"guia.md"_qs);

        form.GuiadoUsuario1->trigger();
        QCOMPARE(viewer.opened, QList<QUrl>{QUrl::fromLocalFile(candidates[1])});
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
    }
};

QTEST_MAIN(TestUserGuide)
#include "test_userguide.moc"
