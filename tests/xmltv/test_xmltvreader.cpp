#include "xmltvfixture.h"
#include "xmltvloader.h"
#include "xmltvreader.h"
#include "xmltvtime.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

class TestXmltvReader : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;

    QString writeTemp(const QString& name, const QByteArray& bytes)
    {
        const QString path = tmp.filePath(name);
        WriteFile(path, bytes);
        return path;
    }

private slots:
    void parseTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("utc"); // invalid: the text must be refused

        const QDateTime none;
        auto utc = [](int y, int mo, int d, int h, int mi, int s) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
        };
        QTest::newRow("-0300") << u"20261215203000 -0300"_qs << utc(2026, 12, 15, 23, 30, 0);
        QTest::newRow("+0000") << u"20261215203000 +0000"_qs << utc(2026, 12, 15, 20, 30, 0);
        QTest::newRow("summer time -0200") << u"20181216200000 -0200"_qs << utc(2018, 12, 16, 22, 0, 0);
        QTest::newRow("+0530 half hour") << u"20261215203000 +0530"_qs << utc(2026, 12, 15, 15, 0, 0);
        QTest::newRow("no offset is UTC") << u"20261215203000"_qs << utc(2026, 12, 15, 20, 30, 0);
        QTest::newRow("no seconds") << u"202612152030 -0300"_qs << utc(2026, 12, 15, 23, 30, 0);
        QTest::newRow("offset without blank") << u"20261215203015-0300"_qs << utc(2026, 12, 15, 23, 30, 15);
        QTest::newRow("crosses into next year") << u"20261231223000 -0300"_qs << utc(2027, 1, 1, 1, 30, 0);
        QTest::newRow("month 13") << u"20261315203000 -0300"_qs << none;
        QTest::newRow("30 February") << u"20260230203000 -0300"_qs << none;
        QTest::newRow("hour 24") << u"20261215240000 -0300"_qs << none;
        QTest::newRow("date only") << u"20261215"_qs << none;
        QTest::newRow("empty") << QString() << none;
        QTest::newRow("words") << u"amanhã às 20h"_qs << none;
        QTest::newRow("offset minutes 75") << u"20261215203000 +0075"_qs << none;
        QTest::newRow("trailing text") << u"20261215203000 -0300 BRT"_qs << none;
    }
    void parseTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, utc);
        const QDateTime parsed = ParseXmltvTime(text);
        QCOMPARE(parsed.isValid(), utc.isValid());
        if (utc.isValid())
            QCOMPARE(parsed.toUTC(), utc);
    }

    void readsChannelsAndProgrammes()
    {
        const XmltvGuide guide = XmltvReader().readFile(XmltvFixture(u"guia.xml"_qs));
        QCOMPARE(guide.channels.size(), 5);
        QCOMPARE(guide.channels[1].id, u"globo.hd"_qs);
        QCOMPARE(guide.channels[1].displayNames, QStringList({u"Globo"_qs, u"Globo HD"_qs}));
        QCOMPARE(guide.programmes.size(), 15);

        const XmltvProgramme& first = guide.programmes[0];
        QCOMPARE(first.channel, u"globo.sd"_qs);
        QCOMPARE(first.title, u"Jornal Nacional"_qs);
        QCOMPARE(first.start.toUTC(), QDateTime(QDate(2026, 12, 15), QTime(23, 30), QTimeZone::utc()));
        QCOMPARE(first.start.secsTo(first.stop), 45 * 60);
        QVERIFY(!guide.programmes[5].stop.isValid()); // the one without stop

        // Entities come out as characters; the first title is the name, not its translation.
        QCOMPARE(guide.programmes[10].title, u"Tom & Jerry"_qs);
        QCOMPARE(guide.programmes[11].title, u"O \"Grande\" Show #1 d'Ele"_qs);
        QCOMPARE(guide.programmes[12].title, u"Ação & Cia"_qs);
    }

    void gzipReadsAsPlainAndReportsProgress()
    {
        const QByteArray plain = ReadAll(XmltvFixture(u"guia.xml"_qs));
        // The name says nothing: a compressed file is told by its first bytes.
        const QString path = writeTemp(u"guia_compactado.xml"_qs, Gzipped(plain));
        QList<QPair<qint64, qint64>> steps;
        XmltvReader reader;
        reader.setProgress([&steps](qint64 done, qint64 total) { steps.append({done, total}); });
        const XmltvGuide guide = reader.readFile(path);
        QCOMPARE(guide.programmes.size(), 15);
        QCOMPARE(guide.programmes[12].title, u"Ação & Cia"_qs);
        QVERIFY(!steps.isEmpty());
        const qint64 size = QFileInfo(path).size();
        QCOMPARE(steps.constLast(), qMakePair(size, size));
        for (const auto& step : steps)
            QVERIFY(step.first <= step.second && step.second == size);
    }

    void refusesBadInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected"); // a piece of the message

        const QByteArray good = ReadAll(XmltvFixture(u"guia.xml"_qs));
        const QByteArray cut = good.left(good.indexOf("<programme start=\"20261218213000"));
        QByteArray corrupted = Gzipped(good);
        for (int i = 40; i < 60; ++i)
            corrupted[i] = char(corrupted[i] ^ 0x5a);
        const QByteArray head = "<?xml version=\"1.0\"?>\n<tv>\n";

        QTest::newRow("not XML") << QByteArray("Programação da semana\nJornal 20:30\n") << u"XML válido"_qs;
        QTest::newRow("empty file") << QByteArray() << u"não é um guia XMLTV"_qs;
        QTest::newRow("HTML page") << QByteArray("<html><body>guia</body></html>") << u"<html>"_qs;
        QTest::newRow("truncated") << cut << u"incompleto"_qs;
        QTest::newRow("truncated gzip") << Gzipped(good).left(300) << u"gzip"_qs;
        QTest::newRow("corrupted gzip") << corrupted << u"gzip"_qs;
        QTest::newRow("impossible date")
            << head +
                   "<programme start=\"20260230203000 -0300\" channel=\"a\"><title>X</title></programme></tv>"
            << u"20260230203000 -0300"_qs;
        QTest::newRow("time without date")
            << head + "<programme start=\"203000\" channel=\"a\"><title>X</title></programme></tv>"
            << u"início inválido"_qs;
        QTest::newRow("bad stop") << head + "<programme start=\"20261215203000\" stop=\"x\" "
                                            "channel=\"a\"><title>X</title></programme></tv>"
                                  << u"término inválido"_qs;
        QTest::newRow("undefined entity") << head + "<programme start=\"20261215203000\" "
                                                    "channel=\"a\"><title>A&nbsp;B</title></programme></tv>"
                                          << u"XML válido"_qs;
    }
    void refusesBadInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const QString path = writeTemp(u"ruim.xml"_qs, bytes);
        try {
            XmltvReader().readFile(path);
            QFAIL("a bad guide was read");
        } catch (const XmltvError& e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
    }

    // The limits on the whole guide, with small values so that a guide of a few megabytes meets them: the
    // size after decompression, the text after entity expansion, and entities that expand too far.
    void limitsBoundTheWholeGuide_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected"); // a piece of the message
        QTest::addColumn<bool>("readsUnderDefaults");

        const QByteArray head = "<?xml version=\"1.0\"?>\n<!DOCTYPE tv [<!ENTITY a \"" + QByteArray(60, 'x') +
                                "\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>\n<tv>\n";
        const QByteArray programme =
            "<programme start=\"20261215203000 -0300\" channel=\"a\"><title>X</title>";
        QTest::newRow("decompressed size")
            << GzippedRepeat(head, programme + "</programme>\n", 40000, "</tv>\n") << u"descompactado"_qs
            << true;
        QTest::newRow("text after entities")
            << GzippedRepeat(head, programme + "<desc>&a;&a;&a;&a;&a;&a;&a;&a;</desc></programme>\n", 4000,
                             "</tv>\n")
            << u"entidades expandidas"_qs << true;
        QTest::newRow("nested entity over the limit")
            << head + programme + "<desc>&b;</desc></programme></tv>" << u"XML válido"_qs << false;
    }
    void limitsBoundTheWholeGuide()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(bool, readsUnderDefaults);
        XmltvLimits limits;
        limits.decodedSize = 1 << 20;
        XmltvReader reader;
        reader.setLimits(limits);
        const QString path = writeTemp(u"grande.xml.gz"_qs, bytes);
        try {
            reader.readFile(path);
            QFAIL("a guide past a limit was read");
        } catch (const XmltvError& e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
        if (readsUnderDefaults)
            QVERIFY(!XmltvReader().readFile(path).programmes.isEmpty());
    }

    void missingFileIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(XmltvError, XmltvReader().readFile(tmp.filePath(u"nao_existe.xml"_qs)));
    }

    void loaderHandsResultsBackBySignal()
    {
        XmltvLoader loader;
        QSignalSpy loaded(&loader, &XmltvLoader::loaded);
        QSignalSpy failed(&loader, &XmltvLoader::failed);
        QSignalSpy progress(&loader, &XmltvLoader::progress);
        loader.start(XmltvFixture(u"guia.xml"_qs));
        QVERIFY(loaded.wait());
        QVERIFY(!loader.running());
        QCOMPARE(failed.size(), 0);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(loader.guide().programmes.size(), 15);

        loader.start(writeTemp(u"ruim2.xml"_qs, "nada disso"));
        QVERIFY(failed.wait());
        QVERIFY(failed.first().first().toString().contains(u"XML"_qs));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loader.guide().programmes.size(), 15); // a failed read keeps the guide read before
    }

    void fixtureIsValidXmltv()
    {
        const QString validator = QStandardPaths::findExecutable(u"tv_validate_file"_qs);
        if (validator.isEmpty())
            QSKIP("tv_validate_file (Debian package xmltv-util) is not installed");
        QProcess process;
        process.start(validator, {XmltvFixture(u"guia.xml"_qs)});
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardOutput() + process.readAllStandardError());
    }
};

QTEST_GUILESS_MAIN(TestXmltvReader)
#include "test_xmltvreader.moc"
