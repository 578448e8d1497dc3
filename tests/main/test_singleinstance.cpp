#include "singleinstance.h"

#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    // A second start in the same folder does not run: it asks the first to show its window.
    void secondStartRaisesTheFirst()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        QVERIFY(first.becomePrimary());
        QSignalSpy shown(&first, &SingleInstance::showRequested);

        SingleInstance second(folder.path());
        QVERIFY(!second.becomePrimary());
        QTRY_COMPARE(shown.count(), 1);

        // Another data folder is another program.
        QTemporaryDir other;
        SingleInstance elsewhere(other.path());
        QVERIFY(elsewhere.becomePrimary());
        QCOMPARE(shown.count(), 1);
    }

    // What a crashed program left under the name (a socket file nobody listens on) does not block a start.
    void staleSocketDoesNotBlock()
    {
        QTemporaryDir folder;
        SingleInstance crashed(folder.path());
        const QString path = QDir(QDir::tempPath()).filePath(crashed.serverName());
        {
            QFile leftover(path);
            QVERIFY(leftover.open(QIODevice::WriteOnly));
        }
        SingleInstance next(folder.path());
        QVERIFY(next.becomePrimary());
        QSignalSpy shown(&next, &SingleInstance::showRequested);
        SingleInstance later(folder.path());
        QVERIFY(!later.becomePrimary());
        QTRY_COMPARE(shown.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
