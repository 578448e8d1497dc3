/*
 * Checks the text, clock, weekday and error-text helpers against tables of input and expected
 * output. Qt Test pairs a slot with the one of the same name ending in _data, fills the table from
 * the latter and then runs the test once per row, so the names and types in QFETCH must match the
 * added columns. The tests share no state and need no window or event loop, which is why the main
 * at the end creates no application object.
 */
#include "errordisplay.h"
#include "errors.h"
#include "regional.h"
#include "strgeneralutils.h"
#include "weekdaynames.h"

#include <QTest>

class TestStrGeneralUtils : public QObject
{
    Q_OBJECT

private slots:
    // The rows fix the quoting rule: the set is put in front as it stands and behind in reverse
    // order, and a character of the text that belongs to the set is doubled. Empty text still gets
    // its quotes, so it remains a valid SQL literal, while an empty set changes nothing, not even
    // an apostrophe.
    void quotedWith_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("expected");
        QTest::newRow("apostrophe") << u"O'Neil"_qs << u"'"_qs << u"'O''Neil'"_qs;
        QTest::newRow("time") << u"21:05:33"_qs << u"#"_qs << u"#21:05:33#"_qs;
        QTest::newRow("empty text") << QString() << u"'"_qs << u"''"_qs;
        QTest::newRow("like pattern") << u"abc"_qs << u"'%"_qs << u"'%abc%'"_qs;
        // Read the result as '% then 50 then %% then %': the first two of the three percent signs
        // are the doubled one from the text, the last belongs to the closing set.
        QTest::newRow("percent doubled") << u"50%"_qs << u"'%"_qs << u"'%50%%%'"_qs;
        QTest::newRow("hash doubled") << u"21#05"_qs << u"#"_qs << u"#21##05#"_qs;
        QTest::newRow("both quotes doubled") << u"it's 5%"_qs << u"'%"_qs << u"'%it''s 5%%%'"_qs;
        QTest::newRow("empty set") << u"a'b"_qs << QString() << u"a'b"_qs;
    }
    void quotedWith()
    {
        QFETCH(QString, text);
        QFETCH(QString, set);
        QFETCH(QString, expected);
        QCOMPARE(QuotedWith(text, set), expected);
    }

    // Hours are read from the first two characters and minutes from the fourth and fifth, whatever
    // stands there: 21:05:33 gives 21 * 60 + 5 = 1265. The date row therefore yields 31 hours and
    // 12 minutes, with no range check. Texts shorter than five characters count as 0.
    void timeTextToMinutes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("four characters") << u"7:05"_qs << 0;
        QTest::newRow("midnight") << u"00:00"_qs << 0;
        QTest::newRow("last minute") << u"23:59:59"_qs << 1439;
        QTest::newRow("seconds never count") << u"21:05:33"_qs << 1265;
        QTest::newRow("date part read by position") << u"31/12/1899 01:00:00"_qs << 31 * 60 + 12;
    }
    void timeTextToMinutes()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(TimeTextToMinutes(text), expected);
    }

    // Taking pieces by position means that 7:05:00 fails on "7:", not on its minutes. The message
    // quotes the offending piece, blanks included, and not the whole text.
    void timeTextToMinutesRejectsPieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("one-digit hour") << u"7:05:00"_qs << u"'7:' is not a valid integer value"_qs;
        QTest::newRow("letters") << u"ab:05"_qs << u"'ab' is not a valid integer value"_qs;
        QTest::newRow("bad minutes") << u"10:x5"_qs << u"'x5' is not a valid integer value"_qs;
        QTest::newRow("blank mask") << u"  :  :  "_qs << u"'  ' is not a valid integer value"_qs;
    }
    void timeTextToMinutesRejectsPieces()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            TimeTextToMinutes(text);
            // Reached when the bad text was accepted; without it such a row would pass with
            // nothing compared.
            QFAIL("no conversion error");
        } catch (const ConversionError& e) {
            QCOMPARE(e.message(), message);
            // The general error display adds the full stop.
            QCOMPARE(ErrorDisplayText(e.message()), message + u'.');
        }
    }

    // A part that is zero is left out along with its "e", and the singular is used for exactly 1.
    // Division truncates toward zero, so -61 splits into -1 and -1, and neither of them equals 1:
    // hence the plurals.
    void minutesToHoursText_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0 << QString();
        QTest::newRow("1") << 1 << u"1 minuto"_qs;
        QTest::newRow("45") << 45 << u"45 minutos"_qs;
        QTest::newRow("60") << 60 << u"1 hora"_qs;
        QTest::newRow("61") << 61 << u"1 hora e 1 minuto"_qs;
        QTest::newRow("90") << 90 << u"1 hora e 30 minutos"_qs;
        QTest::newRow("120") << 120 << u"2 horas"_qs;
        QTest::newRow("121") << 121 << u"2 horas e 1 minuto"_qs;
        QTest::newRow("125") << 125 << u"2 horas e 5 minutos"_qs;
        QTest::newRow("1439") << 1439 << u"23 horas e 59 minutos"_qs;
        QTest::newRow("negative has no special words") << -61 << u"-1 horas e -1 minutos"_qs;
    }
    void minutesToHoursText()
    {
        QFETCH(int, minutes);
        QFETCH(QString, expected);
        QCOMPARE(MinutesToHoursText(minutes), expected);
    }

    // The result is a minus b, wrapped into one day of 1440 minutes: 30 - 1380 = -1350, plus 1440
    // gives 90. The order of the arguments matters, as the last row shows.
    void clockMinutesBetween_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("forward") << 600 << 540 << 60;
        QTest::newRow("across midnight") << 30 << 1380 << 90;
        QTest::newRow("same minute") << 540 << 540 << 0;
        QTest::newRow("one minute back is almost a day") << 0 << 1 << 1439;
    }
    void clockMinutesBetween()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, expected);
        QCOMPARE(ClockMinutesBetween(a, b), expected);
    }

    // A tag runs from a < to the next >, even across another <. In a<b<c>d>e the part <b<c> goes,
    // and the later > is ordinary text.
    void stripHtmlTags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one tag") << u"a<b>c"_qs << u"ac"_qs;
        QTest::newRow("stray > stays") << u"x > y <i>z</i>"_qs << u"x > y z"_qs;
        QTest::newRow("references stay") << u"<td>A &amp; B</td>"_qs << u"A &amp; B"_qs;
        QTest::newRow("no tags") << u"plain  text "_qs << u"plain  text "_qs;
        QTest::newRow("nested <") << u"a<b<c>d>e"_qs << u"ad>e"_qs;
        QTest::newRow("unclosed < keeps the rest") << u"a<b>c<d"_qs << u"ac<d"_qs;
        QTest::newRow("only an unclosed <") << u"<"_qs << u"<"_qs;
    }
    void stripHtmlTags()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(StripHtmlTags(text), expected);
    }

    void weekdayNames()
    {
        const QStringList expected = {u"domingo"_qs, u"segunda"_qs, u"terça"_qs, u"quarta"_qs,
                                      u"quinta"_qs,  u"sexta"_qs,   u"sábado"_qs};
        // The names are numbered from 1, the expected list from 0.
        for (int d = 1; d <= 7; ++d)
            QCOMPARE(WeekdayNames[std::size_t(d)], expected[d - 1]);
    }

    void regionalFormats()
    {
        QCOMPARE(ClockText(QTime(7, 5, 9)), u"07:05:09"_qs);
        // Day and month differ here, so swapping them would show.
        QCOMPARE(DateText(QDate(2009, 3, 4)), u"04/03/2009"_qs);
        QCOMPARE(WeekdayNumber(QDate(2026, 12, 20)), 1); // a Sunday
        QCOMPARE(WeekdayNumber(QDate(2026, 12, 19)), 7); // a Saturday
        QCOMPARE(NextWeekday(7), 1);
        QCOMPARE(NextWeekday(3), 4);
    }

    // The stop is added after a letter or digit; text ending in "." or "!" stays as it is, and an
    // empty message does not become a lone stop.
    void errorDisplayFullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << u"falhou"_qs << u"falhou."_qs;
        QTest::newRow("digit") << u"erro 5"_qs << u"erro 5."_qs;
        QTest::newRow("already a full stop") << u"Fim."_qs << u"Fim."_qs;
        QTest::newRow("ellipsis") << u"Espere..."_qs << u"Espere..."_qs;
        QTest::newRow("exclamation sorts before the stop") << u"Erro!"_qs << u"Erro!"_qs;
        QTest::newRow("empty") << QString() << QString();
    }
    void errorDisplayFullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorDisplayText(message), shown);
    }
};

QTEST_APPLESS_MAIN(TestStrGeneralUtils)
#include "test_strgeneralutils.moc"
