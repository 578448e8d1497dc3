/*
 * Drives the channel dialog through its widgets and checks what ends up in the canais table, which
 * message boxes were recorded and how the dialog closed. A test puts a name in the editor's
 * channel field, opens and activates the dialog, optionally types a number, and then confirms or
 * cancels. Name and number travel separately: the name comes from the editor on activation, while
 * the number lives in the dialog and can carry over from one opening to the next. Several tests
 * therefore open the same dialog twice, and the order of those openings matters.
 */
#include "appfixture.h"
#include "appwindows.h"
#include "editpgm.h"
#include "fakeclock.h"
#include "recordingvoice.h"
#include "scripteddialogs.h"
#include "seletorcanal.h"
#include "services.h"
#include "testdatabase.h"
#include "ui_editpgm.h"
#include "ui_seletorcanal.h"

#include <QTest>
#include <QTimer>

namespace {

// Delivers the activation event synchronously, so the dialog has handled it when this returns and
// the tests need not wait for the window system to grant focus.
void Activate(QWidget& window)
{
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activation);
}

} // namespace

// QObject has to stay the first base because moc requires it. QtTest runs the private slots as
// tests and feeds each one from the slot of the same name ending in _data, if there is one.
class TestSeletorCanal : public QObject, public AppFixture
{
    Q_OBJECT

    Tfrm_seletordecanal& dialog() { return *windows->frm_seletordecanal; }
    Ui::Tfrm_seletordecanal& ui() { return *dialog().ui(); }
    void setEditorChannel(const QString& name) { windows->frm_editpgm->ui()->Canal->setEditText(name); }
    // Fields come back joined by "|". The dialog's insert names only canal and numero, so idcanal
    // is empty and a row reads "Globo|5|". Ordering by rowid keeps the expected lists in a fixed
    // order.
    QStringList channels()
    {
        return db->rows(QStringLiteral("select canal, numero, idcanal from canais order by rowid"));
    }

    // Opens the dialog for the editor's channel, as the editor does, and types a number into it.
    void openFor(const QString& name, const QString& typed = QString())
    {
        // The name must be set before the activation below, since that is when the dialog copies
        // it into its caption.
        setEditorChannel(name);
        dialog().show();
        Activate(dialog());
        // Without a typed argument the number field keeps what the dialog itself offers, which
        // some tests then read.
        if (!typed.isNull()) {
            // Selecting first makes the keys replace the offered number; otherwise typing 7 over
            // an offered 5 would leave both digits.
            ui().numero->selectAll();
            QTest::keyClicks(ui().numero, typed);
        }
    }

private slots:
    // Runs before every data row as well as every plain test, so channels and offered numbers do
    // not leak between rows.
    void init()
    {
        setUpProgram();
        QVERIFY(startProgram());
    }
    void cleanup() { tearDownProgram(); }

    void registersTheNameAsShownAndTheTypedNumber_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("stored");
        // The quote is doubled only in the SQL text; the stored name has a single one.
        QTest::newRow("apostrophe") << u"Grey's"_qs << u"42"_qs
                                    << u"insert into canais (canal,numero) values ('Grey''s',42)"_qs
                                    << u"Grey's|42|"_qs;
        QTest::newRow("negative number")
            << u"Canal -1"_qs << u"-7"_qs << u"insert into canais (canal,numero) values ('Canal -1',-7)"_qs
            << u"Canal -1|-7|"_qs;
        // The sign is accepted as typed but does not reach the statement: "+12" is written as 12.
        QTest::newRow("plus sign") << u"SBT"_qs << u"+12"_qs
                                   << u"insert into canais (canal,numero) values ('SBT',12)"_qs
                                   << u"SBT|12|"_qs;
        QTest::newRow("number 0") << u"Zero"_qs << u"0"_qs
                                  << u"insert into canais (canal,numero) values ('Zero',0)"_qs
                                  << u"Zero|0|"_qs;
        QTest::newRow("beyond three digits")
            << u"Alto"_qs << u"2147483647"_qs
            << u"insert into canais (canal,numero) values ('Alto',2147483647)"_qs << u"Alto|2147483647|"_qs;
    }
    void registersTheNameAsShownAndTheTypedNumber()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, statement);
        QFETCH(QString, stored);
        openFor(name, typed);
        QCOMPARE(ui().canal->text(), name);
        QTest::mouseClick(ui().Button1, Qt::LeftButton);
        QCOMPARE(dialog().qry_canal.SQL.Text(), statement);
        QCOMPARE(channels(), QStringList{stored});
        QVERIFY(!dialog().isVisible());
        QCOMPARE(dialog().result(), int(QDialog::Accepted));
        QVERIFY(dialogs.shown.isEmpty());
    }

    // A number typed and not registered is offered again; one that went with a registered channel is that
    // channel's, and the next channel starts from 0.
    void theLastNumberIsOfferedUntilRegistered_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("offered");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("cancelled") << u"cancel"_qs << 5 << QStringList{u"Record|5|"_qs};
        QTest::newRow("refused by the database, then cancelled")
            << u"refused"_qs << 5 << QStringList{u"Record|5|"_qs};
        QTest::newRow("registered") << u"register"_qs << 0 << QStringList{u"Globo|5|"_qs, u"Record|0|"_qs};
    }
    void theLastNumberIsOfferedUntilRegistered()
    {
        QFETCH(QString, ending);
        QFETCH(int, offered);
        QFETCH(QStringList, stored);
        // The trigger aborts any insert into canais, so it has to exist before the confirming
        // click.
        if (ending == u"refused"_qs)
            db->exec(
                u"create trigger recusa before insert on canais begin select raise(abort, 'não'); end"_qs);
        openFor(u"Globo"_qs, u"5"_qs);
        if (ending == u"cancel"_qs) {
            ui().Button2->click();
        } else {
            ui().Button1->click();
            // A refused insert leaves the dialog open, so it still has to be cancelled. The
            // trigger is dropped so that the Record insert below can succeed.
            if (ending == u"refused"_qs) {
                QCOMPARE(dialogs.shown.size(), 1);
                ui().Button2->click();
                db->exec(u"drop trigger recusa"_qs);
            }
        }
        QVERIFY(!dialog().isVisible());

        // No number is typed here, so the field shows what the first round left: 5 if Globo was
        // not stored, 0 if it was.
        openFor(u"Record"_qs);
        QCOMPARE(ui().numero->value(), offered);
        ui().Button1->click();
        QCOMPARE(channels(), stored);
    }

    // The name is the editor's channel field: with nothing there, nothing is registered and the user is told
    // to type it; the number waits for the next try.
    void blankNameIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << u"   "_qs;
        QTest::newRow("tab") << u"\t"_qs;
    }
    void blankNameIsRefused()
    {
        QFETCH(QString, name);
        openFor(name, u"7"_qs);
        // Unlike a refusal by the database, a blank name closes the dialog, with Rejected as its
        // result.
        QTest::keyClick(ui().numero, Qt::Key_Return);
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(dialogs.shown[0].text.startsWith(u"O canal não tem nome."_qs),
                 qPrintable(dialogs.shown[0].text));
        QCOMPARE(dialogs.shown[0].caption, u"Erro!"_qs);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
        QVERIFY(channels().isEmpty());
        QVERIFY(!dialog().isVisible());
        QCOMPARE(dialog().result(), int(QDialog::Rejected));

        openFor(u"Cultura"_qs);
        QCOMPARE(ui().numero->value(), 7);
        ui().Button1->click();
        QCOMPARE(channels(), QStringList{u"Cultura|7|"_qs});
    }

    void captionFollowsTheEditorOnEveryActivation()
    {
        openFor(u"Globo"_qs);
        QCOMPARE(ui().canal->text(), u"Globo"_qs);
        // Still open, only hidden behind the editor, while its channel field changes.
        setEditorChannel(u"<b>SBT</b>"_qs);
        // Changing the editor alone does not touch the caption; only the next activation does.
        QCOMPARE(ui().canal->text(), u"Globo"_qs);
        Activate(dialog());
        QCOMPARE(ui().canal->text(), u"<b>SBT</b>"_qs);
        // Plain text keeps a name containing markup displayed literally, as it would be stored.
        QCOMPARE(ui().canal->textFormat(), Qt::PlainText);
    }

    void modalOpeningShowsTheEditorsChannelAtOnce()
    {
        setEditorChannel(u"Cultura"_qs);
        QString shownWhileOpen;
        // exec() blocks, so the check is queued first and runs inside the dialog's own event loop.
        // It must also close the dialog, or exec() would never return.
        QTimer::singleShot(0, &dialog(), [&] {
            shownWhileOpen = ui().canal->text();
            ui().Button2->click();
        });
        QCOMPARE(dialog().exec(), int(QDialog::Rejected));
        QCOMPARE(shownWhileOpen, u"Cultura"_qs);
        QVERIFY(channels().isEmpty());
    }

    void keysAndCancel_data()
    {
        QTest::addColumn<int>("key"); // 0: the "Cancelar" button
        QTest::addColumn<bool>("writes");
        QTest::newRow("Cancelar") << 0 << false;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
    }
    void keysAndCancel()
    {
        QFETCH(int, key);
        QFETCH(bool, writes);
        openFor(u"Globo"_qs, u"5"_qs);
        if (key == 0)
            QTest::mouseClick(ui().Button2, Qt::LeftButton);
        else
            QTest::keyClick(ui().numero, Qt::Key(key));
        QVERIFY(!dialog().isVisible());
        QCOMPARE(channels(), writes ? QStringList{u"Globo|5|"_qs} : QStringList());
    }

    void refusedRowKeepsTheDialogOpenWithTheError()
    {
        db->exec(
            u"create trigger recusa before insert on canais begin select raise(abort, 'canal recusado'); end"_qs);
        openFor(u"Globo"_qs, u"5"_qs);
        ui().Button1->click();
        QVERIFY(dialog().isVisible());
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
        QCOMPARE(dialogs.shown[0].caption, u"Zelinto"_qs);
        // Only the trigger's own message is looked for, leaving room for other text around it.
        QVERIFY2(dialogs.shown[0].text.contains(u"canal recusado"_qs), qPrintable(dialogs.shown[0].text));
        QVERIFY(channels().isEmpty());

        // Once the database takes the row, the same dialog registers it.
        db->exec(u"drop trigger recusa"_qs);
        // Nothing is retyped: the name and the 5 from the refused attempt are still in the open
        // dialog.
        ui().Button1->click();
        QVERIFY(!dialog().isVisible());
        QCOMPARE(channels(), QStringList{u"Globo|5|"_qs});
    }
};

QTEST_MAIN(TestSeletorCanal)
#include "test_seletorcanal.moc"
