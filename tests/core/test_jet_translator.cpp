/*
 * Checks the translator that turns Jet-style SQL into SQLite's dialect, along with the date/time
 * text functions it relies on. Helpers build statements as strings; JetDatabase translates them,
 * runs the result on an in-memory SQLite database and hands rows back as text joined by "|".
 * Expected rows are therefore plain strings, while times sit in the tables as whole seconds. Tests
 * needing the known week of events call loadSchedule() first, and lastColumns() is meaningful
 * after a read(). Tests that touch the database create their own, so no rows carry over from one
 * test or data row to the next.
 */
#include "errors.h"
#include "jet/datetime.h"
#include "jet/translator.h"
#include "schedulestatements.h"
#include "schema.h"
#include "strgeneralutils.h"

#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace {

// Delimiters inside the text come out doubled, which is what lets Grey's survive as a value in the
// editor tests below.
QString quoted(const QString& text)
{
    return QuotedWith(text, QStringLiteral("'"));
}

// Jet writes times between # signs. A # within the text is doubled as well: 21#00 becomes
// #21##00#, the form one of the refused statements expects to see in its message.
QString timeLiteral(const QString& text)
{
    return QuotedWith(text, QStringLiteral("#"));
}

// The statements the windows build, put together the way they put them together.
// A moment of Wednesday 16/12/2026 (weekday 4), for the main window's two statements.
QDateTime onWednesdayAt(const QString& clockText)
{
    // The text must be in full HH:mm:ss form. QDateTime turns an invalid time on a valid date into
    // midnight, so a mistyped clock text would not fail here but shift the moment under test.
    return QDateTime(QDate(2026, 12, 16), QTime::fromString(clockText, QStringLiteral("HH:mm:ss")));
}

// The weekday goes in as quoted text although its column holds numbers, so the translator has to
// convert it. The column modofalar is not listed and stays NULL.
QString insertAiring(const QString& programa, const QString& canal, const QString& hora, int weekday,
                     const QString& weekdayName, const QString& duracao)
{
    return QStringLiteral("insert into tv (programa,canal,hora,diasemana,diasemanastr,duracao) values (") +
           quoted(programa) + u',' + quoted(canal) + u',' + timeLiteral(hora) + u',' +
           quoted(QString::number(weekday)) + u',' + quoted(weekdayName) + u',' + timeLiteral(duracao) + u')';
}

// There is no ORDER BY: the tests that read several airings this way expect them back in the order
// they were inserted.
QString loadProgram(const QString& programa, const QString& canal)
{
    return QStringLiteral("select modofalar,trim(hora) as hr,diasemana from tv where programa=") +
           quoted(programa) + QStringLiteral(" and canal=") + quoted(canal);
}

// Joining on canais.canal drops events whose channel is not registered, so Avulso on Cultura never
// appears in this listing.
QString browserFilterStatement(const QString& name, const QString& channel, int weekday)
{
    // The delimiter '% puts a wildcard on both sides of the typed text, so NOV is looked for
    // anywhere in the name. With an empty filter the pattern is wildcards alone and lets each name
    // through.
    QString statement =
        QStringLiteral("select *,trim(hora) as horaini,trim(duracao) as dur from tv,canais where "
                       "tv.canal = canais.canal and programa like ") +
        QuotedWith(name, QStringLiteral("'%")) + QStringLiteral(" and tv.canal like ") +
        QuotedWith(channel, QStringLiteral("'%"));
    // Weekday 0 stands for no choice and adds no condition; 1 and up restrict the listing to that
    // day.
    if (weekday > 0)
        statement += QStringLiteral(" and diasemana = ") + QString::number(weekday);
    return statement + QStringLiteral(" order by diasemana,hora,programa");
}

// An in-memory database with the program's tables and functions, run through the translator.
class JetDatabase
{
public:
    // SQL functions belong to a connection in SQLite, so they are registered anew for each
    // database.
    JetDatabase()
    {
        sqlite3* raw = nullptr;
        if (sqlite3_open(":memory:", &raw) != SQLITE_OK)
            qFatal("no in-memory database");
        // Ownership passes to m_db before the schema is created, so the connection is closed even
        // if one of the next two calls throws.
        m_db.reset(raw);
        CreateSchema(raw);
        RegisterJetFunctions(raw);
    }

    // Channels Globo and SBT; one week of events, among them one past midnight and one on a channel that is
    // not registered.
    void loadSchedule()
    {
        // The seed rows bypass the translator, so a translation error cannot distort the data that
        // other results are compared with. Globo has no idcanal and SBT has 11, which the null
        // test in conditions_data uses.
        plain("insert into canais (canal, numero, idcanal) values ('Globo', 5, null), ('SBT', 4, 11)");
        plain("insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values "
              "('Jornal', 'jornal', 'Globo', 25200, 4, 'quarta', 1800),"
              "('Novela', 'novéla', 'Globo', 75600, 4, 'quarta', 3600),"
              "('Filme', '', 'SBT', 82800, 4, 'quarta', 7200),"
              "('Avulso', '', 'Cultura', 77400, 4, 'quarta', 1800),"
              "('Madrugada', '', 'SBT', 18000, 5, 'quinta', 3600),"
              "('Manhã', '', 'Globo', 25200, 5, 'quinta', 1800)");
    }

    // The rows of a read, each the named result fields (the first field of a name) joined by "|", values read
    // as the windows read them: NULL as "", a date/time as its text.
    QStringList read(const QString& statement, const QStringList& fields)
    {
        // The translation supplies both the SQL to run and the name and kind of each result
        // column; the fields are located by those names, not by what SQLite calls its columns.
        const TranslatedStatement translated = TranslateJet(statement);
        if (!translated.returnsRows)
            throw DatabaseError(QStringLiteral("not a read: ") + statement);
        // Stored before the fields are looked up, so a caller can pass an empty field list and
        // still inspect the columns.
        m_lastColumns = translated.columns;
        QVector<int> positions;
        for (const QString& field : fields) {
            int position = -1;
            // The loop stops at the first match. With two columns called hora, asking for hora
            // gives the one further left, and case does not matter.
            for (int i = 0; i < translated.columns.size() && position < 0; ++i) {
                if (translated.columns[i].name.compare(field, Qt::CaseInsensitive) == 0)
                    position = i;
            }
            // A misspelt field fails loudly here instead of showing up as an empty cell.
            if (position < 0)
                throw DatabaseError(QStringLiteral("no field ") + field);
            positions << position;
        }
        QStringList rows;
        // Rows keep the order in which SQLite delivers them, so comparing the returned list also
        // checks the ORDER BY.
        run(translated.sql, [&](sqlite3_stmt* row) {
            QStringList cells;
            for (int position : positions)
                cells << cellText(row, position, translated.columns[position].kind);
            rows << cells.join(u'|');
        });
        return rows;
    }

    QStringList programs(const QString& statement) { return read(statement, {QStringLiteral("programa")}); }

    // Refuses a statement that returns rows, so a read passed in by mistake is reported rather
    // than having its rows dropped.
    void exec(const QString& statement)
    {
        const TranslatedStatement translated = TranslateJet(statement);
        if (translated.returnsRows)
            throw DatabaseError(QStringLiteral("not a write: ") + statement);
        run(translated.sql, [](sqlite3_stmt*) {});
    }

    // Plain SQLite, bypassing the translator; each row's columns as text joined by "|".
    QStringList plain(const char* sql)
    {
        QStringList rows;
        run(QString::fromUtf8(sql), [&](sqlite3_stmt* row) {
            QStringList cells;
            // SQLite returns a null pointer for NULL, which fromUtf8 turns into an empty string.
            // NULL and '' look alike in the result, so a test that must tell them apart asks for
            // "is null" in its SQL.
            for (int i = 0; i < sqlite3_column_count(row); ++i)
                cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, i)));
            rows << cells.join(u'|');
        });
        return rows;
    }

    // A snapshot of both tables to compare before and after a statement. Ordering tv by rowid
    // keeps the two snapshots comparable.
    QStringList everyRow()
    {
        return plain("select * from tv order by rowid") + plain("select * from canais");
    }

    // Refers to the columns of the latest read(); the next read() replaces them, so copy the list
    // if it must outlast that.
    const QVector<ResultColumn>& lastColumns() const { return m_lastColumns; }

    // Steps through one statement and calls onRow for each row. The row handle is valid just
    // during that call, so onRow has to copy what it needs.
    template <typename OnRow> void run(const QString& sql, OnRow onRow)
    {
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* raw = nullptr;
        // The tail pointer is null, so SQLite compiles the first statement in the text and
        // silently passes over anything after it. Rejecting a second statement is up to the
        // translator.
        if (sqlite3_prepare_v2(m_db.get(), utf8.constData(), int(utf8.size()), &raw, nullptr) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(m_db.get())) + QStringLiteral(" in ") + sql);
        // Finalises the statement on each way out, including an exception from onRow or from a
        // failed step. An unfinalised statement would also stop sqlite3_close from closing the
        // connection.
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
        // A write normally reaches SQLITE_DONE at the first step, so onRow is not called. Any
        // result other than a row or the end becomes a DatabaseError carrying SQLite's message and
        // the SQL.
        for (int rc = sqlite3_step(raw); rc != SQLITE_DONE; rc = sqlite3_step(raw)) {
            if (rc != SQLITE_ROW)
                throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(m_db.get())) + QStringLiteral(" in ") +
                                    sql);
            onRow(raw);
        }
    }

private:
    static QString cellText(sqlite3_stmt* row, int column, ValueKind kind)
    {
        // NULL has to be caught first: sqlite3_column_int64 would read it as 0, and an unset time
        // would then show as 00:00:00. The type is also asked for before any conversion, since it
        // is undefined afterwards.
        if (sqlite3_column_type(row, column) == SQLITE_NULL)
            return QString();
        // The stored number of seconds becomes text here. A column that went through trim() is of
        // kind Text and takes the other path, as its value is already formatted.
        if (kind == ValueKind::DateTime)
            return JetDateTimeText(sqlite3_column_int64(row, column));
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, column)));
    }

    // The deleter is a function pointer, so it must be given here; while the pointer is null it is
    // not called.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> m_db{nullptr, &sqlite3_close};
    QVector<ResultColumn> m_lastColumns;
};

QStringList names(const QVector<ResultColumn>& columns)
{
    QStringList list;
    for (const ResultColumn& column : columns)
        list << column.name;
    return list;
}

// Sets the cell order of the expected schedule rows. The channel is asked for as tv.canal because
// both joined tables have a canal column, and the translator qualifies a name they share.
const QStringList scheduleFields = {QStringLiteral("horaini"),  QStringLiteral("programa"),
                                    QStringLiteral("tv.canal"), QStringLiteral("dur"),
                                    QStringLiteral("numero"),   QStringLiteral("horafim")};

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. A failed check returns from the slot at once, so later checks in it do not run.
class TestJetTranslator : public QObject
{
    Q_OBJECT

private slots:
    // Seconds count from midnight of day zero, 30/12/1899. Times on that day are written without a
    // date, any other day with one: 90000 is 86400 + 3600, hence 31/12/1899 01:00:00.
    void dateTimeTextRoundTrips_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("midnight") << qint64(0) << u"00:00:00"_qs;
        QTest::newRow("time of day") << qint64(21 * 3600 + 5 * 60 + 9) << u"21:05:09"_qs;
        QTest::newRow("last second of day zero") << qint64(86399) << u"23:59:59"_qs;
        QTest::newRow("one day and one hour") << qint64(90000) << u"31/12/1899 01:00:00"_qs;
        QTest::newRow("across a year") << qint64(2 * 86400 + 5) << u"01/01/1900 00:00:05"_qs;
        // A negative count has to be split by rounding down: -3600 is day -1 plus 82800 seconds,
        // which is 23:00 on 29/12/1899. Rounding towards zero would leave a negative time on day
        // zero.
        QTest::newRow("before the epoch") << qint64(-3600) << u"29/12/1899 23:00:00"_qs;
    }
    void dateTimeTextRoundTrips()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(JetDateTimeText(seconds), text);
        // The text is parsed back, so writer and parser must agree on when the date is left out.
        QCOMPARE(ParseJetDateTime(text), std::optional<qint64>(seconds));
    }

    // Hours may have one digit, minutes may not, and seconds are optional. A date counts only
    // together with a time.
    void parseDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("H:MM") << u"6:00"_qs << true << qint64(6 * 3600);
        QTest::newRow("HH:MM") << u"06:30"_qs << true << qint64(6 * 3600 + 1800);
        QTest::newRow("H:MM:SS") << u"6:00:01"_qs << true << qint64(6 * 3600 + 1);
        QTest::newRow("surrounding blanks") << u" 21:30:00 "_qs << true << qint64(77400);
        // The separators of a time with no digits filled in: this must be refused, not read as
        // midnight.
        QTest::newRow("blank mask") << u"  :  :  "_qs << false << qint64(0);
        QTest::newRow("hour 25") << u"25:00"_qs << false << qint64(0);
        // Hours end at 23, so the midnight that closes a day cannot be written as 24:00:00.
        QTest::newRow("hour 24") << u"24:00:00"_qs << false << qint64(0);
        QTest::newRow("minute 60") << u"12:60"_qs << false << qint64(0);
        QTest::newRow("one-digit minutes") << u"21:5"_qs << false << qint64(0);
        QTest::newRow("trailing colon") << u"21:30:"_qs << false << qint64(0);
        QTest::newRow("four fields") << u"21:30:00:00"_qs << false << qint64(0);
        QTest::newRow("hash inside") << u"21#30"_qs << false << qint64(0);
        QTest::newRow("empty") << QString() << false << qint64(0);
        QTest::newRow("no such day") << u"31/02/1900 00:00:00"_qs << false << qint64(0);
        QTest::newRow("date without time") << u"31/12/1899"_qs << false << qint64(0);
    }
    void parseDateTime()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, seconds);
        // For invalid text the seconds column is ignored. Comparing with nullopt keeps a refusal
        // apart from a valid midnight, which would be an optional holding 0.
        QCOMPARE(ParseJetDateTime(text), valid ? std::optional<qint64>(seconds) : std::nullopt);
    }

    void todaysSchedule_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("rows");
        const QString novela = u"21:00:00|Novela|Globo|01:00:00|5|22:00:00"_qs;
        // Filme starts at 82800 and lasts 7200, so it ends at 90000. That is past day zero, which
        // is why its end is shown with a date.
        const QString filme = u"23:00:00|Filme|SBT|02:00:00|4|31/12/1899 01:00:00"_qs;
        // At 07:00 Jornal is just starting and still listed. Avulso is missing from all these rows
        // because its channel is not in canais.
        QTest::newRow("morning") << u"07:00:00"_qs
                                 << QStringList{u"07:00:00|Jornal|Globo|00:30:00|5|07:30:00"_qs, novela,
                                                filme};
        // Jornal ended at 07:30, or 27000 seconds, well before 36000, so it has dropped out.
        QTest::newRow("after the first ended") << u"10:00:00"_qs << QStringList{novela, filme};
        // From 18:00 on, tomorrow's early programs follow today's.
        const QString madrugada = u"05:00:00|Madrugada|SBT|01:00:00|4|06:00:00"_qs;
        // Novela ends at exactly 22:00:00 and stays in the list, so the comparison with the end
        // includes equality. Tomorrow's Manhã is left out because it starts at 07:00, after the
        // 06:00 limit.
        QTest::newRow("end time counts as on") << u"22:00:00"_qs << QStringList{novela, filme, madrugada};
        // The latest possible clock time is 86399 and Filme's end is 90000. Comparing seconds
        // keeps it listed, whereas comparing its end as the time of day 01:00 would drop it.
        QTest::newRow("past midnight beats every time") << u"23:59:59"_qs << QStringList{filme, madrugada};
    }
    void todaysSchedule()
    {
        QFETCH(QString, now);
        QFETCH(QStringList, rows);
        JetDatabase db;
        db.loadSchedule();
        // The clock time is passed in, so the result does not depend on when the tests run. The
        // statement comes as a list of lines and is joined before translation.
        QCOMPARE(db.read(TodayScheduleStatement(onWednesdayAt(now)).join(u'\n'), scheduleFields), rows);
    }

    void todaysScheduleColumns()
    {
        JetDatabase db;
        // No fields are requested, because this read serves just to fill lastColumns().
        db.read(TodayScheduleStatement(onWednesdayAt(u"10:00:00"_qs)).join(u'\n'), {});
        const QVector<ResultColumn> columns = db.lastColumns();
        // The star expands to the columns of both tables. The shared name canal is qualified on
        // each side, and hora stays twice: once from the star and once as a later column.
        QCOMPARE(names(columns),
                 (QStringList{u"programa"_qs, u"modofalar"_qs, u"tv.canal"_qs, u"hora"_qs, u"diasemana"_qs,
                              u"diasemanastr"_qs, u"duracao"_qs, u"canais.canal"_qs, u"numero"_qs,
                              u"idcanal"_qs, u"horaini"_qs, u"hora"_qs, u"dur"_qs, u"horafim"_qs}));
        // The kinds decide how cellText reads a value: hora holds seconds to be formatted, while
        // horaini and horafim are already text.
        QCOMPARE(columns[3].kind, ValueKind::DateTime); // hora
        QCOMPARE(columns[4].kind, ValueKind::Integer);  // diasemana
        QCOMPARE(columns[9].kind, ValueKind::Integer);  // idcanal
        QCOMPARE(columns[10].kind, ValueKind::Text);    // horaini
        QCOMPARE(columns[13].kind, ValueKind::Text);    // horafim
        QCOMPARE(columns[2].kind, ValueKind::Text);     // tv.canal
    }

    // From 18:00 on: today's remaining events, then tomorrow's up to 06:00, ordered by the closing ORDER BY
    // over both parts (not by name, which is what a bare UNION would give), each airing once.
    void eveningScheduleJoinsTomorrowMorning()
    {
        JetDatabase db;
        db.loadSchedule();
        // Adds an exact copy of the Novela row, so the expected single Novela shows that the union
        // removes duplicates.
        db.plain("insert into tv select * from tv where programa = 'Novela'");
        // Madrugada at 05:00 comes last because its weekday is later; ordering by the start time
        // alone would put it first.
        QCOMPARE(db.read(TodayScheduleStatement(onWednesdayAt(u"21:05:09"_qs)).join(u'\n'), scheduleFields),
                 (QStringList{u"21:00:00|Novela|Globo|01:00:00|5|22:00:00"_qs,
                              u"23:00:00|Filme|SBT|02:00:00|4|31/12/1899 01:00:00"_qs,
                              u"05:00:00|Madrugada|SBT|01:00:00|4|06:00:00"_qs}));
    }

    void onAirReadsUnregisteredChannels()
    {
        JetDatabase db;
        db.loadSchedule();
        // Avulso is listed although Cultura is not registered, so this read does not depend on
        // canais. Filme has not started at 21:35 and is listed too, while Jornal, long over, and
        // tomorrow's Madrugada are not.
        QCOMPARE(
            db.read(OnAirStatement(onWednesdayAt(u"21:35:00"_qs)),
                    {u"programa"_qs, u"horaini"_qs, u"horafim"_qs, u"duracao"_qs}),
            (QStringList{u"Novela|21:00:00|22:00:00|01:00:00"_qs, u"Avulso|21:30:00|22:00:00|00:30:00"_qs,
                         u"Filme|23:00:00|31/12/1899 01:00:00|02:00:00"_qs}));
        QCOMPARE(db.lastColumns()[0].kind, ValueKind::DateTime);
        QCOMPARE(db.lastColumns()[2].kind, ValueKind::Integer);
    }

    // The editor's statements, with a name that holds an apostrophe.
    void editorStatementsKeepApostrophes()
    {
        JetDatabase db;
        // Two airings of one program that differ in time and weekday, so the delete further down
        // has something to leave behind.
        db.exec(insertAiring(u"Grey's"_qs, u"SBT"_qs, u"21:30:00"_qs, 3, u"terça"_qs, u"01:00:00"_qs));
        db.exec(insertAiring(u"Grey's"_qs, u"SBT"_qs, u"22:30:00"_qs, 5, u"quinta"_qs, u"01:00:00"_qs));
        // Times and the quoted weekday are stored as numbers; modofalar is left unset.
        QCOMPARE(db.plain("select programa, hora, typeof(hora), diasemana, typeof(diasemana), duracao, "
                          "modofalar is null from tv order by rowid"),
                 (QStringList{u"Grey's|77400|integer|3|integer|3600|1"_qs,
                              u"Grey's|81000|integer|5|integer|3600|1"_qs}));
        // The empty first cell is modofalar, which the insert left NULL.
        QCOMPARE(db.read(loadProgram(u"Grey's"_qs, u"SBT"_qs), {u"modofalar"_qs, u"hr"_qs, u"diasemana"_qs}),
                 (QStringList{u"|21:30:00|3"_qs, u"|22:30:00|5"_qs}));

        // The trimmed columns are text, yet they are compared with # literals here. The comparison
        // has to match the text 21:30:00 with the time 21:30:00, and must not touch the 22:30
        // airing.
        db.exec(QStringLiteral("delete from tv where programa=") + quoted(u"Grey's"_qs) +
                QStringLiteral(" and canal =") + quoted(u"SBT"_qs) + QStringLiteral(" and trim(hora) =") +
                timeLiteral(u"21:30:00"_qs) + QStringLiteral(" and diasemana=3 and trim(duracao)=") +
                timeLiteral(u"01:00:00"_qs));
        QCOMPARE(db.read(loadProgram(u"Grey's"_qs, u"SBT"_qs), {u"hr"_qs}), QStringList{u"22:30:00"_qs});
    }

    void descriptionChangeStoresTheDurationItsTextDenotes()
    {
        JetDatabase db;
        db.loadSchedule();
        // The new duration arrives as quoted text and must be stored as 1800 seconds. The same
        // kind of text in the condition is compared as text, because trim(duracao) is text. The
        // condition sees the old values, although programa and canal are being changed.
        db.exec(QStringLiteral("update tv set programa=") + quoted(u"Novela das 9"_qs) +
                QStringLiteral(", canal=") + quoted(u"SBT"_qs) + QStringLiteral(", duracao=") +
                quoted(u"00:30:00"_qs) + QStringLiteral(", modofalar=") + quoted(u"nove"_qs) +
                QStringLiteral(" where programa=") + quoted(u"Novela"_qs) + QStringLiteral(" and canal=") +
                quoted(u"Globo"_qs) + QStringLiteral(" and trim(duracao)=") + quoted(u"01:00:00"_qs));
        // The row is looked up by its start time, the one value among programa, canal and hora
        // that the update leaves alone.
        QCOMPARE(
            db.plain(
                "select programa, canal, duracao, typeof(duracao), modofalar from tv where hora = 75600"),
            QStringList{u"Novela das 9|SBT|1800|integer|nove"_qs});
    }

    // "and" right after the closing quote; every weekday of the program goes, other durations stay.
    void deleteProgramRemovesAllItsWeekdays()
    {
        JetDatabase db;
        db.exec(insertAiring(u"Jornal"_qs, u"Globo"_qs, u"07:00:00"_qs, 2, u"segunda"_qs, u"00:30:00"_qs));
        db.exec(insertAiring(u"Jornal"_qs, u"Globo"_qs, u"07:00:00"_qs, 3, u"terça"_qs, u"00:30:00"_qs));
        // Same program and channel but an hour long, so it must survive the delete: 12:00 is the
        // 43200 in the final check.
        db.exec(insertAiring(u"Jornal"_qs, u"Globo"_qs, u"12:00:00"_qs, 3, u"terça"_qs, u"01:00:00"_qs));
        db.exec(QStringLiteral("delete from tv where programa=") + quoted(u"Jornal"_qs) +
                QStringLiteral(" and canal=") + quoted(u"Globo"_qs) + QStringLiteral("and trim(duracao)=") +
                quoted(u"00:30:00"_qs));
        QCOMPARE(db.plain("select hora, diasemana from tv"), QStringList{u"43200|3"_qs});
    }

    void channelsReadBack()
    {
        JetDatabase db;
        db.exec(QStringLiteral("insert into canais (canal,numero) values (") + quoted(u"Band"_qs) +
                QStringLiteral(",13)"));
        // The insert gave no idcanal, so the row ends in an empty cell.
        QCOMPARE(db.read(u"select * from canais"_qs, {u"canal"_qs, u"numero"_qs, u"idcanal"_qs}),
                 QStringList{u"Band|13|"_qs});
        QCOMPARE(names(db.lastColumns()), (QStringList{u"canal"_qs, u"numero"_qs, u"idcanal"_qs}));
    }

    void browserFirstListingHasEveryEvent()
    {
        JetDatabase db;
        db.loadSchedule();
        // Without the join to canais all six events come back, Avulso included.
        QCOMPARE(
            db.read(u"select *,trim(hora) as horaini,trim(duracao) as dur from tv"_qs, {u"dur"_qs}).size(),
            6);
        // The star yields the seven columns of tv at positions 0 to 6, so the part from 6 on is
        // its last column followed by the two aliases.
        QCOMPARE(names(db.lastColumns()).mid(6), (QStringList{u"duracao"_qs, u"horaini"_qs, u"dur"_qs}));
    }

    void browserFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QStringList>("programs");
        // Expected names follow the ORDER BY: Wednesday's by start time, then Thursday's.
        QTest::newRow("empty filters: registered channels only")
            << QString() << QString() << 0
            << QStringList{u"Jornal"_qs, u"Novela"_qs, u"Filme"_qs, u"Madrugada"_qs, u"Manhã"_qs};
        QTest::newRow("contains, any case") << u"NOV"_qs << QString() << 0 << QStringList{u"Novela"_qs};
        // SQLite's built-in LIKE folds ASCII letters alone by default, so matching Ã with ã needs
        // the program's own comparison.
        QTest::newRow("accented capital") << u"MANHÃ"_qs << QString() << 0 << QStringList{u"Manhã"_qs};
        // The pattern becomes %n%a%. Jornal and Novela have an a after an n; Manhã has just ã
        // after its n, and that is a different letter.
        QTest::newRow("typed % is a wildcard")
            << u"n%a"_qs << QString() << 0 << QStringList{u"Jornal"_qs, u"Novela"_qs};
        QTest::newRow("_ is one character") << u"Fil_e"_qs << QString() << 0 << QStringList{u"Filme"_qs};
        QTest::newRow("channel") << QString() << u"sbt"_qs << 0 << QStringList{u"Filme"_qs, u"Madrugada"_qs};
        QTest::newRow("weekday") << QString() << QString() << 5 << QStringList{u"Madrugada"_qs, u"Manhã"_qs};
        // No program name contains an apostrophe, so the list is empty; the point is that the
        // statement still translates and runs.
        QTest::newRow("apostrophe") << u"'"_qs << QString() << 0 << QStringList{};
    }
    void browserFilter()
    {
        QFETCH(QString, name);
        QFETCH(QString, channel);
        QFETCH(int, weekday);
        QFETCH(QStringList, programs);
        JetDatabase db;
        db.loadSchedule();
        QCOMPARE(db.programs(browserFilterStatement(name, channel, weekday)), programs);
    }

    // Patterns must cover the whole text, unlike the browser filter, which adds its own wildcards.
    void like_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("exact") << u"abc"_qs << u"abc"_qs << true;
        QTest::newRow("prefix is not enough") << u"abc"_qs << u"ab"_qs << false;
        QTest::newRow("% matches nothing") << u"abc"_qs << u"abc%"_qs << true;
        QTest::newRow("% on empty text") << QString() << u"%"_qs << true;
        // The first a of aaab fits the pattern's a but is not followed by b, so the matcher has to
        // go back and let % take in more characters.
        QTest::newRow("needs backtracking") << u"aaab"_qs << u"%ab"_qs << true;
        QTest::newRow("runs in order") << u"axbyc"_qs << u"%b%c"_qs << true;
        QTest::newRow("runs out of order") << u"axcyb"_qs << u"%b%c"_qs << false;
        QTest::newRow("_ needs a character") << u"ac"_qs << u"a_c"_qs << false;
        // This character takes two UTF-16 units in a QString; a comparison unit by unit would need
        // two underscores.
        QTest::newRow("_ is one code point") << u"a\U0001F600c"_qs << u"a_c"_qs << true;
        QTest::newRow("accents fold") << u"ÉPOCA"_qs << u"época"_qs << true;
        QTest::newRow("accent is not its base letter") << u"época"_qs << u"epoca"_qs << false;
    }
    void like()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        JetDatabase db;
        // A null QString in the data still becomes the literal '', so an empty string is stored.
        // NULL would match neither like nor not like and break the second check.
        db.exec(QStringLiteral("insert into tv (programa) values (") + quoted(text) + u')');
        QCOMPARE(db.programs(QStringLiteral("select programa from tv where programa like ") + quoted(pattern))
                     .size(),
                 matches ? 1 : 0);
        // The table has one row, so like and not like must give opposite counts.
        QCOMPARE(
            db.programs(QStringLiteral("select programa from tv where programa not like ") + quoted(pattern))
                .size(),
            matches ? 0 : 1);
    }

    // How values of different kinds meet in a condition (events of Wednesday).
    void conditions_data()
    {
        // Jornal, Novela and Filme are the candidates: Avulso fails the join and the other two
        // events are on Thursday.
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QStringList>("programs");
        QTest::newRow("trim of a time equals a time literal")
            << u"trim(hora) = #21:00:00#"_qs << QStringList{u"Novela"_qs};
        QTest::newRow("trim of a duration equals its text")
            << u"trim(duracao)='02:00:00'"_qs << QStringList{u"Filme"_qs};
        // The quoted 21:30 has to be turned into 77400 seconds. Filme starts at 82800 and passes;
        // Novela at 75600 does not.
        QTest::newRow("time column against a quoted time")
            << u"hora >= '21:30'"_qs << QStringList{u"Filme"_qs};
        // Filme's sum is 90000, above 86399; Novela's is 79200.
        QTest::newRow("sum past midnight")
            << u"(duracao + hora) >= #23:59:59#"_qs << QStringList{u"Filme"_qs};
        // Filme's sum is trimmed to 31/12/1899 01:00:00, date included, so it does not equal
        // 01:00:00.
        QTest::newRow("trim of a sum past midnight is no time of day")
            << u"trim(duracao + hora) = #01:00:00#"_qs << QStringList{};
        QTest::newRow("quoted number against an integer") << u"numero = '4'"_qs << QStringList{u"Filme"_qs};
        // Equality respects case, while like ignores it.
        QTest::newRow("= is exact") << u"programa = 'novela'"_qs << QStringList{};
        QTest::newRow("or, not and parentheses")
            << u"not (programa = 'Jornal' or tv.canal <> 'Globo')"_qs << QStringList{u"Novela"_qs};
        // Both events on Globo qualify, since its idcanal is the null one.
        QTest::newRow("null idcanal") << u"idcanal is null"_qs << QStringList{u"Jornal"_qs, u"Novela"_qs};
        QTest::newRow("keywords and names in any case")
            << u"DiaSemana = 4 AND Trim(Hora) LIKE '2_:%'"_qs << QStringList{u"Novela"_qs, u"Filme"_qs};
    }
    void conditions()
    {
        QFETCH(QString, condition);
        QFETCH(QStringList, programs);
        JetDatabase db;
        db.loadSchedule();
        // The condition is appended after "and" without parentheses. A row with a bare "or" would
        // bind more loosely and escape the join and weekday conditions, so such a row must bring
        // its own parentheses.
        QCOMPARE(
            db.programs(QStringLiteral("select programa from tv,canais where tv.canal = canais.canal and "
                                       "diasemana = 4 and ") +
                        condition + QStringLiteral(" order by diasemana,hora")),
            programs);
    }

    // A union's ORDER BY names result columns; where a name occurs twice the first one is meant, here the
    // duration under the name hora, not the start time.
    void unionOrderByTakesFirstColumnOfAName()
    {
        JetDatabase db;
        db.loadSchedule();
        const QString part = u"select programa, duracao as hora, hora from tv where diasemana = %1"_qs;
        // Durations decide: Avulso, Jornal and Manhã last 1800, Madrugada and Novela 3600, Filme
        // 7200, with names ordering the ties. By start time Madrugada would come first.
        QCOMPARE(db.programs(part.arg(4) + u" Union "_qs + part.arg(5) + u" order by hora, programa"_qs),
                 (QStringList{u"Avulso"_qs, u"Jornal"_qs, u"Manhã"_qs, u"Madrugada"_qs, u"Novela"_qs,
                              u"Filme"_qs}));
    }

    // Values are data, never statement text.
    void quotedValuesCannotChangeTheStatement()
    {
        JetDatabase db;
        db.loadSchedule();
        const QString name = u"x'); delete from tv; --"_qs;
        db.exec(insertAiring(name, u"Globo"_qs, u"08:00:00"_qs, 1, u"domingo"_qs, u"00:30:00"_qs));
        // Six seeded events plus the new one: the name was stored as text and nothing in it ran.
        QCOMPARE(db.plain("select count(*) from tv"), QStringList{u"7"_qs});
        QCOMPARE(db.read(loadProgram(name, u"Globo"_qs), {u"hr"_qs}), QStringList{u"08:00:00"_qs});
        // The browser filter must find that same name by a piece that contains an apostrophe and a
        // semicolon.
        QCOMPARE(db.programs(browserFilterStatement(u"'); delete"_qs, QString(), 0)), QStringList{name});
    }

    void trailingSemicolonIsAccepted()
    {
        JetDatabase db;
        db.loadSchedule();
        // Also covers upper-case keywords and a table name written in a different case from the
        // schema's.
        QCOMPARE(db.read(u"SELECT numero FROM Canais WHERE canal = 'SBT';"_qs, {u"numero"_qs}),
                 QStringList{u"4"_qs});
    }

    void badStatementsAreRefusedAndChangeNothing_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");
        // %1 takes the time literal and %2 the weekday, so each row can spoil one of them and
        // leave the rest of the insert valid.
        const QString airing = u"insert into tv (programa,canal,hora,diasemana,diasemanastr,duracao) values "
                               "('Novela','Globo',%1,%2,'quarta',#01:00:00#)"_qs;
        QTest::newRow("blank mask") << airing.arg(u"#  :  :  #"_qs, u"'4'"_qs)
                                    << u"Literal de hora inválido: #  :  :  #"_qs;
        QTest::newRow("hour 25") << airing.arg(u"#25:00#"_qs, u"'4'"_qs)
                                 << u"Literal de hora inválido: #25:00#"_qs;
        // The message shows the literal as written in the statement, hence the doubled #.
        QTest::newRow("# inside a time literal")
            << airing.arg(timeLiteral(u"21#00"_qs), u"'4'"_qs) << u"Literal de hora inválido: #21##00#"_qs;
        QTest::newRow("weekday that is no number") << airing.arg(u"#21:00:00#"_qs, u"'quarta'"_qs)
                                                   << u"Valor não numérico para diasemana: 'quarta'"_qs;
        QTest::newRow("duration text that is no time")
            << u"update tv set duracao='meia hora' where programa='Novela'"_qs
            << u"Hora inválida para duracao: 'meia hora'"_qs;
        // SQLite integers have 64 bits and would hold this number, so the refusal must come from
        // the translator's own range check.
        QTest::newRow("number too large for the column")
            << u"insert into canais (canal,numero) values ('X',99999999999)"_qs
            << u"Número fora do intervalo para a coluna numero: 99999999999"_qs;
        QTest::newRow("unknown column")
            << u"delete from tv where xyz = 1"_qs << u"Coluna desconhecida: xyz"_qs;
        QTest::newRow("unknown column in insert")
            << u"insert into tv (nome) values ('a')"_qs << u"Coluna desconhecida: tv.nome"_qs;
        QTest::newRow("unknown table") << u"delete from programas"_qs << u"Tabela desconhecida: programas"_qs;
        // Refused with both tables named, rather than quietly taking the canal of the first.
        QTest::newRow("ambiguous column")
            << u"select canal from tv,canais"_qs << u"Coluna ambígua: canal (está em tv e em canais)"_qs;
        QTest::newRow("unknown function")
            << u"select upper(programa) from tv"_qs << u"Função desconhecida: upper"_qs;
        QTest::newRow("unterminated quote")
            << u"delete from tv where programa='Novela"_qs << u"Texto sem aspas de fechamento: 'Novela"_qs;
        QTest::newRow("unterminated time")
            << u"delete from tv where hora=#21:00"_qs << u"Literal de hora sem # de fechamento: #21:00"_qs;
        // The counterpart of the accepted trailing semicolon: text after it must be refused,
        // because SQLite would run the first delete and ignore the second.
        QTest::newRow("two statements") << u"delete from tv where programa='Novela'; delete from tv"_qs
                                        << u"Texto após o fim do comando: delete from tv"_qs;
        QTest::newRow("empty") << u" \n "_qs << u"Comando vazio"_qs;
        QTest::newRow("other statement") << u"drop table tv"_qs << u"Comando não suportado: drop table tv"_qs;
        QTest::newRow("syntax") << u"delete from tv where"_qs
                                << u"Comando incompleto: falta um valor ou uma coluna no fim"_qs;
        QTest::newRow("values and columns differ") << u"insert into canais (canal,numero) values ('X')"_qs
                                                   << u"O INSERT lista 2 colunas e 1 valores: ('X')"_qs;
        QTest::newRow("kinds that do not meet")
            << u"delete from tv where diasemana = hora"_qs << u"Tipos incompatíveis em: diasemana = hora"_qs;
        QTest::newRow("union shapes differ")
            << u"select programa from tv union select * from canais"_qs
            << u"Os SELECT da união têm números de colunas diferentes: 1 e 3"_qs;
        // The literal keeps its length, so the nul character reaches the translator. SQLite would
        // stop reading the SQL at that point.
        QTest::newRow("nul character")
            << u"delete from tv where programa='a\0b'"_qs << u"Caractere nulo dentro de um literal"_qs;
        // Deep nesting must end in an error message, not in exhausting the stack.
        QTest::newRow("parentheses nested too deep")
            << u"delete from tv where "_qs + QString(5000, u'(') + u"1=1"_qs + QString(5000, u')')
            << u"Expressão aninhada demais"_qs;
        // A long chain without any nesting, 5001 terms in all, so it meets a limit of its own with
        // a different message.
        QString manyTerms = u"delete from tv where diasemana = 1"_qs;
        for (int i = 0; i < 5000; ++i)
            manyTerms += u" and diasemana = 1"_qs;
        QTest::newRow("condition too long") << manyTerms << u"Expressão longa demais"_qs;
        QTest::newRow("decimal number")
            << u"delete from tv where diasemana = 4.5"_qs << u"Número inválido: 4.5"_qs;
    }
    void badStatementsAreRefusedAndChangeNothing()
    {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        JetDatabase db;
        db.loadSchedule();
        // Taken before the attempt, so the last check can show that a refused statement left both
        // tables as they were.
        const QStringList before = db.everyRow();
        try {
            db.exec(statement);
            QFAIL("the statement was accepted");
        } catch (const DatabaseError& error) {
            // Only the start of the message is compared, so it may carry further detail. A select
            // among the rows must fail in translation: if it got through, exec() would report "not
            // a write" and the text would differ.
            QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
        }
        QCOMPARE(db.everyRow(), before);
    }

    // Today's schedule and the on-air check run every ten seconds: both must be answered from the covering
    // index, in index order, without touching the table or sorting all rows.
    void scheduleReadsRunOnTheCoveringIndex_data()
    {
        QTest::addColumn<QString>("statement");
        // 17:05:09 lies before 18:00, so this plan is for the schedule without tomorrow's
        // programs.
        QTest::newRow("today's schedule")
            << TodayScheduleStatement(onWednesdayAt(u"17:05:09"_qs)).join(u'\n');
        QTest::newRow("on air") << OnAirStatement(onWednesdayAt(u"21:05:09"_qs));
    }
    void scheduleReadsRunOnTheCoveringIndex()
    {
        QFETCH(QString, statement);
        JetDatabase db;
        // The plan is requested for the translated SQL, through plain(), because the translator
        // does not take part in "explain".
        const QStringList plan =
            db.plain(("explain query plan " + TranslateJet(statement).sql.toUtf8()).constData());
        const QString text = plan.join(u'\n');
        // The (diasemana=?) shows that the weekday is used to seek in the index, and COVERING that
        // the needed columns come from the index itself.
        QVERIFY2(text.contains(u"USING COVERING INDEX tv_schedule (diasemana=?)"_qs), qPrintable(text));
        // SQLite writes SCAN for a walk through a whole table or index and SEARCH for a seek. This
        // also rules out a full pass over canais in the joined statement.
        QVERIFY2(!text.contains(u"SCAN"_qs), qPrintable(text));
        // Each part comes in index order; a union only finishes the order of rows equal in it.
        QVERIFY2(!text.contains(u"USE TEMP B-TREE FOR ORDER BY"_qs), qPrintable(text));
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The moc file has to be
// included below because the class with Q_OBJECT is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestJetTranslator)
#include "test_jet_translator.moc"
