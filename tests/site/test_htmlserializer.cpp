#include "htmlserializer.h"
#include "markupdepth.h"
#include "treedepth.h"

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

// The page text of a document whose head is empty: the body's inner markup wrapped as the root gives it.
QString bodyPage(const QString& bodyInner)
{
    return u"<head></head><body>"_qs + bodyInner + u"</body>\r\n"_qs;
}

} // namespace

class TestHtmlSerializer : public QObject
{
    Q_OBJECT

private slots:
    void serializes_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("character references as characters")
            << u"<p>Hor&aacute;rio &#233; &copy 2026 &amp; mais</p>"_qs
            << bodyPage(u"<p>Horário é © 2026 &amp; mais</p>"_qs);
        QTest::newRow("tag names in small letters, tbody inserted")
            << u"<TABLE><TR><TD>x</TD></TR></TABLE>"_qs
            << bodyPage(u"<table><tbody><tr><td>x</td></tr></tbody></table>"_qs);
        QTest::newRow("attributes quoted and escaped")
            << u"<a HREF=/p?a=1&amp;b=2 title='diz \"oi\"' data-x='<b>'>x</a>"_qs
            << bodyPage(u"<a href=\"/p?a=1&amp;b=2\" title=\"diz &quot;oi&quot;\" data-x=\"<b>\">x</a>"_qs);
        QTest::newRow("text escaped")
            << u"<p>1 &lt; 2 &gt; 0 \"q\"</p>"_qs << bodyPage(u"<p>1 &lt; 2 &gt; 0 \"q\"</p>"_qs);
        QTest::newRow("void elements have no end tag")
            << u"<p>a<br>b<img src=x><hr/></p>"_qs << bodyPage(u"<p>a<br>b<img src=\"x\"></p><hr><p></p>"_qs);
        QTest::newRow("comments kept")
            << u"<p>x<!-- nota --></p>"_qs << bodyPage(u"<p>x<!-- nota --></p>"_qs);
        QTest::newRow("raw text of script and style as is")
            << u"<script>if (a < b && c) {}</script><style>p > b {}</style>"_qs
            << u"<head><script>if (a < b && c) {}</script><style>p > b {}</style></head><body></body>\r\n"_qs;
        QTest::newRow("unknown tag by its name")
            << u"<Canal-Info id=1>x</Canal-Info>"_qs << bodyPage(u"<canal-info id=\"1\">x</canal-info>"_qs);
        QTest::newRow("svg names keep their case")
            << u"<svg viewBox='0 0 1 1'><foreignObject>x</foreignObject></svg>"_qs
            << bodyPage(u"<svg viewBox=\"0 0 1 1\"><foreignObject>x</foreignObject></svg>"_qs);
        QTest::newRow("root element itself and doctype left out")
            << u"<!DOCTYPE html><html lang=pt><head><title>T</title></head><body class=b>x</body></html>"_qs
            << u"<head><title>T</title></head><body class=\"b\">x</body>\r\n"_qs;
        QTest::newRow("empty document") << QString() << bodyPage(QString());
    }
    void serializes()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(HtmlSerializer::pageText(html), expected);
    }

    void keepsOrdinaryNesting()
    {
        const QString html = repeated(u"<div>"_qs, 300) + u"x"_qs;
        QCOMPARE(HtmlSerializer::pageText(html),
                 bodyPage(repeated(u"<div>"_qs, 300) + u"x"_qs + repeated(u"</div>"_qs, 300)));
    }

    // Old hand-written pages leave p, li, td and font open; the depth guard must not take them for deep ones.
    void keepsSloppyPages()
    {
        const QString rows = repeated(u"<tr><td><font color=red>20h30<td><font size=2>Jornal</td>"_qs, 3000);
        const QString html = u"<table>"_qs + rows + u"</table>"_qs + repeated(u"<p>texto"_qs, 2000) +
                             u"<ul>"_qs + repeated(u"<li>item"_qs, 2000) + u"</ul><p>fim"_qs;
        const QString page = HtmlSerializer::pageText(html);
        QVERIFY(page.endsWith(u"<p>fim</p></body>\r\n"_qs));
        QCOMPARE(page.count(u"<tr>"_qs), 3000);
    }

    void refusesAbsurdNesting_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("100000 nested divs") << repeated(u"<div>"_qs, 100000);
        QTest::newRow("100000 nested formatting tags") << repeated(u"<b><i>"_qs, 50000);
        QTest::newRow("end tags of elements never opened") << repeated(u"<div></span>"_qs, 100000);
        QTest::newRow("nested tables") << repeated(u"<table><tr><td>"_qs, 20000);
    }
    void refusesAbsurdNesting()
    {
        QFETCH(QString, html);
        QCOMPARE(HtmlSerializer::pageText(html), QString());
    }

    // Markup whose nesting the parser keeps while a careless estimate would close it or take it for a comment
    // or a title. Each page ends in 1 MiB of text under a formatting element, for which the parser walks its
    // whole stack of open elements per character: parsed, such a page would run through its whole budget.
    // The parser really nests it 2000 deep, and the estimate must refuse it before the parse.
    void refusesWhatTheParserNests_data()
    {
        QTest::addColumn<QByteArray>("nesting");
        const auto repeated = [](const char* piece, int times) { return QByteArray(piece).repeated(times); };
        QTest::newRow("</div> after <object>") << repeated("<div><object></div>", 1000);
        QTest::newRow("<p> after <object>") << repeated("<p><object>", 1000);
        QTest::newRow("<li> after <object>") << repeated("<li><object>", 1000);
        QTest::newRow("</div> after <marquee>") << repeated("<div><marquee></div>", 1000);
        QTest::newRow("</div> after <applet>") << repeated("<div><applet></div>", 1000);
        QTest::newRow("</div> after <math><mi>") << repeated("<div><math><mi></div>", 700);
        QTest::newRow("</div> after a table cell") << repeated("<div><table><td></div>", 500);
        QTest::newRow("</div> after a table caption") << repeated("<div><table><caption></div>", 700);
        QTest::newRow("</span> after <div>") << repeated("<span><div></span>", 1000);
        QTest::newRow("<option> after <b>") << repeated("<option><b>", 1000);
        QTest::newRow("</body> after <div>") << repeated("<div></body>", 2000);
        QTest::newRow("<div/>") << repeated("<div/>", 2000);
        QTest::newRow("after <!-->") << "<!-->" + repeated("<div>", 2000);
        QTest::newRow("after <!--->") << "<!--->" + repeated("<div>", 2000);
        QTest::newRow("after <!-- --!>") << "<!-- --!>" + repeated("<div>", 2000);
        QTest::newRow("inside svg title") << "<svg><title>" + repeated("<div>", 2000);
        QTest::newRow("after > in a quoted value") << "<p title=\"><!--\">" + repeated("<div>", 2000);
    }
    void refusesWhatTheParserNests()
    {
        QFETCH(QByteArray, nesting);
        const QByteArray page = "<html><body>" + nesting;
        QVERIFY(parsedElementDepth(page) > 2000);
        QVERIFY(estimatedNestingDepth(page, HtmlSerializer::MaxNestingDepth) >
                HtmlSerializer::MaxNestingDepth);

        const QByteArray hostile = page + "<b>" + QByteArray(1 << 20, 'x') + "-->";
        const HtmlSerializer::PageRead read = HtmlSerializer::readPage(QString::fromLatin1(hostile));
        QCOMPARE(read.outcome, HtmlSerializer::PageOutcome::TooDeep);
        QCOMPARE(read.text, QString());
    }

    // The parser adds elements the estimate does not count (a cell's tbody and tr): the tree it built is
    // measured against the cap on both sides of it.
    void refusesTreesDeeperThanTheCap_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("treeDepth");
        QTest::newRow("at the cap") << 127 << 512; // html body, then table tbody tr td per cell, then a div
        QTest::newRow("one past the cap") << 127 << 513;
    }
    void refusesTreesDeeperThanTheCap()
    {
        QFETCH(int, cells);
        QFETCH(int, treeDepth);
        const int divs = treeDepth - 2 - 4 * cells;
        const QString html =
            u"<html><body>"_qs + repeated(u"<table><td>"_qs, cells) + repeated(u"<div>"_qs, divs);
        const QByteArray utf8 = html.toUtf8();
        QVERIFY(estimatedNestingDepth(utf8, HtmlSerializer::MaxNestingDepth) <=
                HtmlSerializer::MaxNestingDepth);
        QCOMPARE(parsedElementDepth(utf8), treeDepth);
        const HtmlSerializer::PageRead read = HtmlSerializer::readPage(html);
        QCOMPARE(read.outcome, treeDepth > HtmlSerializer::MaxNestingDepth
                                   ? HtmlSerializer::PageOutcome::TooDeep
                                   : HtmlSerializer::PageOutcome::Read);
        QCOMPARE(read.text.isEmpty(), treeDepth > HtmlSerializer::MaxNestingDepth);
    }

    void refusesPagesOverTheSizeCap()
    {
        const QString paragraph =
            u"<p>"_qs + QString(HtmlSerializer::MaxPageBytes, QLatin1Char('a')) + u"</p>"_qs;
        QCOMPARE(HtmlSerializer::pageText(paragraph), QString());

        // The cap counts UTF-8 bytes: accented letters take two.
        const QString accented(HtmlSerializer::MaxPageBytes / 2 + 1, QChar(0xE1));
        QCOMPARE(HtmlSerializer::pageText(accented), QString());
        QVERIFY(!HtmlSerializer::pageText(accented.first(1000)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHtmlSerializer)
#include "test_htmlserializer.moc"
