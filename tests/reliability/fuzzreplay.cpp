// Replays stored inputs through a fuzz target's entry point, one test row per file: the inputs that once
// broke a target (tests/data/fuzz/<target>) and the fuzzers' seed pages and statements
// (fuzz/corpus/<target>). The entry point checks its own rules and aborts on a broken one, which fails the
// row it was running.
#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

class FuzzReplay : public QObject
{
    Q_OBJECT

private slots:
    void replay_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList folders = {qEnvironmentVariable("ZELINTO_TEST_DATA") + QStringLiteral("/fuzz/") +
                                         QStringLiteral(FUZZ_TARGET),
                                     QStringLiteral(FUZZ_SEEDS)};
        int found = 0;
        for (const QString& folder : folders) {
            for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
                QTest::newRow(qPrintable(QDir(folder).dirName() + u'/' + file.fileName())) << file.filePath();
                ++found;
            }
        }
        QVERIFY2(found > 0, "no inputs to replay");
    }

    void replay()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())),
            0);
    }
};

QTEST_GUILESS_MAIN(FuzzReplay)

#include "fuzzreplay.moc"
