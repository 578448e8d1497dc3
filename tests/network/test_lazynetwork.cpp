/*
 * Points two lazy factories, one for page loaders and one for guide downloads, at a module path
 * inside a new temporary folder, where no such file exists, and checks what their callers get:
 * blank pages from the first, a delayed failure signal from the second.
 */
#include "lazynetwork.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Without its network module the program still starts and runs; every download then fails the way a
// download fails, saying why, and every page is one that could not be read.
class TestLazyNetwork : public QObject
{
    Q_OBJECT

private slots:
    void missingModuleFailsEachDownloadAndReadsNoPage()
    {
        QTemporaryDir folder;
        const QString missing = folder.filePath(QStringLiteral("zelinto-rede.so"));
        QSettings settings(folder.filePath(QStringLiteral("zelinto.ini")), QSettings::IniFormat);

        const std::unique_ptr<PageLoader> loader = lazyPageLoaderFactory(missing, 1000)();
        QVERIFY(loader);
        QList<int> told;
        const QStringList pages = loader->pegar_paginas(
            {QStringLiteral("http://127.0.0.1:1/a"), QStringLiteral("http://127.0.0.1:1/b")},
            [&told](int index, const QString& text) {
                // A failed check returns from this lambda only: the index is then not appended, so
                // the comparison of told below fails as well.
                QVERIFY(text.isEmpty());
                told.append(index);
            });
        // QStringList(2) is two empty strings, one for each address asked for.
        QCOMPARE(pages, QStringList(2));
        QCOMPARE(told, QList<int>({0, 1}));

        const GuideDownloadFactory downloads = lazyGuideDownloads(missing, settings);
        // The second round reuses the same factory, so a module that failed to load once must give
        // the same signal, message and kind again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::unique_ptr<GuideDownload> download = downloads();
            // Both spies are attached before start(), so a signal sent from inside it would be
            // counted too.
            QSignalSpy failed(download.get(), &GuideDownload::failed);
            QSignalSpy finished(download.get(), &GuideDownload::finished);
            download->start(QUrl(QStringLiteral("http://127.0.0.1:1/guia.xml")));
            QVERIFY(download->running());
            QCOMPARE(failed.count(), 0); // told after start() returned, as every failure is
            QVERIFY(failed.wait(5000));
            QVERIFY(!download->running());
            QCOMPARE(finished.count(), 0);
            const QString message = failed.at(0).at(0).toString();
            QVERIFY2(message.contains(missing) &&
                         message.startsWith(QStringLiteral("O Zelinto não conseguiu")),
                     qPrintable(message));
            QCOMPARE(download->failureKind(), QStringLiteral("network module"));
        }
    }
};

QTEST_GUILESS_MAIN(TestLazyNetwork)
#include "test_lazynetwork.moc"
