/*
 * Drives the phoneme picker together with the program editor, whose speech form it loads and hands
 * back. A test puts a text in the editor, shows and activates the picker, clicks cells or presses
 * keys, and then looks at both windows. Activation is the step that copies the editor's text over,
 * so the tests send that event themselves and the order of text, show and activation matters. What
 * was spoken or shown in a message is read from the fixture's recording voice and scripted
 * dialogs.
 */
#include "ajudafonemas.h"
#include "appfixture.h"
#include "appwindows.h"
#include "editpgm.h"
#include "fakeclock.h"
#include "recordingvoice.h"
#include "scripteddialogs.h"
#include "services.h"
#include "testdatabase.h"
#include "ui_ajudafonemas.h"
#include "ui_editpgm.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

namespace {

// sendEvent delivers the event before it returns, so the window has already reacted when the next
// line runs, whether or not the platform gives the window real activation.
void Activate(QWidget& window)
{
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activation);
}

// The symbols row by row, as the user sees them.
const QStringList kRows[7] = {
    {u"-"_qs, u"1"_qs, u"ax"_qs, u"er"_qs, u"jh"_qs, u"oy"_qs, u"uh"_qs},
    {u"!"_qs, u"2"_qs, u"ay"_qs, u"ey"_qs, u"k"_qs, u"p"_qs, u"uw"_qs},
    {u"&"_qs, u"aa"_qs, u"b"_qs, u"f"_qs, u"l"_qs, u"r"_qs, u"v"_qs},
    {u","_qs, u"ae"_qs, u"ch"_qs, u"g"_qs, u"m"_qs, u"s"_qs, u"w"_qs},
    {u"."_qs, u"ah"_qs, u"d"_qs, u"h"_qs, u"n"_qs, u"sh"_qs, u"y"_qs},
    {u"?"_qs, u"ao"_qs, u"dh"_qs, u"ih"_qs, u"ng"_qs, u"t"_qs, u"z"_qs},
    {u"_"_qs, u"aw"_qs, u"eh"_qs, u"iy"_qs, u"ow"_qs, u"th"_qs, u"zh"_qs},
};

// Cells as (column, row).
const QPoint kH(3, 4), kEh(2, 6), kL(4, 2), kOw(4, 6), kDash(0, 0);

} // namespace

// QObject has to stay the first base class, as moc requires; the fixture supplies the windows,
// voice and dialogs used below.
class TestAjudaFonemas : public QObject, public AppFixture
{
    Q_OBJECT

    Tfrm_ajudafonemas& picker() { return *windows->frm_ajudafonemas; }
    Ui::Tfrm_ajudafonemas& ui() { return *picker().ui(); }
    Tfrm_editpgm& editor() { return *windows->frm_editpgm; }
    QLineEdit& editorText() { return *editor().ui()->modofalar; }
    QString composed() { return ui().modofalar->text(); }

    // Opens the picker on the editor's speech form, as the editor's phoneme button does.
    void openWith(const QString& editorSpeech)
    {
        editorText().setText(editorSpeech);
        // Cleared after the text is set, so that a flag found true later comes from the picker.
        editor().mudou_descricao = false;
        picker().show();
        Activate(picker());
    }
    // visualRect is in viewport coordinates, so the click has to go to the viewport and not to the
    // table itself. Cells are given as (column, row) while index takes the row first, hence y
    // before x.
    void clickCell(QPoint cell)
    {
        QTableWidget& grid = *ui().fonemagrid;
        const QRect rect = grid.visualRect(grid.model()->index(cell.y(), cell.x()));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
    }

private slots:
    // Runs before every test and every data row, so no composed text or spoken record carries
    // over.
    void init()
    {
        setUpProgram();
        QVERIFY(startProgram());
    }
    void cleanup() { tearDownProgram(); }

    // The symbols fill 7 by 7 cells of an 8 by 8 grid. The last row and column hold items with
    // empty text, since item() is dereferenced there too.
    void gridHoldsTheSymbolsColumnByColumn()
    {
        openWith(QString());
        const QTableWidget& grid = *ui().fonemagrid;
        QCOMPARE(grid.rowCount(), 8);
        QCOMPARE(grid.columnCount(), 8);
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                const QString expected = row < 7 && column < 7 ? kRows[row][column] : QString();
                QCOMPARE(grid.item(row, column)->text(), expected);
            }
        }
        // Qt prints this warning when a cell refuses editing. Announcing it makes it required: the
        // test fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
        ui().fonemagrid->edit(grid.model()->index(4, 3));
        QVERIFY(!ui().fonemagrid->findChild<QLineEdit*>());
    }

    void clicksCompose_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QList<QPoint>>("clicks");
        QTest::addColumn<QString>("expected");
        QTest::newRow("h eh l ow") << QString() << QList<QPoint>{kH, kEh, kL, kOw} << u"hehlow"_qs;
        QTest::newRow("after the editor's text") << u"jor "_qs << QList<QPoint>{kH} << u"jor h"_qs;
        // The second click changes no current cell, yet must add the symbol again; a picker
        // listening just for cell changes would give a single "h".
        QTest::newRow("the current cell again") << QString() << QList<QPoint>{kH, kH} << u"hh"_qs;
        QTest::newRow("the first cell, current from the start")
            << QString() << QList<QPoint>{kDash} << u"-"_qs;
        QTest::newRow("column and row 7 are empty")
            << u"x"_qs << QList<QPoint>{{7, 0}, {0, 7}, {7, 7}, {7, 7}} << u"x"_qs;
        // The empty cell must add nothing and must not disturb the picks around it.
        QTest::newRow("empty cell between picks") << QString() << QList<QPoint>{kL, {7, 2}, kL} << u"ll"_qs;
    }
    void clicksCompose()
    {
        QFETCH(QString, start);
        QFETCH(QList<QPoint>, clicks);
        QFETCH(QString, expected);
        openWith(start);
        for (const QPoint& cell : clicks)
            clickCell(cell);
        QCOMPARE(composed(), expected);
        QCOMPARE(editorText().text(), start); // nothing reaches the editor before OK
    }

    void keysMoveAndPick()
    {
        openWith(QString());
        // Getting the focus alone picks nothing.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(ui().fonemagrid, &focusIn);
        QCOMPARE(composed(), QString());

        // From the first cell, Down reaches row 1, column 0, which is "!", and Right reaches "2"
        // beside it: moving the current cell by key picks at once.
        QTest::keyClick(ui().fonemagrid, Qt::Key_Down);
        QTest::keyClick(ui().fonemagrid, Qt::Key_Right);
        QCOMPARE(composed(), u"!2"_qs);
    }

    void cancelLeavesTheEditorAsItWas_data()
    {
        QTest::addColumn<int>("how"); // 0: Cancel button, 1: Escape, 2: title-bar close
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("title bar") << 2;
    }
    // All three ways out must leave both the text and the changed flag that openWith reset.
    void cancelLeavesTheEditorAsItWas()
    {
        QFETCH(int, how);
        openWith(u"jor nau"_qs);
        clickCell(kH);
        if (how == 0)
            QTest::mouseClick(ui().BitBtn2, Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(ui().modofalar, Qt::Key_Escape);
        else
            picker().close();
        QVERIFY(!picker().isVisible());
        QCOMPARE(editorText().text(), u"jor nau"_qs);
        QCOMPARE(editor().mudou_descricao, false);
    }

    // OK sets the editor's changed flag even if the text is the same, as the first row shows.
    void okHandsTheTextBack_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unchanged") << false << false << u"jor nau"_qs;
        QTest::newRow("composed") << true << false << u"jor nauh"_qs;
        QTest::newRow("Enter") << true << true << u"jor nauh"_qs;
    }
    void okHandsTheTextBack()
    {
        QFETCH(bool, pick);
        QFETCH(bool, byEnter);
        QFETCH(QString, expected);
        openWith(u"jor nau"_qs);
        if (pick)
            clickCell(kH);
        if (byEnter)
            QTest::keyClick(ui().modofalar, Qt::Key_Return);
        else
            QTest::mouseClick(ui().gravar, Qt::LeftButton);
        QVERIFY(!picker().isVisible());
        QCOMPARE(editorText().text(), expected);
        QCOMPARE(editor().mudou_descricao, true);
        QVERIFY(voice.spoken.isEmpty());
    }

    // A symbol joins directly onto typed text, giving "extraow". Activating again replaces the
    // whole composition with the editor's text, but leaves the grid filled.
    void activationReloadsTheEditorsText()
    {
        openWith(u"jor nau"_qs);
        QTest::keyClicks(ui().modofalar, u" extra"_qs);
        clickCell(kOw);
        QCOMPARE(composed(), u"jor nau extraow"_qs);
        editorText().setText(u"novela"_qs);
        Activate(picker());
        QCOMPARE(composed(), u"novela"_qs);
        QCOMPARE(ui().fonemagrid->item(6, 4)->text(), u"ow"_qs);
    }

    void falarSpeaksTheTextUnchanged()
    {
        openWith(u"jor"_qs);
        // The blanks at both ends are there to show that the text is spoken untrimmed.
        ui().modofalar->setText(u"  h eh . ow "_qs);
        QTest::mouseClick(ui().falarbtn, Qt::LeftButton);
        QCOMPARE(voice.spoken, QStringList{u"  h eh . ow "_qs});
        QCOMPARE(voice.flagsSeen, QList<int>{1});
        QVERIFY(picker().isVisible());
        QCOMPARE(editorText().text(), u"jor"_qs);
    }

    void voiceFailureIsShownAndKeepsTheComposedText()
    {
        openWith(u"jor"_qs);
        clickCell(kH);
        voice.failWith = u"sem voz"_qs;
        ui().falarbtn->click();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
        QCOMPARE(dialogs.shown[0].text, u"sem voz."_qs);

        // Closing the error box brings the picker back to the front: the composed text stays.
        Activate(picker());
        QCOMPARE(composed(), u"jorh"_qs);
        // A later return from another window reloads as always.
        Activate(picker());
        QCOMPARE(composed(), u"jor"_qs);
    }
};

// Widgets need the application object that this main creates.
QTEST_MAIN(TestAjudaFonemas)
#include "test_ajudafonemas.moc"
