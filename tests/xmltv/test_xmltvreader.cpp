#include "guidesummary.h"
#include "xmltvfixture.h"
#include "xmltvloader.h"
#include "xmltvreader.h"
#include "xmltvtagscan.h"
#include "xmltvtime.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QXmlStreamReader>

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
        QTest::newRow("hours only") << u"2026121520 -0300"_qs << utc(2026, 12, 15, 23, 0, 0);
        QTest::newRow("date only") << u"20261215"_qs << utc(2026, 12, 15, 0, 0, 0);
        QTest::newRow("date only with zone") << u"20261215 BST"_qs << utc(2026, 12, 14, 23, 0, 0);
        QTest::newRow("the DTD's example") << u"200007281733 BST"_qs << utc(2000, 7, 28, 16, 33, 0);
        QTest::newRow("zone name without blank") << u"20261215203000Z"_qs << utc(2026, 12, 15, 20, 30, 0);
        QTest::newRow("zone name in lower case") << u"20261215203000 brt"_qs << utc(2026, 12, 15, 23, 30, 0);
        QTest::newRow("offset without blank") << u"20261215203015-0300"_qs << utc(2026, 12, 15, 23, 30, 15);
        QTest::newRow("crosses into next year") << u"20261231223000 -0300"_qs << utc(2027, 1, 1, 1, 30, 0);
        QTest::newRow("month 13") << u"20261315203000 -0300"_qs << none;
        QTest::newRow("30 February") << u"20260230203000 -0300"_qs << none;
        QTest::newRow("hour 24") << u"20261215240000 -0300"_qs << none;
        QTest::newRow("odd digit count") << u"202612152 -0300"_qs << none;
        QTest::newRow("minutes without a second digit") << u"20261215203 -0300"_qs << none;
        QTest::newRow("seconds without a second digit") << u"2026121520300 -0300"_qs << none;
        QTest::newRow("past the seconds") << u"202612152030001 -0300"_qs << none;
        QTest::newRow("year only") << u"2026"_qs << none;
        QTest::newRow("offset with colon") << u"20261215203000 +01:00"_qs << none;
        QTest::newRow("unknown zone name") << u"20261215203000 XYZ"_qs << none;
        QTest::newRow("zone name of several zones") << u"20261215203000 IST"_qs << none;
        QTest::newRow("offset over 14 hours") << u"20261215203000 +1500"_qs << none;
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

    // The names guide writers use, each read as its own offset, whatever the date (summer names too).
    void namedZones_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<int>("minutesEast");
        const QList<QPair<const char*, int>> zones = {
            {"UTC", 0},    {"GMT", 0},     {"Z", 0},      {"WET", 0},    {"WEST", 60},  {"BST", 60},
            {"CET", 60},   {"CEST", 120},  {"EET", 120},  {"EEST", 180}, {"EST", -300}, {"EDT", -240},
            {"CST", -360}, {"CDT", -300},  {"MST", -420}, {"MDT", -360}, {"PST", -480}, {"PDT", -420},
            {"BRT", -180}, {"BRST", -120}, {"AEST", 600}, {"AEDT", 660}, {"ACST", 570}, {"JST", 540},
        };
        for (const auto& [zone, minutes] : zones)
            QTest::newRow(zone) << QString::fromLatin1(zone) << minutes;
    }
    void namedZones()
    {
        QFETCH(QString, zone);
        QFETCH(int, minutesEast);
        // January, so that a summer name cannot be right by way of a real zone's rules.
        const QDateTime parsed = ParseXmltvTime(u"20260115120000 "_qs + zone);
        QVERIFY(parsed.isValid());
        QCOMPARE(parsed.toUTC(),
                 QDateTime(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc()).addSecs(-minutesEast * 60));
    }

    // A guide with no <channel>, zones by name, empty and backwards stops, and three programmes whose times
    // cannot be read: those three are counted and left out, everything else is read.
    void readsARealWorldGuide()
    {
        const XmltvGuide guide = XmltvReader().readFile(XmltvFixture(u"guia_sem_canais.xml"_qs));
        QCOMPARE(guide.skippedProgrammes, 3);
        QStringList titles;
        for (const XmltvProgramme& programme : guide.programmes)
            titles << programme.title;
        QCOMPARE(titles, (QStringList{u"Jornal Nacional"_qs, u"Novela das Nove"_qs, u"Futebol"_qs,
                                      u"Jornal da Globo"_qs, u"Chaves"_qs}));
        // The channels programmes refer to, in the order first met, each named by its id.
        QCOMPARE(guide.channels.size(), 2);
        QCOMPARE(guide.channels[0].id, u"Globo"_qs);
        QCOMPARE(guide.channels[0].displayNames, QStringList{u"Globo"_qs});
        QCOMPARE(guide.channels[1].id, u"sbt.br"_qs);

        const QList<XmltvProgramme>& p = guide.programmes;
        QCOMPARE(p[0].start.toUTC(), QDateTime(QDate(2026, 12, 15), QTime(23, 30), QTimeZone::utc()));
        QCOMPARE(p[0].start.secsTo(p[0].stop), 45 * 60);
        QVERIFY(!p[1].stop.isValid()); // empty
        QVERIFY(!p[2].stop.isValid()); // before the start
        QCOMPARE(p[4].start.toUTC(), QDateTime(QDate(2026, 12, 16), QTime(17, 0), QTimeZone::utc()));
        QCOMPARE(p[4].start.secsTo(p[4].stop), 60 * 60);
    }

    void declaredChannelsComeFirst()
    {
        const QString path =
            writeTemp(u"misto.xml"_qs, "<tv><channel id=\"a\"><display-name>A</display-name>"
                                       "</channel><programme start=\"20261215\" channel=\"b\">"
                                       "<title>X</title></programme><programme "
                                       "start=\"20261215\" channel=\"a\"><title>Y</title>"
                                       "</programme></tv>");
        const XmltvGuide guide = XmltvReader().readFile(path);
        QCOMPARE(guide.channels.size(), 2);
        QCOMPARE(guide.channels[0].displayNames, QStringList{u"A"_qs});
        QCOMPARE(guide.channels[1].id, u"b"_qs);
        QCOMPARE(guide.channels[1].displayNames, QStringList{u"b"_qs});
        // Each programme knows its channel's entry, an undeclared channel's too.
        QCOMPARE(guide.programmes[0].channelIndex, 1);
        QCOMPARE(guide.programmes[1].channelIndex, 0);
    }

    // A programme that names no channel is left out and counted apart from those with a bad time, and the
    // rest of the guide is read; one with a bad time as well counts once, for its time.
    void programmeWithoutChannelIsSkipped_data()
    {
        QTest::addColumn<QByteArray>("attributes"); // of the programme between two good ones
        QTest::addColumn<int>("badTimes");
        QTest::addColumn<int>("withoutChannel");
        QTest::addColumn<QString>("summary");
        QTest::newRow("no channel attribute")
            << QByteArray("start=\"20261215210000 -0300\" stop=\"20261215220000 -0300\"") << 0 << 1
            << u"Guia lido: 2 programas; 1 ignorado (sem canal)"_qs;
        QTest::newRow("empty channel") << QByteArray("start=\"20261215210000 -0300\" channel=\"\"") << 0 << 1
                                       << u"Guia lido: 2 programas; 1 ignorado (sem canal)"_qs;
        QTest::newRow("bad time as well") << QByteArray("start=\"amanhã\"") << 1 << 0
                                          << u"Guia lido: 2 programas; 1 ignorado (horário inválido)"_qs;
    }
    void programmeWithoutChannelIsSkipped()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(int, badTimes);
        QFETCH(int, withoutChannel);
        QFETCH(QString, summary);
        const QString path = writeTemp(
            u"sem_canal.xml"_qs,
            "<tv><channel id=\"a\"><display-name>A</display-name></channel>\n"
            "<programme start=\"20261215200000 -0300\" channel=\"a\"><title>Antes</title></programme>\n"
            "<programme " +
                attributes +
                "><title>Sem canal</title></programme>\n"
                "<programme start=\"20261215220000 -0300\" channel=\"a\"><title>Depois</title></programme>\n"
                "</tv>");
        const XmltvGuide guide = XmltvReader().readFile(path);
        QStringList titles;
        for (const XmltvProgramme& programme : guide.programmes)
            titles << programme.title;
        QCOMPARE(titles, (QStringList{u"Antes"_qs, u"Depois"_qs}));
        QCOMPARE(guide.channels.size(), 1); // no channel of an empty id is made up
        QCOMPARE(guide.skippedProgrammes, badTimes);
        QCOMPARE(guide.programmesWithoutChannel, withoutChannel);
        QCOMPARE(GuideReadSummary(guide), summary);
    }

    void readSummary_data()
    {
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("withoutChannel");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none skipped") << 15 << 0 << 0 << u"Guia lido: 15 programas"_qs;
        QTest::newRow("some skipped")
            << 5 << 3 << 0 << u"Guia lido: 5 programas; 3 ignorados (horário inválido)"_qs;
        QTest::newRow("singular") << 1 << 1 << 0
                                  << u"Guia lido: 1 programa; 1 ignorado (horário inválido)"_qs;
        QTest::newRow("empty guide") << 0 << 2 << 0
                                     << u"Guia lido: 0 programas; 2 ignorados (horário inválido)"_qs;
        QTest::newRow("without channel")
            << 5 << 0 << 2 << u"Guia lido: 5 programas; 2 ignorados (sem canal)"_qs;
        QTest::newRow("both, times first")
            << 5 << 3 << 1
            << u"Guia lido: 5 programas; 3 ignorados (horário inválido); 1 ignorado (sem canal)"_qs;
    }
    void readSummary()
    {
        QFETCH(int, read);
        QFETCH(int, skipped);
        QFETCH(int, withoutChannel);
        QFETCH(QString, summary);
        XmltvGuide guide;
        guide.programmes.resize(read);
        guide.skippedProgrammes = skipped;
        guide.programmesWithoutChannel = withoutChannel;
        QCOMPARE(GuideReadSummary(guide), summary);
    }

    void readsChannelsAndProgrammes()
    {
        const XmltvGuide guide = XmltvReader().readFile(XmltvFixture(u"guia.xml"_qs));
        QCOMPARE(guide.channels.size(), 5);
        QCOMPARE(guide.channels[1].id, u"globo.hd"_qs);
        QCOMPARE(guide.channels[1].displayNames, QStringList({u"Globo"_qs, u"Globo HD"_qs}));
        QCOMPARE(guide.programmes.size(), 15);
        for (const XmltvProgramme& programme : guide.programmes)
            QCOMPARE(guide.channels.value(programme.channelIndex).id, programme.channel);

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

    // What the guide tells of a programme is kept: the first of each text (every category, in order), both
    // episode numbers as written, the flags, the first rating's value; entities come out as characters,
    // blanks around texts go, and elements the reader does not know, nested or not, change nothing.
    void keepsProgrammeDetails()
    {
        const QString path = writeTemp(
            u"detalhes.xml"_qs,
            "<tv><channel id=\"a\"><display-name>A</display-name><display-name>A "
            "HD</display-name></channel>\n"
            "<programme start=\"20261215210000 -0300\" stop=\"20261215220000 -0300\" channel=\"a\">"
            "<title>Novela</title><title lang=\"en\">Soap</title>"
            "<sub-title lang=\"pt\">  Capítulo 12 </sub-title><sub-title lang=\"en\">Chapter 12</sub-title>"
            "<desc>Helena descobre o segredo &amp; foge.</desc>"
            "<credits><director>Diretor</director><actor role=\"Helena\"> Fulana </actor>"
            "<actor>Beltrano</actor><presenter>Apresentador</presenter><actor></actor></credits>"
            "<category lang=\"pt\">Novela</category><category lang=\"en\">Soap</category>"
            "<category>Drama</category>"
            "<episode-num system=\"dd_progid\">EP0001</episode-num>"
            "<episode-num system=\"xmltv_ns\"> 2 . 11 . 0/1 </episode-num>"
            "<episode-num system=\"onscreen\">T3E12</episode-num>"
            "<video><quality>HDTV</quality></video>"
            "<previously-shown start=\"20261201\"/><premiere>Estreia</premiere><new/>"
            "<rating system=\"ClassInd\"><value>14</value><icon src=\"x.png\"/></rating>"
            "<rating system=\"MPAA\"><value>PG-13</value></rating>"
            "<star-rating><value>3/5</value></star-rating>"
            "</programme>\n"
            "<programme start=\"20261215220000 -0300\" channel=\"a\"><title>Jornal</title>"
            "<episode-num>Edição 5</episode-num></programme></tv>");
        const XmltvGuide guide = XmltvReader().readFile(path);
        QCOMPARE(guide.channels[0].displayNames, (QStringList{u"A"_qs, u"A HD"_qs}));
        QCOMPARE(guide.programmes.size(), 2);
        const XmltvProgramme& novela = guide.programmes[0];
        QCOMPARE(novela.title, u"Novela"_qs);
        QCOMPARE(novela.subTitle, u"Capítulo 12"_qs);
        QCOMPARE(novela.description, u"Helena descobre o segredo & foge."_qs);
        QCOMPARE(novela.categories, (QStringList{u"Novela"_qs, u"Soap"_qs, u"Drama"_qs}));
        QCOMPARE(novela.episodeNs, u"2 . 11 . 0/1"_qs);
        QCOMPARE(novela.episodeOnscreen, u"T3E12"_qs);
        QCOMPARE(novela.rating, u"14"_qs);
        QCOMPARE(novela.cast, (QStringList{u"Fulana"_qs, u"Beltrano"_qs}));
        QVERIFY(novela.isNew);
        QVERIFY(novela.premiere);
        QVERIFY(novela.previouslyShown);

        // Nothing of one programme carries over to the next; a number without a system is an onscreen one.
        const XmltvProgramme& jornal = guide.programmes[1];
        QCOMPARE(jornal.title, u"Jornal"_qs);
        QCOMPARE(jornal.episodeOnscreen, u"Edição 5"_qs);
        QVERIFY(jornal.subTitle.isEmpty() && jornal.description.isEmpty() && jornal.rating.isEmpty());
        QVERIFY(jornal.episodeNs.isEmpty() && jornal.categories.isEmpty() && jornal.cast.isEmpty());
        QVERIFY(!jornal.isNew && !jornal.premiere && !jornal.previouslyShown);
    }

    // The description kept: the first, unless the guide gives one in Portuguese after one in another
    // language; an empty one does not count.
    void descriptionPrefersPortuguese_data()
    {
        QTest::addColumn<QByteArray>("descs");
        QTest::addColumn<QString>("kept");
        QTest::newRow("one, no language") << QByteArray("<desc>Um</desc>") << u"Um"_qs;
        QTest::newRow("first of two without language")
            << QByteArray("<desc>Um</desc><desc>Dois</desc>") << u"Um"_qs;
        QTest::newRow("Portuguese after English")
            << QByteArray("<desc lang=\"en\">One</desc><desc lang=\"pt\">Um</desc>") << u"Um"_qs;
        QTest::newRow("pt-BR after Spanish")
            << QByteArray("<desc lang=\"es\">Uno</desc><desc lang=\"pt-BR\">Um</desc>") << u"Um"_qs;
        QTest::newRow("pt_BR after none")
            << QByteArray("<desc>One</desc><desc lang=\"pt_BR\">Um</desc>") << u"Um"_qs;
        QTest::newRow("first Portuguese kept")
            << QByteArray("<desc lang=\"PT\">Um</desc><desc lang=\"pt-PT\">Outro</desc>") << u"Um"_qs;
        QTest::newRow("English after Portuguese")
            << QByteArray("<desc lang=\"pt\">Um</desc><desc lang=\"en\">One</desc>") << u"Um"_qs;
        QTest::newRow("no Portuguese: the first")
            << QByteArray("<desc lang=\"en\">One</desc><desc lang=\"es\">Uno</desc>") << u"One"_qs;
        QTest::newRow("ptx is no Portuguese")
            << QByteArray("<desc lang=\"en\">One</desc><desc lang=\"ptx\">Xx</desc>") << u"One"_qs;
        QTest::newRow("an empty one passed over")
            << QByteArray("<desc lang=\"pt\"> </desc><desc lang=\"en\">One</desc>") << u"One"_qs;
    }
    void descriptionPrefersPortuguese()
    {
        QFETCH(QByteArray, descs);
        QFETCH(QString, kept);
        const XmltvGuide guide = XmltvReader().readFile(writeTemp(
            u"descricao.xml"_qs, "<tv><programme start=\"20261215\" channel=\"a\"><title>X</title>" + descs +
                                     "</programme></tv>"));
        QCOMPARE(guide.programmes.value(0).description, kept);
    }

    // Details are cut like titles (descriptions to their own, longer limit) and count in the read's
    // budget: one of a megabyte refuses the guide, as a title of a megabyte does.
    void longDetailsAreCut()
    {
        QByteArray actors = "<actor>" + QByteArray(900, 'a') + "</actor>";
        for (int i = 1; i < 20; ++i)
            actors += "<actor>Ator " + QByteArray::number(i) + "</actor>";
        const QByteArray programme =
            "<programme start=\"20261215\" channel=\"a\"><title>X</title><sub-title>" + QByteArray(900, 's') +
            "</sub-title><desc>" + QByteArray(9000, 'd') + "</desc><category>" + QByteArray(900, 'c') +
            "</category><rating><value>" + QByteArray(900, 'r') + "</value></rating><credits>" + actors +
            "</credits></programme>\n";
        const XmltvGuide guide =
            XmltvReader().readFile(writeTemp(u"longos.xml"_qs, "<tv>" + programme + programme + "</tv>"));
        QCOMPARE(guide.programmes.size(), 2);
        const XmltvProgramme& p = guide.programmes[1];
        QCOMPARE(p.subTitle, QString(500, u's'));
        QCOMPARE(p.description, QString(4000, u'd'));
        QCOMPARE(p.categories, QStringList{QString(500, u'c')});
        QCOMPARE(p.rating, QString(500, u'r'));
        // The first few actors, each cut like a title.
        QCOMPARE(p.cast.size(), XmltvLimits().castNames);
        QCOMPARE(p.cast.first(), QString(500, u'a'));
        QCOMPARE(p.cast.last(), u"Ator %1"_qs.arg(XmltvLimits().castNames - 1));
        try {
            XmltvReader().readFile(writeTemp(
                u"enorme.xml"_qs, "<tv><programme start=\"20261215\" channel=\"a\"><title>X</title><desc>" +
                                      QByteArray(600000, 'd') + "</desc></programme></tv>"));
            QFAIL("a description of a megabyte was read");
        } catch (const XmltvError& e) {
            QVERIFY2(e.message().contains(u"<desc> passa de 1 MB"_qs), qPrintable(e.message()));
        }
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

    // Our own words say what is wrong and where; the XML reader's text, if any, only follows in parentheses.
    void malformedXmlIsToldInPortuguese_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("where");
        QTest::newRow("tags crossed")
            << QByteArray("<tv>\n<programme><title>X</programme>\n</tv>") << u"na linha 2, coluna"_qs;
        QTest::newRow("undefined entity")
            << QByteArray("<tv>\n\n<programme start=\"20261215\" channel=\"a\"><title>A&nbsp;B</title>"
                          "</programme></tv>")
            << u"na linha 3, coluna"_qs;
        QTest::newRow("text after the guide") << QByteArray("<tv></tv>\nlixo") << u"na linha 2, coluna"_qs;
    }
    void malformedXmlIsToldInPortuguese()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, where);
        QXmlStreamReader qt(bytes);
        while (!qt.atEnd())
            qt.readNext();
        QVERIFY(qt.hasError());
        try {
            XmltvReader().readFile(writeTemp(u"malformado.xml"_qs, bytes));
            QFAIL("a malformed guide was read");
        } catch (const XmltvError& e) {
            const QString message = e.message();
            const qsizetype detail = message.indexOf(u" ("_qs);
            QVERIFY2(message.startsWith(u"O arquivo não é um XML válido: há um erro de sintaxe "_qs + where),
                     qPrintable(message));
            QVERIFY2(detail > 0 && message.endsWith(u')'), qPrintable(message));
            QVERIFY2(message.indexOf(qt.errorString()) > detail, qPrintable(message));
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

    // Guides built to get around the bounds: names of any length, entities in attribute values, elements
    // nested without end, tags of countless attributes. Each is refused with its own message, before it can
    // cost much memory or one long step of the XML reader that the cancel flag cannot reach.
    void refusesHostileGuide_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected"); // a piece of the message
        // With the default limits, as in use; otherwise with 1 MB for the decompressed guide and its text.
        QTest::addColumn<bool>("defaultLimits");

        const QByteArray head =
            "<?xml version=\"1.0\"?>\n<!DOCTYPE tv [<!ENTITY a \"" + QByteArray(60, 'x') + "\">]>\n<tv>\n";
        const QByteArray longName(501, 'n');
        const QString channelPast = u"identificação de um canal passa de 500"_qs;

        QTest::newRow("channel id") << head + "<channel id=\"" + longName + "\"></channel></tv>"
                                    << channelPast << false;
        QTest::newRow("display name")
            << head + "<channel id=\"a\"><display-name>" + longName + "</display-name></channel></tv>"
            << channelPast << false;
        QTest::newRow("display name far past, in pieces")
            << head + "<channel id=\"a\"><display-name>" + QByteArray(3000, 'n') + "&a;" +
                   QByteArray(3000, 'n') + "</display-name></channel></tv>"
            << channelPast << false;
        QTest::newRow("programme's channel") << head + "<programme start=\"20261215\" channel=\"" + longName +
                                                    "\"><title>X</title></programme></tv>"
                                             << channelPast << false;

        // A title is cut to what is kept (see longTitleIsCut), but one of a megabyte is no guide's.
        QTest::newRow("title of a megabyte")
            << head + "<programme start=\"20261215\" channel=\"a\"><title>" + QByteArray(300000, 't') +
                   "&a;" + QByteArray(300000, 't') + "</title></programme></tv>"
            << u"o texto de um elemento <title> passa de 1 MB"_qs << true;

        // Each value expands to 60,000 characters, 120 KB: ten such tags pass the 1 MB of text allowed.
        const QByteArray refs = QByteArray("&a;").repeated(1000);
        QTest::newRow("entities in attribute values")
            << GzippedRepeat(head,
                             "<programme start=\"20261215\" channel=\"a\"><title>X</title><icon src=\"" +
                                 refs + "\"/></programme>\n",
                             10, "</tv>\n")
            << u"entidades expandidas"_qs << false;
        // Text takes two bytes a character: 600,000 characters of it pass 1 MB.
        QTest::newRow("text counted in bytes")
            << head + "<programme start=\"20261215\" channel=\"a\"><title>X</title><desc>" +
                   QByteArray(600000, 'd') + "</desc></programme></tv>"
            << u"passa de 1 MB"_qs << false;

        QTest::newRow("nested 33 deep")
            << head + QByteArray("<a>").repeated(32) + QByteArray("</a>").repeated(32) + "</tv>"
            << u"aninhados em mais de 32 níveis"_qs << false;
        // 60 MB once decompressed, which the XML reader's stack of open elements made into gigabytes.
        QTest::newRow("nested 20 million deep") << GzippedRepeat(head, "<a>", 20'000'000, "</tv>")
                                                << u"aninhados em mais de 32 níveis"_qs << true;

        auto attributes = [](int count) {
            QByteArray bytes;
            for (int i = 0; i < count; ++i)
                bytes += " a" + QByteArray::number(i) + "=\"\"";
            return bytes;
        };
        QTest::newRow("257 attributes")
            << head + "<programme" + attributes(257) + "><title>X</title></programme></tv>"
            << u"mais de 256 atributos"_qs << false;
        // A tag of 1 MB that the XML reader would take in one step of tens of seconds.
        QTest::newRow("100,000 attributes")
            << head + "<programme" + attributes(100000) + "><title>X</title></programme></tv>"
            << u"mais de 256 atributos"_qs << true;
        QTest::newRow("tag of 65 KB")
            << head + "<programme start=\"20261215\" channel=\"a\" x=\"" + QByteArray(65 << 10, 'v') +
                   "\"><title>X</title></programme></tv>"
            << u"passa de 64 KB"_qs << false;
    }
    void refusesHostileGuide()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(bool, defaultLimits);
        XmltvLimits limits;
        if (!defaultLimits)
            limits.decodedSize = 1 << 20;
        XmltvReader reader;
        reader.setLimits(limits);
        try {
            reader.readFile(writeTemp(u"hostil.xml"_qs, bytes));
            QFAIL("a hostile guide was read");
        } catch (const XmltvError& e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
    }

    // What a tag may hold is measured in the file's markup only: the same characters in comments, CDATA,
    // text, processing instructions and the DOCTYPE's literals are no tag's, and a '>' inside a value does
    // not end its tag. Cut into one-byte chunks, the same guide reads the same.
    void tagBoundsReadOnlyTags()
    {
        const QByteArray many = QByteArray("=").repeated(300) + QByteArray(70 << 10, '-').replace("--", "- ");
        const QByteArray bytes =
            "<?xml version=\"1.0\"?>\n<?pi " + many + " ?>\n<!DOCTYPE tv [<!-- '\" --><!ENTITY e \"" +
            QByteArray("=").repeated(60) + "\">]>\n<tv>\n<!-- " + many + " -->\n<![CDATA[" + many +
            "]]>\n<programme start=\"20261215\" channel=\"a>b\"><title>" + QByteArray("=").repeated(300) +
            "</title><desc>" + many + "</desc></programme>\n</tv>\n";
        const XmltvGuide guide = XmltvReader().readFile(writeTemp(u"marcas.xml"_qs, bytes));
        QCOMPARE(guide.programmes.size(), 1);
        QCOMPARE(guide.programmes[0].channel, u"a>b"_qs);

        XmltvLimits limits;
        XmltvTagScan oneByte(limits);
        for (const char c : bytes)
            oneByte.scan(QByteArrayView(&c, 1));
        QVERIFY_THROWS_EXCEPTION(XmltvError, oneByte.scan("<p" + QByteArray(" a=\"\"").repeated(257) + ">"));
    }

    // A title far longer than any real one is cut, not refused: the programme is still there to be
    // followed, and what is kept of each such title stays small.
    void longTitleIsCut()
    {
        QByteArray programmes;
        for (int i = 0; i < 3; ++i)
            programmes += "<programme start=\"20261215\" channel=\"a\"><title>  " + QByteArray::number(i) +
                          QByteArray(100000, 't') + "</title></programme>\n";
        const XmltvGuide guide = XmltvReader().readFile(
            writeTemp(u"titulos.xml.gz"_qs, Gzipped("<tv>\n" + programmes + "</tv>\n")));
        QCOMPARE(guide.programmes.size(), 3);
        QCOMPARE(guide.skippedProgrammes, 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(guide.programmes[i].title, QString::number(i) + QString(499, u't'));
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
        // The validator fetches the DTD from the network unless told where the installed copy is.
        const QString dtd =
            QStandardPaths::locate(QStandardPaths::GenericDataLocation, u"xmltv/xmltv.dtd"_qs);
        if (dtd.isEmpty())
            QSKIP("the XMLTV DTD is not installed");
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XMLTV_SUPPLEMENT"_qs, QFileInfo(dtd).absolutePath());
        process.setProcessEnvironment(environment);
        process.start(validator, {XmltvFixture(u"guia.xml"_qs)});
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardOutput() + process.readAllStandardError());
    }
};

QTEST_GUILESS_MAIN(TestXmltvReader)
#include "test_xmltvreader.moc"
