/*
 * Checks a time field whose text always keeps eight positions, with blanks where no digit stands,
 * and which yields a valid time only once the text is complete and in range. One data-driven test
 * sends key strokes to a field, another hands raw strings to the static check, and the rest set or
 * clear the text directly. Each run builds what it needs, so the tests share no state.
 */
#include "maskedtimeedit.h"

#include <QTest>

class TestMaskedTimeEdit : public QObject
{
    Q_OBJECT

private slots:
    void clearedFieldReadsBlanksAndShowsUnderscores()
    {
        MaskedTimeEdit field;
        QCOMPARE(field.text(), u"  :  :  "_qs);
        // An open position is a space in text() and an underscore only on display, so code that
        // reads the field must look for spaces.
        QCOMPARE(field.displayText(), u"__:__:__"_qs);
        field.setText(u"21:30:00"_qs);
        field.clear();
        QCOMPARE(field.text(), u"  :  :  "_qs);
        QCOMPARE(field.validTime(), std::nullopt);
    }

    void typingFillsThePositions_data()
    {
        QTest::addColumn<bool>("skipFirst");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("valid");
        QTest::newRow("full time") << false << u"213000"_qs << u"21:30:00"_qs << u"21:30:00"_qs;
        // The Right key leaves position 0 blank, the five digits fill the rest, and the valid time
        // puts a zero where the text has the blank.
        QTest::newRow("one-digit hour") << true << u"80500"_qs << u" 8:05:00"_qs << u"08:05:00"_qs;
        QTest::newRow("unfinished") << false << u"213"_qs << u"21:3 :  "_qs << QString();
        QTest::newRow("letters refused") << false << u"ab12"_qs << u"12:  :  "_qs << QString();
    }
    void typingFillsThePositions()
    {
        QFETCH(bool, skipFirst);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(QString, valid);
        MaskedTimeEdit field;
        field.setFocus();
        // Typing fills from the cursor on, so it has to start at position 0.
        field.home(false);
        if (skipFirst)
            QTest::keyClick(&field, Qt::Key_Right);
        QTest::keyClicks(&field, keys);
        QCOMPARE(field.text(), text);
        // An empty "valid" column stands for no time at all.
        QCOMPARE(field.validTime().value_or(QString()), valid);
    }

    void setTextKeepsBlankPositions()
    {
        MaskedTimeEdit field;
        field.setText(u" 8:05:00"_qs);
        QCOMPARE(field.text(), u" 8:05:00"_qs);
        QCOMPARE(field.displayText(), u"_8:05:00"_qs);
        field.setText(u"  :  :  "_qs);
        QCOMPARE(field.text(), u"  :  :  "_qs);
    }

    void validTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("valid"); // empty: refused
        QTest::newRow("midnight") << u"00:00:00"_qs << u"00:00:00"_qs;
        QTest::newRow("last second") << u"23:59:59"_qs << u"23:59:59"_qs;
        QTest::newRow("leading blank hour") << u" 9:15:30"_qs << u"09:15:30"_qs;
        QTest::newRow("hour 24") << u"24:00:00"_qs << QString();
        QTest::newRow("minutes 60") << u"12:60:00"_qs << QString();
        QTest::newRow("seconds 60") << u"12:00:60"_qs << QString();
        // Only the first hour digit may be blank: " 9:15:30" passes, while a blank in the second
        // position is refused.
        QTest::newRow("required hour digit blank") << u"8 :05:00"_qs << QString();
        QTest::newRow("blank minute digit") << u"12:5 :00"_qs << QString();
        QTest::newRow("cleared") << u"  :  :  "_qs << QString();
        // Seven characters: a missing hour digit must still hold its place with a space.
        QTest::newRow("too short") << u"8:05:00"_qs << QString();
        QTest::newRow("wrong separator") << u"12.05.00"_qs << QString();
    }
    void validTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, valid);
        const std::optional<QString> result = MaskedTimeEdit::ValidTime(text);
        QCOMPARE(result.has_value(), !valid.isEmpty());
        if (result)
            QCOMPARE(*result, valid);
    }
};

QTEST_MAIN(TestMaskedTimeEdit)
#include "test_maskedtimeedit.moc"
