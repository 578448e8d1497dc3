// Every statement the windows issue, built the way they build it, run through the connection and the query
// objects against a small database, checking the rows that come back and what the writes store.

#include "connection.h"
#include "query.h"
#include "schedulestatements.h"
#include "strgeneralutils.h"
#include "testdatabase.h"
#include "weekdaynames.h"

#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Text as a quoted SQL literal. Names such as Grey's Anatomy hold the quote sign themselves, and
// programWithApostropheLifecycle depends on their coming through whole.
QString q(const QString& text)
{
    return QuotedWith(text, u"'"_qs);
}
// A clock time between # signs, such as #23:30:00#, which has to be stored as whole seconds, here
// 84600. Some statements below pass a duration through q() instead, and both forms must reach the
// same kind of stored number.
QString t(const QString& clockText)
{
    return QuotedWith(clockText, u"#"_qs);
}
// A "like" pattern open at both ends: "Cultura" has to find TV Cultura, and "novela" has to find
// Novela das Nove. An empty filter must let every name through.
QString p(const QString& filter)
{
    return QuotedWith(filter, u"'%"_qs);
}
QString n(int number)
{
    return QString::number(number);
}

// A moment of Wednesday 16/12/2026 (weekday 4), for the main window's two statements.
QDateTime OnWednesdayAt(const QString& clockText)
{
    // Weekday numbers here run so that segunda is 2 and sábado is 7; Qt's own dayOfWeek() gives 3
    // for this date, not 4.
    return QDateTime(QDate(2026, 12, 16), QTime::fromString(clockText, u"HH:mm:ss"_qs));
}

// There is no "order by", so a caller that compares the rows has to sort them. trim(hora) comes
// back as clock text, 79200 as 22:00:00.
QString EditorLoad(const QString& programa, const QString& canal)
{
    return u"select modofalar,trim(hora) as hr,diasemana from tv where programa="_qs + q(programa) +
           u" and canal="_qs + q(canal);
}

// modofalar is not among the columns, so a program added this way has NULL there. The weekday goes
// in quoted but must be stored as a number, and the same number looks up its name, 5 giving
// quinta.
QString EditorInsert(const QString& programa, const QString& canal, const QString& hora, int weekday,
                     const QString& duracao)
{
    return u"insert into tv (programa,canal,hora,diasemana,diasemanastr,duracao) values ("_qs + q(programa) +
           u","_qs + q(canal) + u","_qs + t(hora) + u","_qs + q(n(weekday)) + u","_qs +
           q(WeekdayNames.at(weekday)) + u","_qs + t(duracao) + u")"_qs;
}

// Unlike EditorInsert, this one also writes modofalar. The other values are quoted in the same
// way, so both must be stored alike.
QString ImportInsert(const QString& programa, const QString& speech, const QString& canal,
                     const QString& hora, int weekday, const QString& duracao)
{
    return u"insert into tv (programa,modofalar,canal,hora,diasemana,diasemanastr,duracao) values ("_qs +
           q(programa) + u","_qs + q(speech) + u","_qs + q(canal) + u","_qs + t(hora) + u","_qs +
           q(n(weekday)) + u","_qs + q(WeekdayNames.at(weekday)) + u","_qs + t(duracao) + u")"_qs;
}

// Picks out an airing by all five values, so the program's other days and hours stay. The duration
// has to be the one stored now: after a change from 01:00:00 to 00:30:00, only the second matches.
QString RemoveAiring(const QString& programa, const QString& canal, const QString& hora, int weekday,
                     const QString& duracao)
{
    return u"delete from tv where programa="_qs + q(programa) + u" and canal ="_qs + q(canal) +
           u" and trim(hora) ="_qs + t(hora) + u" and diasemana="_qs + n(weekday) +
           u" and trim(duracao)="_qs + t(duracao);
}

// The "where" part takes the values as they were loaded and the "set" part the new ones, so a
// renamed program is still found. Hour and weekday are not compared: all airings with that name,
// channel and duration change together.
QString ChangeDescription(const QString& newName, const QString& newChannel, const QString& newDuration,
                          const QString& newSpeech, const QString& loadedName, const QString& loadedChannel,
                          const QString& loadedDuration)
{
    return u"update tv set programa="_qs + q(newName) + u", canal="_qs + q(newChannel) + u", duracao="_qs +
           q(newDuration) + u", modofalar="_qs + q(newSpeech) + u" where programa="_qs + q(loadedName) +
           u" and canal="_qs + q(loadedChannel) + u" and trim(duracao)="_qs + q(loadedDuration);
}

// The editor's whole-program delete and the import's replacing delete share this text.
QString DeleteProgram(const QString& programa, const QString& canal, const QString& duracao)
{
    // Hour and weekday are not compared, so one call removes all the program's airings of that
    // duration on the channel. The quote that closes the channel ends the literal, so "and" can
    // follow it without a space.
    return u"delete from tv where programa="_qs + q(programa) + u" and canal="_qs + q(canal) +
           u"and trim(duracao)="_qs + q(duracao);
}

// idcanal is not written, so it stays NULL and reads as 0 in the channel list.
QString RegisterChannel(const QString& canal, int numero)
{
    return u"insert into canais (canal,numero) values ("_qs + q(canal) + u","_qs + n(numero) + u")"_qs;
}

// Reads tv alone, so programs on unregistered channels are listed too, unlike in BrowserFilter.
const QString BrowserFirstListing = u"select *,trim(hora) as horaini,trim(duracao) as dur from tv"_qs;

// The join drops programs whose channel has no row in canais. Both tables have a canal column, so
// the conditions have to name the table.
QString BrowserFilter(const QString& name, const QString& channel, int weekday)
{
    QString text = u"select *,trim(hora) as horaini,trim(duracao) as dur from tv,canais where tv.canal = "
                   "canais.canal and programa like "_qs +
                   p(name) + u" and tv.canal like "_qs + p(channel);
    // Weekday 0 means any day and adds no condition; 5 adds " and diasemana = 5".
    if (weekday != 0)
        text += u" and diasemana = "_qs + n(weekday);
    return text + u" order by diasemana,hora,programa"_qs;
}

const QString ChannelList = u"select * from canais"_qs;

} // namespace

// Qt Test calls init() and cleanup() around each test function and each of its data rows, so every
// run starts from the same nine programs and four channels, and what one writes cannot change what
// another expects. Statements go through read() and write(), while stored() and m_db look at the
// same file in plain SQLite, apart from the connection being tested.
class TestStatementIndex : public QObject
{
    Q_OBJECT

private:
    // The order matters: the query is built on the connection, and the connection opens the
    // database's file. Members are destroyed in reverse order, the same order cleanup() follows.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Query> m_query;

    void read(const QStringList& lines)
    {
        // One Query serves the whole test, so lines left from the previous statement would run
        // into this one.
        m_query->SQL.Clear();
        for (const QString& line : lines)
            m_query->SQL.Add(line);
        m_query->Open();
    }

    // For statements that return no rows, hence ExecSQL() and not Open().
    void write(const QString& statement)
    {
        m_query->SQL.Clear();
        m_query->SQL.Add(statement);
        m_query->ExecSQL();
    }

    // The open result, one row per line, the given fields joined by "|".
    QStringList result(const QStringList& fields)
    {
        // Starting from First() lets an open result be read more than once. The loop ends past the
        // last row, so a caller that then reads a field itself must call First() again. NULL comes
        // out as empty text.
        QStringList rows;
        for (m_query->First(); !m_query->Eof(); m_query->Next()) {
            QStringList values;
            for (const QString& field : fields)
                values.append(m_query->FieldByName(field).AsString());
            rows.append(values.join(u'|'));
        }
        return rows;
    }

    // Rows as stored, in plain SQLite: times must be whole seconds and weekdays numbers.
    QStringList stored(const QString& programa)
    {
        // quote() tells NULL from an empty text, which result() cannot, and typeof() would show up
        // a time kept as text. The apostrophe is doubled by hand here, so the check does not lean
        // on QuotedWith.
        return m_db->rows(u"select programa, quote(modofalar), canal, typeof(hora), hora, typeof(diasemana), "
                          "diasemana, diasemanastr, typeof(duracao), duracao from tv where programa = '"_qs +
                          QString(programa).replace(u"'"_qs, u"''"_qs) + u"' order by diasemana, hora"_qs);
    }

private slots:
    // A Wednesday (4): programs of the day, one on a channel nobody registered, one that runs past midnight,
    // and Thursday's early programs that the evening schedule adds.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        // Several rows sit on an edge. Sessão da Tarde ends at 54000 + 10799 = 64799, which is
        // 17:59:59. Cinema de Madrugada ends at 82800 + 7200 = 90000, beyond the 86400 seconds of
        // a day. Desenhos starts one second after Bom Dia. The channel identifiers include
        // numbers, a NULL and an empty text.
        m_db->exec(
            u"insert into canais (canal, numero, idcanal) values ('Globo', 5, 21), ('Sony', 71, null),"
            " ('GNT', 41, ''), ('TV Cultura', 2, 7);"
            "insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values"
            " ('Jornal da Manhã', null, 'Globo', 21600, 4, 'quarta', 3600),"
            " ('Sessão da Tarde', 'Sessão da Tarde', 'Globo', 54000, 4, 'quarta', 10799),"
            " ('Sem Canal', null, 'Canal Sem Registro', 72000, 4, 'quarta', 3600),"
            " ('Novela das Nove', 'Novéla', 'Globo', 75600, 4, 'quarta', 3600),"
            " ('Cinema de Madrugada', 'Cinema', 'GNT', 82800, 4, 'quarta', 7200),"
            " ('Corujão', null, 'Globo', 18000, 5, 'quinta', 1800),"
            " ('Bom Dia', null, 'TV Cultura', 21600, 5, 'quinta', 3600),"
            " ('Desenhos', null, 'TV Cultura', 21601, 5, 'quinta', 3600),"
            " ('Grey''s Anatomy', 'Grêis', 'Sony', 79200, 3, 'terça', 3600);"_qs);
        m_connection = std::make_unique<Connection>();
        m_connection->Open(m_db->path());
        m_query = std::make_unique<Query>(*m_connection);
    }

    void cleanup()
    {
        m_query.reset();
        m_connection.reset();
        m_db.reset();
    }

    void todaysSchedule_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QStringList>("expected");
        const QString sessao = u"Sessão da Tarde|Globo|5|15:00:00|02:59:59|17:59:59|quarta"_qs;
        const QString novela = u"Novela das Nove|Globo|5|21:00:00|01:00:00|22:00:00|quarta"_qs;
        // The end, 90000 seconds, is one day and 3600 seconds, so it is shown as 01:00:00 with the
        // date one day after 30/12/1899, the zero date of this kind of time value.
        const QString cinema = u"Cinema de Madrugada|GNT|41|23:00:00|02:00:00|31/12/1899 01:00:00|quarta"_qs;
        // Sem Canal airs this Wednesday at 20:00:00, yet no row here expects it, because its
        // channel is not registered.
        QTest::newRow("morning") << u"06:30:00"_qs << 1
                                 << QStringList{
                                        u"Jornal da Manhã|Globo|5|06:00:00|01:00:00|07:00:00|quarta"_qs,
                                        sessao, novela, cinema};
        QTest::newRow("17:59:59, one line, end included")
            << u"17:59:59"_qs << 1 << QStringList{sessao, novela, cinema};
        // From 18:00:00 the statement grows to three lines and adds Thursday's programs up to
        // 06:00:00 inclusive: Bom Dia at 21600 is in, Desenhos at 21601 is out.
        QTest::newRow("18:00:00, three lines with tomorrow")
            << u"18:00:00"_qs << 3
            << QStringList{novela, cinema, u"Corujão|Globo|5|05:00:00|00:30:00|05:30:00|quinta"_qs,
                           u"Bom Dia|TV Cultura|2|06:00:00|01:00:00|07:00:00|quinta"_qs};
        QTest::newRow("last second of the day")
            << u"23:59:59"_qs << 3
            << QStringList{cinema, u"Corujão|Globo|5|05:00:00|00:30:00|05:30:00|quinta"_qs,
                           u"Bom Dia|TV Cultura|2|06:00:00|01:00:00|07:00:00|quinta"_qs};
    }
    void todaysSchedule()
    {
        QFETCH(QString, now);
        QFETCH(int, lines);
        QFETCH(QStringList, expected);
        const QStringList text = TodayScheduleStatement(OnWednesdayAt(now));
        QCOMPARE(text.size(), lines);
        read(text);
        QCOMPARE(result({u"programa"_qs, u"tv.canal"_qs, u"numero"_qs, u"horaini"_qs, u"dur"_qs,
                         u"horafim"_qs, u"diasemanastr"_qs}),
                 expected);
        // What the on-air walk and the grid read besides.
        m_query->First();
        // Both joined tables have a canal column, so each qualified name must be found, and the
        // join makes the two values equal.
        QCOMPARE(m_query->FieldByName(u"canais.canal"_qs).AsString(),
                 m_query->FieldByName(u"tv.canal"_qs).AsString());
        QVERIFY(m_query->FieldIndex(u"modofalar"_qs) >= 0);
    }

    // The statement takes the day's programs that have not ended, whether or not they have begun:
    // at 19:00:00 it lists three that start at 20:00:00 or later.
    void programsOnTheAir_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("evening, unregistered channel included")
            << u"19:00:00"_qs
            << QStringList{u"Sem Canal|20:00:00|21:00:00"_qs, u"Novela das Nove|21:00:00|22:00:00"_qs,
                           u"Cinema de Madrugada|23:00:00|31/12/1899 01:00:00"_qs};
        // The end counts as a total of seconds: 90000 is still ahead of 86399, while Novela das
        // Nove, over at 79200, is gone.
        QTest::newRow("past midnight end holds all day")
            << u"23:59:59"_qs << QStringList{u"Cinema de Madrugada|23:00:00|31/12/1899 01:00:00"_qs};
    }
    void programsOnTheAir()
    {
        QFETCH(QString, now);
        QFETCH(QStringList, expected);
        read({OnAirStatement(OnWednesdayAt(now))});
        QCOMPARE(result({u"programa"_qs, u"horaini"_qs, u"horafim"_qs}), expected);
        // result() left the query past its last row, so it goes back before a field is read.
        m_query->First();
        QCOMPARE(m_query->FieldByName(u"diasemana"_qs).AsInteger(), 4);
    }

    void channelList()
    {
        write(RegisterChannel(u"Canal d'Ouro"_qs, 99));
        QCOMPARE(
            m_db->rows(
                u"select canal, numero, typeof(numero), quote(idcanal) from canais where numero = 99"_qs),
            QStringList{u"Canal d'Ouro|99|integer|NULL"_qs});

        read({ChannelList});
        QStringList channels;
        for (m_query->First(); !m_query->Eof(); m_query->Next())
            channels.append(m_query->FieldByName(u"canal"_qs).AsString() + u'=' +
                            QString::number(m_query->FieldByName(u"idcanal"_qs).AsInteger()));
        // The statement gives no order, so the list is sorted before comparing. The sort is
        // case-sensitive, which puts GNT before Globo.
        channels.sort();
        // No identifier, whether never written or left empty, reads as 0.
        QCOMPARE(channels, QStringList({u"Canal d'Ouro=0"_qs, u"GNT=0"_qs, u"Globo=21"_qs, u"Sony=0"_qs,
                                        u"TV Cultura=7"_qs}));
    }

    // A name with an apostrophe goes through every statement of the editor and the import.
    void programWithApostropheLifecycle()
    {
        const QString greys = u"Grey's Anatomy"_qs;
        const QString other = u"Grey's Anatomy (reprise)"_qs;
        // These join the seeded airing of weekday 3: two more of the same program, one without
        // modofalar and one with it, and one whose longer name begins alike and must stay
        // untouched by what follows.
        write(EditorInsert(greys, u"Sony"_qs, u"23:30:00"_qs, 5, u"01:00:00"_qs));
        write(ImportInsert(greys, u"Grêis Ánatomi"_qs, u"Sony"_qs, u"22:00:00"_qs, 7, u"01:00:00"_qs));
        write(ImportInsert(other, u"Grêis"_qs, u"Sony"_qs, u"10:00:00"_qs, 7, u"01:00:00"_qs));
        QCOMPARE(
            stored(greys),
            QStringList(
                {u"Grey's Anatomy|'Grêis'|Sony|integer|79200|integer|3|terça|integer|3600"_qs,
                 u"Grey's Anatomy|NULL|Sony|integer|84600|integer|5|quinta|integer|3600"_qs,
                 u"Grey's Anatomy|'Grêis Ánatomi'|Sony|integer|79200|integer|7|sábado|integer|3600"_qs}));

        read({EditorLoad(greys, u"Sony"_qs)});
        QStringList loaded;
        for (m_query->First(); !m_query->Eof(); m_query->Next())
            loaded.append(QString::number(m_query->FieldByName(u"diasemana"_qs).AsInteger()) + u'|' +
                          m_query->FieldByName(u"hr"_qs).AsString() + u'|' +
                          m_query->FieldByName(u"modofalar"_qs).AsString());
        // EditorLoad gives no order; each line begins with the weekday digit, so sorting puts the
        // days in sequence.
        loaded.sort();
        QCOMPARE(loaded,
                 QStringList({u"3|22:00:00|Grêis"_qs, u"5|23:30:00|"_qs, u"7|22:00:00|Grêis Ánatomi"_qs}));

        // All three airings last 01:00:00, so this one update takes each from 3600 to 1800. The
        // statements after it must therefore give 00:30:00 to match anything.
        write(ChangeDescription(greys, u"Sony"_qs, u"00:30:00"_qs, u"Grêis de novo"_qs, greys, u"Sony"_qs,
                                u"01:00:00"_qs));
        QCOMPARE(m_db->rows(u"select distinct quote(modofalar), typeof(duracao), duracao from tv"
                            " where programa = 'Grey''s Anatomy'"_qs),
                 QStringList{u"'Grêis de novo'|integer|1800"_qs});
        QCOMPARE(stored(other).size(), 1); // another name is another program
        QVERIFY(stored(other).first().endsWith(u"|3600"_qs));

        write(RemoveAiring(greys, u"Sony"_qs, u"23:30:00"_qs, 5, u"00:30:00"_qs));
        QCOMPARE(
            m_db->rows(u"select diasemana from tv where programa = 'Grey''s Anatomy' order by diasemana"_qs),
            QStringList({u"3"_qs, u"7"_qs}));

        write(DeleteProgram(greys, u"Sony"_qs, u"00:30:00"_qs));
        QVERIFY(stored(greys).isEmpty());
        QCOMPARE(stored(other).size(), 1);
        // Nine seeded and three added make twelve; one airing removed and two deleted with the
        // program leave nine, the reprise now in place of the seeded Grey's Anatomy.
        QCOMPARE(m_db->scalar(u"select count(*) from tv"_qs), 9);
    }

    // The import replaces a program's airings: a delete of the old ones, then one insert per airing found.
    void importReplacesAirings()
    {
        // Removes the seeded Wednesday airing. Had it stayed, the count below would be seven
        // instead of six.
        write(DeleteProgram(u"Novela das Nove"_qs, u"Globo"_qs, u"01:00:00"_qs));
        write(DeleteProgram(u"Novela das Nove"_qs, u"Globo"_qs, u"02:00:00"_qs)); // no such duration: nothing
        for (int weekday = 2; weekday <= 7; ++weekday)
            write(ImportInsert(u"Novela das Nove"_qs, u"Novéla das Nóve"_qs, u"Globo"_qs, u"21:15:00"_qs,
                               weekday, u"00:50:00"_qs));
        const QStringList rows = stored(u"Novela das Nove"_qs);
        QCOMPARE(rows.size(), 6);
        // 21:15:00 is 76500 seconds and 00:50:00 is 3000. stored() orders by weekday, so the first
        // row is segunda and the last sábado.
        QCOMPARE(rows.first(),
                 u"Novela das Nove|'Novéla das Nóve'|Globo|integer|76500|integer|2|segunda|integer|3000"_qs);
        QCOMPARE(rows.last(),
                 u"Novela das Nove|'Novéla das Nóve'|Globo|integer|76500|integer|7|sábado|integer|3000"_qs);
    }

    void browserFirstListingShowsEveryEvent()
    {
        read({BrowserFirstListing});
        // All nine programs, Sem Canal included. The listing has no set order, so the rows below
        // are looked up and not compared in sequence.
        QCOMPARE(m_query->RecordCount(), 9);
        QStringList rows =
            result({u"programa"_qs, u"canal"_qs, u"horaini"_qs, u"dur"_qs, u"diasemanastr"_qs});
        QVERIFY(rows.contains(u"Sem Canal|Canal Sem Registro|20:00:00|01:00:00|quarta"_qs));
        QVERIFY(rows.contains(u"Grey's Anatomy|Sony|22:00:00|01:00:00|terça"_qs));
    }

    void browserFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QStringList>("expected");
        const QStringList wednesday = {
            u"Jornal da Manhã|Globo|5|06:00:00"_qs, u"Sessão da Tarde|Globo|5|15:00:00"_qs,
            u"Novela das Nove|Globo|5|21:00:00"_qs, u"Cinema de Madrugada|GNT|41|23:00:00"_qs};
        const QStringList thursday = {u"Corujão|Globo|5|05:00:00"_qs, u"Bom Dia|TV Cultura|2|06:00:00"_qs,
                                      u"Desenhos|TV Cultura|2|06:00:01"_qs};
        // Eight of the nine programs, without Sem Canal, in the order of weekday, then hour:
        // Grey's Anatomy on 3, then Wednesday, then Thursday.
        QTest::newRow("empty filters: every registered event")
            << QString() << QString() << 0
            << (QStringList{u"Grey's Anatomy|Sony|71|22:00:00"_qs} + wednesday + thursday);
        QTest::newRow("weekday") << QString() << QString() << 5 << thursday;
        QTest::newRow("name, any case")
            << u"novela"_qs << QString() << 0 << QStringList{u"Novela das Nove|Globo|5|21:00:00"_qs};
        QTest::newRow("percent typed is a wildcard")
            << u"S%Tarde"_qs << QString() << 0 << QStringList{u"Sessão da Tarde|Globo|5|15:00:00"_qs};
        // Both filters have to hold at once. "so" finds Sony because SQLite's "like" ignores the
        // case of plain ASCII letters.
        QTest::newRow("apostrophe") << u"Grey's"_qs << u"so"_qs << 0
                                    << QStringList{u"Grey's Anatomy|Sony|71|22:00:00"_qs};
        QTest::newRow("channel and weekday")
            << QString() << u"Cultura"_qs << 5
            << QStringList{u"Bom Dia|TV Cultura|2|06:00:00"_qs, u"Desenhos|TV Cultura|2|06:00:01"_qs};
        QTest::newRow("unregistered channel never listed")
            << u"Sem Canal"_qs << QString() << 0 << QStringList();
    }
    void browserFilter()
    {
        QFETCH(QString, name);
        QFETCH(QString, channel);
        QFETCH(int, weekday);
        QFETCH(QStringList, expected);
        read({BrowserFilter(name, channel, weekday)});
        // The lists are compared in sequence, so this checks the "order by" as well as the
        // filters.
        QCOMPARE(result({u"programa"_qs, u"tv.canal"_qs, u"numero"_qs, u"horaini"_qs}), expected);
    }
};

QTEST_GUILESS_MAIN(TestStatementIndex)
#include "test_statement_index.moc"
