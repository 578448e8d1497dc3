/*
 * Pins down, with small hand-built pages, how the address of a schedule page is formed, how the
 * listing table is cut out of a page, and how names, times and rows are read from that table.
 * Slots ending in _data fill named rows; Qt Test runs the slot of the same name without that
 * ending once per row, which fetches the columns by name and compares one result. Many rules turn
 * on distances counted in characters, so the helpers build markup of exact lengths. The last two
 * slots use no rows and feed very long texts to the same functions.
 */
#include "schedulepage.h"

#include <QTest>

namespace {

QString repeated(const QString& piece, int times)
{
    QString text;
    text.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Contains no tag and no letter of the marker, so it changes the distance between two pieces of
// markup without adding a match.
QString filler(qsizetype length)
{
    return QString(length, QLatin1Char('x'));
}

// Listing rows as "column 0|column 1", easy to read in a failure message.
QStringList flattened(const QList<ListingRow>& rows)
{
    QStringList out;
    for (const ListingRow& row : rows)
        out << row.first + QLatin1Char('|') + row.second;
    return out;
}

// One schedule row: a time cell, then the program as the text of a link whose opening tag is over 30 long.
QString scheduleRow(const QString& time, const QString& program, int id)
{
    // The two-argument arg() fills %1 and %2 in one pass, then arg(id) fills the lowest marker
    // left, %3. A time or program that itself held a marker such as %1 would take the id instead,
    // so pass plain text. With a one-digit id the link's opening tag is 39 characters long.
    return QStringLiteral("<tr><td>%1</td><td><a href=\"/prog/detalhe.jsp?programa=%3\">%2</a></td></tr>")
        .arg(time, program)
        .arg(id);
}

} // namespace

// A test and its data slot are tied only by name, so renaming one without the other leaves QFETCH
// with no data to read.
class TestSchedulePage : public QObject
{
    Q_OBJECT

private slots:
    void address_data()
    {
        // Each row must stream its values in the order and types of these columns, and QFETCH must
        // ask for the same names and types.
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("idcanal");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        const QString path = u"/NETServ/br/prog/canais_detalhes.jsp?selecaoid=-1&canalid="_qs;
        // Day and month carry no leading zeros and the slashes are percent-encoded: 1 January 2010
        // becomes 1%2F1%2F2010.
        QTest::newRow("channel 12 on 1 January 2010")
            << u"http://guia.exemplo"_qs << 12 << QDate(2010, 1, 1)
            << u"http://guia.exemplo"_qs + path + u"12&data=1%2F1%2F2010"_qs;
        QTest::newRow("two-digit day and month")
            << u"http://127.0.0.1:8080"_qs << 7 << QDate(2026, 12, 15)
            << u"http://127.0.0.1:8080"_qs + path + u"7&data=15%2F12%2F2026"_qs;
        // The path begins with a slash, so the one ending the base must go or the address would
        // hold two. Channel 0 is written like any other number.
        QTest::newRow("base with a closing slash")
            << u"http://guia.exemplo/"_qs << 0 << QDate(2009, 3, 5)
            << u"http://guia.exemplo"_qs + path + u"0&data=5%2F3%2F2009"_qs;
    }
    void address()
    {
        QFETCH(QString, base);
        QFETCH(int, idcanal);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(montar_url(base, idcanal, parametro_data(date)), expected);
    }

    void extrairTabela_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("bound");
        QTest::addColumn<QString>("expected");
        const QString table = u"<table><tr><td>Horário</td></tr></table>"_qs;

        // An expected QString() also matches an empty string that is not null, since QString
        // compares the two as equal.
        QTest::newRow("marker absent")
            << u"<p>x</p><table><tr><td>Hora</td></tr></table>"_qs << 20000 << QString();
        // The marker must match in letter case and accent, unlike the tags, which are found in any
        // case.
        QTest::newRow("marker in small letters")
            << u"<p>x</p><table><tr><td>horário</td></tr></table>"_qs << 20000 << QString();
        QTest::newRow("marker without accent")
            << u"<p>x</p><table><tr><td>Horario</td></tr></table>"_qs << 20000 << QString();
        // Without the marker a table is expected only when it opens the page; the first row, with
        // a paragraph before its table, expects nothing.
        QTest::newRow("no marker, page begins with the table")
            << u"<table><tr><td>x</td></tr></table><p>y</p>"_qs << 20000
            << u"<table><tr><td>x</td></tr></table>"_qs;
        QTest::newRow("tags in capitals")
            << u"<p>a</p><TABLE border=1><TR><TD>Horário</TD></TR></TABLE><p>b</p>"_qs << 20000
            << u"<TABLE border=1><TR><TD>Horário</TD></TR></TABLE>"_qs;
        QTest::newRow("tags in mixed case") << u"<p>a</p><TaBlE><tr><td>Horário</td></tr></tAbLe>b"_qs
                                            << 20000 << u"<TaBlE><tr><td>Horário</td></tr></tAbLe>"_qs;
        // The tag begins at offset 3 and the marker at 3 + 7 + 393 = 403, exactly 400 later. One
        // more filler character, in the next row, puts the table out of reach.
        QTest::newRow("table 400 positions before the marker")
            << u"<p>"_qs + u"<table>"_qs + filler(393) + u"Horário"_qs << 20000
            << u"<table>"_qs + filler(393) + u"Horário"_qs;
        QTest::newRow("table 401 positions before the marker")
            << u"<p>"_qs + u"<table>"_qs + filler(394) + u"Horário"_qs << 20000 << QString();
        QTest::newRow("two tables, the nearer wins")
            << u"<table id=a><tr><td>x</td></tr></table><table id=b><tr><td>Horário</td></tr></table>"_qs
            << 20000 << u"<table id=b><tr><td>Horário</td></tr></table>"_qs;
        // The first marker, at offset 4 in the heading, has no table before it, and the later
        // marker inside the table is not tried instead.
        QTest::newRow("first marker elsewhere")
            << u"<h1>Horário da semana</h1>"_qs + filler(500) + table << 20000 << QString();
        // Nesting is not counted: the first closing tag after the start ends the text, even when
        // it belongs to an inner table.
        QTest::newRow("inner table ends it")
            << u"<table id=outer><tr><td>Horário</td><td><table id=inner><tr><td>x</td></tr></table></td></tr></table>"_qs
            << 20000
            << u"<table id=outer><tr><td>Horário</td><td><table id=inner><tr><td>x</td></tr></table>"_qs;
        QTest::newRow("no closing tag runs to the end")
            << u"<p>a</p><table><tr><td>Horário</td></tr><p>end"_qs << 20000
            << u"<table><tr><td>Horário</td></tr><p>end"_qs;

        // "</table>" beginning at 1-based position 20000 or 20001 of the text taken from "<table".
        const QString head = u"<table><tr><td>Horário</td></tr>"_qs;
        // The closing tag follows 19999 characters, so it begins at position 20000 counting from
        // 1. The next text has one filler character more.
        const QString at20000 = head + filler(19999 - head.size()) + u"</table>"_qs;
        const QString at20001 = head + filler(20000 - head.size()) + u"</table>"_qs;
        QTest::newRow("closing tag at 20000, bound 20000")
            << u"<p>"_qs + at20000 + u"tail"_qs << 20000 << at20000;
        // One position past the bound, the closing tag counts as absent and the text runs on to
        // the end of the page, tail included.
        QTest::newRow("closing tag at 20001, bound 20000")
            << u"<p>"_qs + at20001 + u"tail"_qs << 20000 << at20001 + u"tail"_qs;
        QTest::newRow("closing tag at 20001, bound 30000")
            << u"<p>"_qs + at20001 + u"tail"_qs << 30000 << at20001;
    }
    void extrairTabela()
    {
        QFETCH(QString, page);
        QFETCH(int, bound);
        QFETCH(QString, expected);
        QCOMPARE(extrair_tabela(page, bound), expected);
    }

    void coletarNomes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("searched");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("link text in the page's letter case")
            << scheduleRow(u"14h00"_qs, u"Cinema em Casa"_qs, 102) << u"cinema"_qs
            << QStringList{u"Cinema em Casa"_qs};
        QTest::newRow("anywhere in the name")
            << scheduleRow(u"14h00"_qs, u"Cinema em Casa"_qs, 102) +
                   scheduleRow(u"22h00"_qs, u"Grande Cinema"_qs, 103)
            << u"CINEMA"_qs << QStringList{u"Cinema em Casa"_qs, u"Grande Cinema"_qs};
        // Duplicates stay: one entry for each occurrence.
        QTest::newRow("the same name twice")
            << scheduleRow(u"14h00"_qs, u"Cinema em Casa"_qs, 102) +
                   scheduleRow(u"20h30"_qs, u"Cinema em Casa"_qs, 104)
            << u"cinema em casa"_qs << QStringList{u"Cinema em Casa"_qs, u"Cinema em Casa"_qs};
        QTest::newRow("empty searched name")
            << scheduleRow(u"14h00"_qs, u"Cinema em Casa"_qs, 102) << QString() << QStringList();
        QTest::newRow("not present") << scheduleRow(u"14h00"_qs, u"Cinema em Casa"_qs, 102) << u"novela"_qs
                                     << QStringList();
        // With short opening markup the window reaches back into the earlier cell.
        QTest::newRow("short markup yields the earlier cell")
            << u"<tr><td>14h00</td><td>Cinema</td></tr>"_qs << u"cinema"_qs << QStringList{u"<td>14h00"_qs};
        // İ lengthens under whole-text lower-casing; positions must stay those of the page.
        QTest::newRow("capital dotted I before the name")
            << u"<tr><td>"_qs + QString(40, QChar(0x130)) +
                   u"</td><td><a href=\"/prog/detalhe.jsp?programa=7\">Jornal</a></td></tr>"_qs
            << u"jornal"_qs << QStringList{u"Jornal"_qs};
    }
    void coletarNomes()
    {
        QFETCH(QString, table);
        QFETCH(QString, searched);
        QFETCH(QStringList, expected);
        QCOMPARE(coletar_nomes(table, searched), expected);
    }

    void coletarHorarios_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("expected");
        // The 18h00 row between the two airings belongs to another program and must add no time.
        QTest::newRow("two airings in page order")
            << scheduleRow(u"14h00"_qs, u"Cinema em Casa"_qs, 1) + scheduleRow(u"18h00"_qs, u"Jornal"_qs, 2) +
                   scheduleRow(u"20h30"_qs, u"Cinema em Casa"_qs, 3)
            << u"cinema em casa"_qs << QStringList{u"14:00:00"_qs, u"20:30:00"_qs};
        QTest::newRow("time in capitals")
            << scheduleRow(u"20H30"_qs, u"JORNAL"_qs, 1) << u"Jornal"_qs << QStringList{u"20:30:00"_qs};
        // The name stands in the title attribute and again in the link text, but this is one
        // airing, so its time is listed once.
        QTest::newRow("name twice in one cell")
            << u"<tr><td>21h00</td><td><a title=\"Cinema em Casa\" href=\"/p?id=1\">Cinema em Casa</a></td></tr>"_qs
            << u"cinema em casa"_qs << QStringList{u"21:00:00"_qs};
        QTest::newRow("empty name") << scheduleRow(u"14h00"_qs, u"Jornal"_qs, 1) << QString()
                                    << QStringList();
        QTest::newRow("time cell over nine characters")
            << u"<tr><td>20h30 ao vivo</td><td>Jornal</td></tr>"_qs << u"jornal"_qs << QStringList();
        QTest::newRow("text after the cell's last tag")
            << u"<tr><td><b>x</b>20h30</td><td>Jornal</td></tr>"_qs << u"jornal"_qs
            << QStringList{u"20:30:00"_qs};
        // Nothing follows the last tag in the cell, so the time is empty, yet the airing keeps its
        // entry: a list of one empty string, not an empty list.
        QTest::newRow("cell ending in a tag gives an empty time")
            << u"<tr><td><b>20h30</b></td><td>Jornal</td></tr>"_qs << u"jornal"_qs << QStringList{QString()};
        // The cell's end tag begins at offset 9 and the name at 14 + 395 = 409, so they are 400
        // apart; the next row makes it 401 and expects no time.
        QTest::newRow("cell end 400 before the name") << u"<td>20h30</td>"_qs + filler(395) + u"Jornal"_qs
                                                      << u"jornal"_qs << QStringList{u"20:30:00"_qs};
        QTest::newRow("cell end 401 before the name")
            << u"<td>20h30</td>"_qs + filler(396) + u"Jornal"_qs << u"jornal"_qs << QStringList();
    }
    void coletarHorarios()
    {
        QFETCH(QString, table);
        QFETCH(QString, program);
        QFETCH(QStringList, expected);
        QCOMPARE(coletar_horarios(table, program), expected);
    }

    void converterHorario_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        QTest::newRow("20h30") << u"20h30"_qs << u"20:30:00"_qs;
        QTest::newRow("hours not padded") << u"8h05"_qs << u"8:05:00"_qs;
        // The first h of either case becomes a colon and ":00" is added at the end; the text on
        // both sides is kept as it is, digits or not.
        QTest::newRow("capital H, case kept elsewhere") << u"20H15x"_qs << u"20:15x:00"_qs;
        QTest::newRow("hours only") << u"20h"_qs << u"20::00"_qs;
        QTest::newRow("lone h") << u"h"_qs << u"::00"_qs;
        QTest::newRow("only the first h") << u"2h3h"_qs << u"2:3h:00"_qs;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("no h") << u"21:00"_qs << QString();
    }
    void converterHorario()
    {
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        QCOMPARE(converter_horario(cell), expected);
    }

    void listarProgramas_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("expected");
        // The heading row uses th cells, so it yields no row.
        QTest::newRow("three rows, link text only, small letters")
            << u"<table><tr><th>Horário</th><th>Programa</th></tr>"_qs +
                   scheduleRow(u"06h00"_qs, u"Bom Dia"_qs, 1) +
                   scheduleRow(u"20H30"_qs, u"JORNAL NACIONAL"_qs, 2) +
                   u"<tr><td>22h00</td><td><b>Filme:</b> Noite Ótima</td></tr></table>"_qs
            << QStringList{u"06h00|bom dia"_qs, u"20h30|jornal nacional"_qs, u"22h00|filme: noite ótima"_qs};
        // Cells are paired in page order, whatever row they stand in: the five cells a to e give
        // a|b, c|d and a last pair with an empty second half.
        QTest::newRow("a third cell shifts the pairing")
            << u"<tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td></tr>"_qs
            << QStringList{u"a|b"_qs, u"c|d"_qs, u"e|"_qs};
        QTest::newRow("cell attributes")
            << u"<tr><td class=\"hora\">7h00</td><td width=80%>Missa</td></tr>"_qs
            << QStringList{u"7h00|missa"_qs};
        QTest::newRow("cell without its end tag") << u"<td>a<td>b"_qs << QStringList{u"|"_qs};
        QTest::newRow("no cells") << u"<table><tr><th>x</th></tr></table>"_qs << QStringList();
        QTest::newRow("empty table") << QString() << QStringList();
    }
    void listarProgramas()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, expected);
        QCOMPARE(flattened(listar_programas(table)), expected);
    }

    // A table of some 2 MB read in full. The rules scan back and forth in fixed windows; each reader must
    // still look at each stretch of text a bounded number of times, or these calls would not return.
    void largeTablesAreReadWhole()
    {
        // A row with a five-digit id is 93 characters long, so 30000 rows come to about 2.77
        // million characters.
        const int rowCount = 30000;
        QString table = u"<table><tr><th>Horário</th><th>Programa</th></tr>"_qs;
        // Only the last row has the time 23h59 and the number 29999, so checking the last result
        // shows that a reader reached the end.
        for (int i = 0; i < rowCount; ++i)
            table += scheduleRow(i == rowCount - 1 ? u"23h59"_qs : u"10h00"_qs,
                                 QStringLiteral("Programa %1").arg(i), i);
        table += u"</table>"_qs;
        QVERIFY(table.size() > 2'000'000);

        // The opening "<html><body>" is 12 characters, which is why the expected text is the page
        // from offset 12.
        const QString page = u"<html><body>"_qs + table + u"</body></html>"_qs;
        // The table's end lies past the scan bound, so the text runs to the end of the page.
        QCOMPARE(extrair_tabela(page, ListingTableScanBound), page.sliced(12));

        const QList<ListingRow> rows = listar_programas(table);
        QCOMPARE(rows.size(), rowCount);
        QCOMPARE(rows.last(), ListingRow(u"23h59"_qs, QStringLiteral("programa %1").arg(rowCount - 1)));

        // The space after "programa" keeps out the heading, where a tag follows the word, and the
        // link addresses, where "=" does, so the count is one per row.
        const QStringList names = coletar_nomes(table, u"programa "_qs);
        QCOMPARE(names.size(), rowCount);
        QCOMPARE(names.last(), QStringLiteral("Programa %1").arg(rowCount - 1));

        // The "<" is the start of the tag that closes the link, so the number matches only as a
        // whole.
        QCOMPARE(coletar_horarios(table, QStringLiteral("Programa %1<").arg(rowCount - 1)),
                 QStringList{u"23:59:00"_qs});
    }

    // Texts where every step finds no end: cells that never close, a name that repeats on every character.
    void degenerateTablesStayLinear()
    {
        // The 400000 opening tags make 200000 cells, and two cells make a row, hence 100000 rows.
        const QList<ListingRow> rows = listar_programas(repeated(u"<td>x"_qs, 400000));
        QCOMPARE(rows.size(), 100000); // every second "<td" is skipped with the four characters dropped
        QCOMPARE(rows.last(), ListingRow());

        // Each of the million letters is a match. In the last call the only cell end comes after
        // them all, so no match has a time cell before it.
        const QString letters(1'000'000, QLatin1Char('a'));
        QCOMPARE(coletar_nomes(letters, u"a"_qs).size(), letters.size());
        QCOMPARE(coletar_horarios(letters + u"</td>"_qs, u"a"_qs), QStringList());
    }
};

// A QCoreApplication is enough, as nothing here opens a window. The moc output is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSchedulePage)
#include "test_schedulepage.moc"
