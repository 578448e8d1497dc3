/*
 * Checks how an XMLTV guide is tied to registered channels and programs: names are matched, the
 * choices are kept in SQLite, titles are searched for, and programmes are reduced to weekly slots
 * of weekday, start and duration. The guide read once in initTestCase serves the tests of channel
 * names, candidate titles and weekly airings; the other guide tests build small ones of their own.
 * Storage tests each open a new TestDatabase through a raw sqlite3 handle. Expected slots are in
 * local time, so the time zone has to be set before any slot is worked out, and a test that
 * changes it must put it back.
 */
#include "airings.h"
#include "channelmatch.h"
#include "errors.h"
#include "followedtitles.h"
#include "guidecoverage.h"
#include "guidetitle.h"
#include "testdatabase.h"
#include "xmltvfixture.h"
#include "xmltvmapping.h"
#include "xmltvreader.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <sqlite3.h>

// QTest columns and QFETCH carry their values as metatypes, and the expected airings travel
// through them.
Q_DECLARE_METATYPE(QList<Airing>)

namespace {

// The two feeds count as one selection, so a slot broadcast on both must come out once.
const QSet<QString> kGlobo = {u"globo.sd"_qs, u"globo.hd"_qs};

// Weekdays run from 1 for Sunday to 7 for Saturday, so 15 December 2026, a Tuesday, is 3. Start
// and duration are both text in the form HH:mm:ss.
Airing A(int dia, const char* hora, const char* duracao)
{
    return {dia, QString::fromLatin1(hora), QString::fromLatin1(duracao)};
}

// Gives the failure message for a list of airings, for example "3 20:30:00 00:45:00, 4 20:30:00
// 00:45:00". The tests compare with == inside QVERIFY2 and print only what was found.
QString Show(const QList<Airing>& airings)
{
    QStringList parts;
    for (const Airing& a : airings)
        parts << QString::number(a.diasemana) + u' ' + a.hora + u' ' + a.duracao;
    return parts.join(u", "_qs);
}

// Deleter for unique_ptr, so the connection is also closed when a failed QCOMPARE or QVERIFY
// returns early from a test. Each handle is declared after its TestDatabase and is therefore
// closed before that object is destroyed.
struct CloseDb
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

} // namespace

// QTest runs initTestCase first and then the other private slots. A slot ending in _data fills the
// table for the slot of the same name, which runs once for each row.
class TestXmltvMatching : public QObject
{
    Q_OBJECT

    XmltvGuide guide;

private slots:
    void initTestCase()
    {
        // Comes before the guide is read and before any slot is computed, because the expected
        // weekdays and hours below are those of the Brazilian zone.
        UseBrazilianTime();
        guide = XmltvReader().readFile(XmltvFixture(u"guia.xml"_qs));
    }

    // NameKey must fold case, accents and blanks but keep every letter. "Ação" has to give the
    // same key as "Acao"; if the accented letters were dropped instead of reduced to their base
    // letter, different names could collide.
    void nameKey_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("case") << u"GLOBO"_qs << u"globo"_qs << true;
        QTest::newRow("accents and capitals") << u"CULTURA EDUCAÇÃO"_qs << u"Cultura Educacao"_qs << true;
        QTest::newRow("blanks") << u"  Rede   Globo "_qs << u"rede globo"_qs << true;
        QTest::newRow("different names") << u"Globo"_qs << u"Globo HD"_qs << false;
        QTest::newRow("letter kept, not dropped") << u"Ação"_qs << u"Aco"_qs << false;
    }
    void nameKey()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(NameKey(a) == NameKey(b), same);
    }

    // Equality ignores case, accents, and repeated or outer blanks, tabs included. It is still
    // equality of the whole title: containing the other title is not enough, in either direction.
    void sameGuideTitle_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("case") << u"Sabor Na Brasa"_qs << u"Sabor na Brasa"_qs << true;
        QTest::newRow("accents") << u"Corujão"_qs << u"CORUJAO"_qs << true;
        QTest::newRow("repeated and outer blanks")
            << u" Cinema  em\tCasa "_qs << u"Cinema em Casa"_qs << true;
        QTest::newRow("a longer title") << u"Cinema em Casa Especial"_qs << u"Cinema em Casa"_qs << false;
        QTest::newRow("a part of it") << u"Casa"_qs << u"Cinema em Casa"_qs << false;
    }
    void sameGuideTitle()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(SameGuideTitle(a, b), same);
        // Swapping the arguments must not change the answer, so the rows with a longer and a
        // shorter title test containment both ways.
        QCOMPARE(SameGuideTitle(b, a), same);
    }

    void followedTitlesAreKeptPerProgram()
    {
        TestDatabase db;
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(db.path()).constData(), &raw), SQLITE_OK);
        std::unique_ptr<sqlite3, CloseDb> handle(raw);

        const FollowedTitles store(handle.get());
        QVERIFY(store.load().isEmpty()); // the table is made on first use
        // The key is the program's name together with its channel. "Telejornal" on Globo and on
        // SBT are two entries, so the three stores here leave two rows.
        store.store({u"Telejornal"_qs, u"Globo"_qs},
                    {u"Jornal da Globo"_qs, GuideOrigin::Xmltv, u"/g.xml"_qs});
        store.store({u"Telejornal"_qs, u"SBT"_qs},
                    {u"SBT Brasil"_qs, GuideOrigin::OperatorSite, u"http://s"_qs});
        // A later import of the same program replaces what it followed.
        store.store({u"Telejornal"_qs, u"Globo"_qs},
                    {u"Jornal d'Ele"_qs, GuideOrigin::Xmltv, u"http://g/guia.xml"_qs});
        const QHash<ProgramKey, FollowedTitle> followed = store.load();
        const QHash<ProgramKey, FollowedTitle> expected = {
            {{u"Telejornal"_qs, u"Globo"_qs},
             {u"Jornal d'Ele"_qs, GuideOrigin::Xmltv, u"http://g/guia.xml"_qs}},
            {{u"Telejornal"_qs, u"SBT"_qs}, {u"SBT Brasil"_qs, GuideOrigin::OperatorSite, u"http://s"_qs}}};
        QCOMPARE(followed, expected);
        // A program no import recorded follows its own name.
        QCOMPARE(FollowedTitleOf(followed, {u"Telejornal"_qs, u"SBT"_qs}), u"SBT Brasil"_qs);
        QCOMPARE(FollowedTitleOf(followed, {u"Chaves"_qs, u"SBT"_qs}), u"Chaves"_qs);

        // Without a connection the load must throw DatabaseError; an empty result would look the
        // same as a database in which nothing was followed.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, FollowedTitles(nullptr).load());
    }

    void matchesChannelsByDisplayName()
    {
        const QStringList canais = {u"Globo"_qs, u"SBT"_qs, u"Cultura Educação"_qs, u"Band"_qs};
        // The result maps the guide's channel id to the registered name. Several ids may share one
        // name, while an id without a match has no entry at all: "Band" is registered here but
        // adds nothing to the four expected pairs.
        const QHash<QString, QString> mapping = MatchChannels(guide.channels, canais);
        // Both feeds named Globo go to the one registered Globo; the second display-name can match too.
        QCOMPARE(mapping.value(u"globo.sd"_qs), u"Globo"_qs);
        QCOMPARE(mapping.value(u"globo.hd"_qs), u"Globo"_qs);
        QCOMPARE(mapping.value(u"sbt.br"_qs), u"SBT"_qs);
        QCOMPARE(mapping.value(u"cultura.br"_qs), u"Cultura Educação"_qs);
        QVERIFY(!mapping.contains(u"outro.br"_qs));
        QCOMPARE(mapping.size(), 4);

        // A name much longer than any registered one is passed over unread, but blanks and accents do not
        // make a name too long to match.
        const QString blanks(100000, u' ');
        // The raw length of a name can't decide whether it is too long. "brancos" has 200,000
        // blanks around a short name, and "acentos" has 15 code units that reduce to the three
        // letters of SBT. "comprido" must go on to its second display-name after the first, of
        // over a million letters, is passed over, and "so_comprido" has nothing else to offer.
        const QList<XmltvChannel> long_ = {
            {u"brancos"_qs, {blanks + u"Rede  GLOBO"_qs + blanks}},
            {u"acentos"_qs,
             {u"S\u0301\u0301\u0301\u0301B\u0301\u0301\u0301\u0301T\u0301\u0301\u0301\u0301"_qs}},
            {u"comprido"_qs, {QString(1 << 20, u'x'), u"Band"_qs}},
            {u"so_comprido"_qs, {u"Globo"_qs + QString(1 << 20, u'x')}}};
        const QHash<QString, QString> expected = {
            {u"brancos"_qs, u"Rede Globo"_qs}, {u"acentos"_qs, u"SBT"_qs}, {u"comprido"_qs, u"Band"_qs}};
        QCOMPARE(MatchChannels(long_, {u"Rede Globo"_qs, u"SBT"_qs, u"Band"_qs}), expected);
    }

    void mappingIsKeptInTheDatabase()
    {
        TestDatabase db;
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(db.path()).constData(), &raw), SQLITE_OK);
        std::unique_ptr<sqlite3, CloseDb> handle(raw);

        const XmltvMapping mapping(handle.get());
        QVERIFY(mapping.load().isEmpty()); // the table is made on first use
        mapping.store(u"globo.sd"_qs, u"Globo"_qs);
        // The apostrophes in the id and in the name must come back unchanged, which they would not
        // if the values were pasted into the SQL text.
        mapping.store(u"it's.br"_qs, u"Canal d'Ele"_qs);
        mapping.store(u"globo.sd"_qs, u"Globo HD"_qs); // replaces
        // The empty name replaces "Canal d'Ele" but the row stays, so load() still lists the id.
        // That keeps a channel tied to nothing distinct from one that was never stored.
        mapping.store(u"it's.br"_qs, QString());       // kept as "no channel"
        mapping.store(u"sbt.br"_qs, u"SBT"_qs);
        const QHash<QString, QString> expected = {
            {u"globo.sd"_qs, u"Globo HD"_qs}, {u"it's.br"_qs, QString()}, {u"sbt.br"_qs, u"SBT"_qs}};
        // A second object on the same connection does the reading, so the pairs must come from the
        // database and not from anything the first object remembers.
        QCOMPARE(XmltvMapping(handle.get()).load(), expected);
        QCOMPARE(db.rows(u"select count(*) from tv"_qs), QStringList{u"0"_qs}); // program tables untouched

        QVERIFY_THROWS_EXCEPTION(DatabaseError, XmltvMapping(nullptr).load());
    }

    // Many pairs are one transaction: all of them or, when one is refused, none; inside a transaction the
    // caller began they go with it. Reading never writes, not even the table.
    void mappingIsStoredInOneTransaction()
    {
        TestDatabase db;
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(db.path()).constData(), &raw), SQLITE_OK);
        std::unique_ptr<sqlite3, CloseDb> handle(raw);
        int commits = 0;
        // The hook counts the commits of this connection. It must return 0, because any other
        // value makes SQLite turn the commit into a rollback.
        sqlite3_commit_hook(
            handle.get(), [](void* count) { return ++*static_cast<int*>(count), 0; }, &commits);

        const XmltvMapping mapping(handle.get());
        QVERIFY(mapping.load().isEmpty());
        QCOMPARE(commits, 0);
        QHash<QString, QString> many;
        for (int i = 0; i < 500; ++i)
            many.insert(u"c%1"_qs.arg(i), u"Globo"_qs);
        mapping.storeAll(many);
        // Storing the 500 pairs one by one in autocommit mode would have counted 500 commits.
        QCOMPARE(commits, 1);
        QCOMPARE(mapping.load(), many);

        // The trigger refuses a single id and so makes one row fail in the middle of a batch. It
        // needs the table to exist, which the storeAll above has seen to.
        db.exec(u"create trigger recusa before insert on xmltv_canais when new.xmltv_id = 'ruim' "
                "begin select raise(abort, 'recusado'); end"_qs);
        // A QHash has no fixed order, so "a" and "z" may be written before or after the refused
        // row. Whichever way it falls, neither may remain.
        const QHash<QString, QString> refused = {
            {u"a"_qs, u"SBT"_qs}, {u"ruim"_qs, u"SBT"_qs}, {u"z"_qs, u"SBT"_qs}};
        QVERIFY_THROWS_EXCEPTION(DatabaseError, mapping.storeAll(refused));
        QCOMPARE(mapping.load(), many);
        // Autocommit is on only outside a transaction. If the failed batch left one open, later
        // writes on this connection would silently join it.
        QVERIFY(sqlite3_get_autocommit(handle.get()) != 0); // nothing left open

        commits = 0;
        // SQLite does not nest BEGIN, so storeAll has to notice the caller's transaction and
        // neither begin nor commit. Had it committed, the count would be 1 and "a" would survive
        // the rollback.
        QCOMPARE(sqlite3_exec(handle.get(), "begin", nullptr, nullptr, nullptr), SQLITE_OK);
        mapping.storeAll({{u"a"_qs, u"SBT"_qs}});
        QCOMPARE(sqlite3_exec(handle.get(), "rollback", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(commits, 0);
        QCOMPARE(mapping.load(), many);
    }

    void candidateTitles_data()
    {
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        const QStringList globo(kGlobo.begin(), kGlobo.end());
        QTest::newRow("part of the name, only mapped channels")
            << globo << u"JORNAL"_qs << QStringList{u"Jornal Nacional"_qs, u"Jornal da Globo"_qs};
        QTest::newRow("accent-insensitive, spellings of one title offered once")
            << QStringList{u"cultura.br"_qs} << u"acao"_qs << QStringList{u"Ação & Cia"_qs};
        QTest::newRow("quotes and #")
            << QStringList{u"sbt.br"_qs} << u"show #1"_qs << QStringList{u"O \"Grande\" Show #1 d'Ele"_qs};
        QTest::newRow("nothing") << globo << u"Chaves"_qs << QStringList();
        QTest::newRow("no channel mapped") << QStringList() << u"Jornal"_qs << QStringList();
    }
    void candidateTitles()
    {
        QFETCH(QStringList, channels);
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        // The list is turned back into a set, so the order in which kGlobo was copied into the row
        // does not matter.
        QCOMPARE(CandidateTitles(guide, QSet<QString>(channels.begin(), channels.end()), text), titles);
    }

    void weeklyAirings_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<Airing>>("expected");
        // Tuesday's slot is on both feeds and again a week later: once. Wednesday's start is +0000,
        // Thursday's has no offset (UTC), Friday's has no stop and lasts until the next programme.
        QTest::newRow("offsets, repeats, missing stop")
            << u"Jornal Nacional"_qs
            << QList<Airing>{A(3, "20:30:00", "00:45:00"), A(4, "20:30:00", "00:45:00"),
                             A(5, "20:30:00", "00:45:00"), A(6, "20:30:00", "01:00:00")};
        // The programme ends at 00:30 on Wednesday, yet it is one slot that belongs to the weekday
        // of its start and is not split at midnight.
        QTest::newRow("across midnight")
            << u"Jornal da Globo"_qs << QList<Airing>{A(3, "23:30:00", "01:00:00")};
        QTest::newRow("summer time of the local zone")
            << u"Fantástico"_qs << QList<Airing>{A(1, "20:00:00", "02:00:00")};
        QTest::newRow("zone ahead of UTC, previous local day")
            << u"Corujão"_qs << QList<Airing>{A(1, "21:00:00", "00:30:00")};
        QTest::newRow("another spelling of the title")
            << u"  JORNAL   nacional"_qs
            << QList<Airing>{A(3, "20:30:00", "00:45:00"), A(4, "20:30:00", "00:45:00"),
                             A(5, "20:30:00", "00:45:00"), A(6, "20:30:00", "01:00:00")};
        // Candidate titles are found by a part of the name, but airings are gathered only for the
        // whole title. "Jornal" must not collect both Jornal Nacional and Jornal da Globo.
        QTest::newRow("the whole title, not a part") << u"Jornal"_qs << QList<Airing>{};
    }
    void weeklyAirings()
    {
        QFETCH(QString, title);
        QFETCH(QList<Airing>, expected);
        const QList<Airing> airings = WeeklyAirings(guide, kGlobo, title);
        QVERIFY2(airings == expected, qPrintable(Show(airings)));
    }

    void unstorableDurationsGiveNoSlot()
    {
        XmltvGuide g;
        const QTimeZone brt(-3 * 3600);
        auto at = [&](int day, int hour) { return QDateTime(QDate(2026, 12, day), QTime(hour, 0), brt); };
        // A duration of 24 hours gives no slot.
        g.programmes.append({u"c"_qs, u"Maratona"_qs, at(15, 10), at(16, 10)}); // a whole day
        // A stop before the start is ignored and the programme lasts until the next one, here from
        // 10:00 on the 17th to 10:00 on the 18th. That is 24 hours again, so it gives no slot
        // either.
        g.programmes.append({u"c"_qs, u"Maratona"_qs, at(17, 10), at(17, 9)});  // ends before it starts
        // Nothing follows on the channel to end this one, so it gets the default of 30 minutes. It
        // is the only slot left, on Friday, weekday 6.
        g.programmes.append({u"c"_qs, u"Maratona"_qs, at(18, 10), {}});         // last of the guide: 30 min
        QVERIFY2(WeeklyAirings(g, {u"c"_qs}, u"Maratona"_qs) == QList<Airing>{A(6, "10:00:00", "00:30:00")},
                 qPrintable(Show(WeeklyAirings(g, {u"c"_qs}, u"Maratona"_qs))));
    }

    // An import made the week the clocks change in the system's zone stores the slot of every other week:
    // the programme from 00:30 to 01:30 on the night they go back, and from 00:00 to 02:15 on the night
    // they jump forward, in London.
    void importInTheWeekTheClocksChange()
    {
        qputenv("TZ", "Europe/London");
        tzset();
        // Runs on every way out, including the early return of a failed check. The tests that
        // follow expect Brazilian hours.
        const auto brazilAgain = qScopeGuard([] { UseBrazilianTime(); });
        auto at = [](const char* text) {
            // Turned into UTC so that the programme carries only the instant; the London clock
            // time must then come from the system's zone, not from the offset in the text.
            return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm t"_qs).toUTC();
        };
        XmltvGuide g;
        // From 23:30 to 01:30 UTC two hours pass, but the clock shows 00:30 to 01:30, so the
        // stored duration must be one hour.
        g.programmes.append(
            {u"c"_qs, u"Filme"_qs, at("2026-10-25 00:30 +0100"), at("2026-10-25 01:30 +0000")});
        // Here 1 hour 15 minutes pass, from 00:00 to 01:15 UTC, while the clock goes from 00:00 to
        // 02:15. The duration follows the clock: 02:15:00.
        g.programmes.append(
            {u"c"_qs, u"Filme"_qs, at("2026-03-29 00:00 +0000"), at("2026-03-29 02:15 +0100")});
        const QList<Airing> airings = WeeklyAirings(g, {u"c"_qs}, u"Filme"_qs);
        QVERIFY2(airings == (QList<Airing>{A(1, "00:00:00", "02:15:00"), A(1, "00:30:00", "01:00:00")}),
                 qPrintable(Show(airings)));
    }

    // A programme whose stop is its start is no airing, unless a later programme of its channel ends it;
    // one sharing its start with the next is a mark in the guide, not the next programme's length.
    void programmesOfNoLength_data()
    {
        QTest::addColumn<QStringList>("programmes"); // "title start stop", HHmm on Tuesday 15 December 2026
        QTest::addColumn<QList<Airing>>("expected");
        QTest::newRow("the last of its channel") << QStringList{u"Filme 2000 2000"_qs} << QList<Airing>{};
        QTest::newRow("sharing its start with the next programme")
            << QStringList{u"Filme 2000 2000"_qs, u"Outro 2000 2030"_qs, u"Mais 2030 2100"_qs}
            << QList<Airing>{};
        QTest::newRow("ended by the next programme")
            << QStringList{u"Filme 2000 2000"_qs, u"Outro 2045 2130"_qs}
            << QList<Airing>{A(3, "20:00:00", "00:45:00")};
        // Outro starts at the same moment and cannot end Filme, so the next later start counts:
        // 20:30, which gives 30 minutes. With a stop equal to the start, the same neighbours give
        // no slot.
        QTest::newRow("a stop before the start still lasts until the next")
            << QStringList{u"Filme 2000 1900"_qs, u"Outro 2000 2030"_qs, u"Mais 2030 2100"_qs}
            << QList<Airing>{A(3, "20:00:00", "00:30:00")};
    }
    void programmesOfNoLength()
    {
        QFETCH(QStringList, programmes);
        QFETCH(QList<Airing>, expected);
        QList<QByteArray> elements;
        for (const QString& text : programmes) {
            const QStringList f = text.split(u' ');
            // The fields become XMLTV times, for example "2000" gives "20261215200000 -0300".
            // Titles in the rows must be a single word, since the text is split at blanks.
            elements << ProgrammeElement("c", "20261215" + f[1].toLatin1() + "00 -0300",
                                         "20261215" + f[2].toLatin1() + "00 -0300", f[0].toUtf8());
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(u"guia.xml"_qs);
        WriteFile(path, OneChannelGuide("c", "C", elements));
        const XmltvGuide read = XmltvReader().readFile(path);
        // The reader has to keep programmes of no length. If it dropped them, the rows expecting
        // no airing would pass without testing WeeklyAirings.
        QCOMPARE(read.programmes.size(), programmes.size());
        const QList<Airing> airings = WeeklyAirings(read, {u"c"_qs}, u"Filme"_qs);
        QVERIFY2(airings == expected, qPrintable(Show(airings)));
    }

    void coveredWeekdays_data()
    {
        // Each programme as "channel day start stop-day stop" in December 2026 at -0300 (the 15th is a
        // Tuesday); "-" for no stop.
        QTest::addColumn<QStringList>("programmes");
        QTest::addColumn<QList<int>>("covered");
        QTest::newRow("midnight to midnight: that weekday")
            << QStringList{u"c 15 00:00 15 20:00"_qs, u"c 15 20:00 16 00:00"_qs} << QList<int>{3};
        QTest::newRow("06:00 to 06:00: no weekday") << QStringList{u"c 15 06:00 16 06:00"_qs} << QList<int>{};
        // Only the first start and the last end matter: from 00:00 on the 15th to 00:00 on the
        // 16th, whatever gaps lie between.
        QTest::newRow("hours off the air inside the span count")
            << QStringList{u"c 15 00:00 15 01:00"_qs, u"c 15 23:00 16 00:00"_qs} << QList<int>{3};
        // The missing stop counts as 30 minutes, so 23:30 just reaches midnight and completes
        // Tuesday. In the next row 23:00 reaches only 23:30 and the day stays partial.
        QTest::newRow("a last programme without stop reaching midnight")
            << QStringList{u"c 15 00:00 15 23:30"_qs, u"c 15 23:30 -"_qs} << QList<int>{3};
        QTest::newRow("a last programme without stop ending before midnight")
            << QStringList{u"c 15 00:00 15 23:00"_qs, u"c 15 23:00 -"_qs} << QList<int>{};
        // The full days are the 16th to the 20th, Wednesday to Sunday. Tuesday the 15th lacks its
        // first six hours and Monday the 21st ends at 06:00, so 3 and 2 are absent.
        QTest::newRow("six days from 06:00: both ends' weekdays are partial")
            << QStringList{u"c 15 06:00 21 06:00"_qs} << QList<int>{1, 4, 5, 6, 7};
        // Tuesday is covered in two pieces, the 15th from 06:00 and the 22nd until 06:00, which
        // together make a whole weekday.
        QTest::newRow("seven days from 06:00: the whole week")
            << QStringList{u"c 15 06:00 22 06:00"_qs} << QList<int>{1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("other channels' programmes do not count")
            << QStringList{u"c 15 06:00 16 06:00"_qs, u"x 1 00:00 30 00:00"_qs} << QList<int>{};
        QTest::newRow("no programme on the channel") << QStringList{u"x 1 00:00 30 00:00"_qs} << QList<int>{};
    }
    void coveredWeekdays()
    {
        QFETCH(QStringList, programmes);
        QFETCH(QList<int>, covered);
        const QTimeZone brt(-3 * 3600);
        auto at = [&](const QString& day, const QString& clock) {
            return QDateTime(QDate(2026, 12, day.toInt()), QTime::fromString(clock, u"HH:mm"_qs), brt);
        };
        XmltvGuide g;
        for (const QString& programme : programmes) {
            const QStringList f = programme.split(u' ');
            // A row with "-" has only four fields, so f[4] may be read only after f[3] has been
            // checked. The null QDateTime stands for the missing stop.
            g.programmes.append({f[0], u"P"_qs, at(f[1], f[2]), f[3] == u"-" ? QDateTime() : at(f[3], f[4])});
        }
        const std::array<bool, 8> weekdays = CoveredWeekdays(g, {u"c"_qs});
        QList<int> found;
        // Weekdays use indexes 1 to 7. Starting at 0 makes the comparison fail if the unused first
        // element is ever set.
        for (int d = 0; d <= 7; ++d) {
            if (weekdays[std::size_t(d)])
                found << d;
        }
        QCOMPARE(found, covered);
    }
};

// The tests need an application object but no GUI. The moc output is included below because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestXmltvMatching)
#include "test_xmltvmatching.moc"
