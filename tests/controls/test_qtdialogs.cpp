/*
 * Answers modal boxes from inside their own event loops. A dialog call does not return until its
 * box is closed, so each test queues a zero timer before making the call; the timer finds the
 * active modal widget, notes what it looks like and presses a key or button. The call then
 * returns, and the test compares both its result and the notes. Queued after the call, the answer
 * would never come.
 */
#include "qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// What a box looked like when it came up.
struct Seen
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QWidget* parent = nullptr;
    // Stays false when no box of the expected type came up; the other fields then hold only their
    // defaults.
    bool found = false;
};

// Once the modal box is up, records it and lets `act` answer it. A zero timer fires inside the box's own
// event loop, so nothing waits on the clock.
template <typename Box, typename Act> void WhenShown(Seen& seen, Act act)
{
    // `seen` is held by reference and must outlive the timer, which it does because the dialog
    // call that follows blocks in the same scope. `act` is copied, since WhenShown returns before
    // the timer fires.
    QTimer::singleShot(0, qApp, [&seen, act] {
        QWidget* modal = QApplication::activeModalWidget();
        // The cast gives null both when no modal widget is up and when it is of another type.
        auto* box = qobject_cast<Box*>(modal);
        if (!box) {
            if (modal)
                modal->close(); // never leave the test stuck in a box it did not expect
            return;
        }
        seen.found = true;
        seen.caption = box->windowTitle();
        seen.parent = box->parentWidget();
        // QInputDialog lacks these accessors, so the branch must be dropped at compile time; for
        // it, text, icon and format keep their defaults.
        if constexpr (std::is_same_v<Box, QMessageBox>) {
            seen.text = box->text();
            seen.icon = box->icon();
            seen.format = box->textFormat();
        }
        // Comes last because answering closes the box, and its properties have to be read before
        // that.
        act(box);
    });
}

} // namespace

class TestQtDialogs : public QObject
{
    Q_OBJECT

private slots:
    void confirmAnswersByKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Enter is OK") << int(Qt::Key_Return) << true;
        QTest::newRow("Escape is Cancel") << int(Qt::Key_Escape) << false;
    }
    void confirmAnswersByKey()
    {
        QFETCH(int, key);
        QFETCH(bool, answer);
        QtDialogs dialogs;
        Seen seen;
        WhenShown<QMessageBox>(seen, [key](QMessageBox* box) { QTest::keyClick(box, Qt::Key(key)); });
        QCOMPARE(dialogs.confirm(u"Apagar o programa?"_qs, u"ATENÇÃO"_qs, Dialogs::Icon::Question), answer);
        QVERIFY(seen.found);
        QCOMPARE(seen.caption, u"ATENÇÃO"_qs);
        QCOMPARE(seen.icon, QMessageBox::Question);
    }

    void confirmCancelButtonRefuses()
    {
        QtDialogs dialogs;
        Seen seen;
        WhenShown<QMessageBox>(seen, [](QMessageBox* box) {
            QVERIFY(box->button(QMessageBox::Cancel));
            box->button(QMessageBox::Cancel)->click();
        });
        QVERIFY(!dialogs.confirm(u"Continuar?"_qs, u"Atenção"_qs, Dialogs::Icon::Warning));
        QVERIFY(seen.found);
    }

    void messageShowsPlainTextWithItsCaptionAndIcon_data()
    {
        // The enums travel as int, so they need no registration as test data types.
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("boxIcon");
        QTest::newRow("error") << int(Dialogs::Icon::Error) << int(QMessageBox::Critical);
        QTest::newRow("information") << int(Dialogs::Icon::Information) << int(QMessageBox::Information);
        QTest::newRow("warning") << int(Dialogs::Icon::Warning) << int(QMessageBox::Warning);
        QTest::newRow("none") << int(Dialogs::Icon::None) << int(QMessageBox::NoIcon);
    }
    void messageShowsPlainTextWithItsCaptionAndIcon()
    {
        QFETCH(int, icon);
        QFETCH(int, boxIcon);
        QtDialogs dialogs;
        Seen seen;
        bool onlyOk = false;
        WhenShown<QMessageBox>(seen, [&onlyOk](QMessageBox* box) {
            onlyOk = box->buttons().size() == 1 && box->button(QMessageBox::Ok);
            QTest::keyClick(box, Qt::Key_Escape); // a notice closes with Escape too
        });
        // With automatic format detection the tags could be taken as markup and vanish from the
        // notice; the text has to appear as written.
        const QString text = u"Programa <b>Jornal</b> & cia"_qs;
        dialogs.message(text, u"Erro!"_qs, Dialogs::Icon(icon));
        QVERIFY(seen.found);
        QVERIFY(onlyOk);
        QCOMPARE(seen.caption, u"Erro!"_qs);
        QCOMPARE(seen.text, text);
        QCOMPARE(int(seen.icon), boxIcon);
        QCOMPARE(seen.format, Qt::PlainText);
    }

    // A failure that repeats while its box is open (a timer inside the box's loop) does not stack a second
    // box; a different notice still comes up over it.
    void repeatedNoticeWhileOpenShowsOneBox()
    {
        QtDialogs dialogs;
        const QString locked = u"O banco de dados está em uso por outro programa"_qs;
        // Tells a timer that never ran (-1) from one that found no box (0).
        int boxesWhileRepeated = -1;
        QString nestedText;
        // Fires within the loop of the outer message() call further down, while that box is still
        // open.
        QTimer::singleShot(0, qApp, [&] {
            dialogs.message(locked, u"Zelinto"_qs, Dialogs::Icon::Error); // returns at once
            boxesWhileRepeated = 0;
            for (QWidget* widget : QApplication::topLevelWidgets())
                boxesWhileRepeated += qobject_cast<QMessageBox*>(widget) && widget->isVisible() ? 1 : 0;
            Seen nested;
            WhenShown<QMessageBox>(nested, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
            // Blocks until the nested box is answered, so `nested` is filled in when its text is
            // read.
            dialogs.message(u"Outro aviso"_qs, u"Zelinto"_qs, Dialogs::Icon::Information);
            nestedText = nested.text;
            // With the inner box gone, the outer one is the active modal widget again; this key
            // closes it and lets the outer call return.
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
        });
        dialogs.message(locked, u"Zelinto"_qs, Dialogs::Icon::Error);
        QCOMPARE(boxesWhileRepeated, 1);
        QCOMPARE(nestedText, u"Outro aviso"_qs);

        // Once closed, the same text is shown again.
        Seen again;
        WhenShown<QMessageBox>(again, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        dialogs.message(locked, u"Zelinto"_qs, Dialogs::Icon::Error);
        QVERIFY(again.found);
    }

    void boxesBelongToTheActiveWindow()
    {
        QWidget window;
        window.show();
        window.activateWindow();
        // Activation arrives as an event, so it has to be processed before the active window is
        // asked for.
        QCoreApplication::processEvents();
        if (QApplication::activeWindow() != &window)
            QSKIP("this platform does not activate windows");
        QtDialogs dialogs;
        Seen seen;
        WhenShown<QMessageBox>(seen, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        dialogs.message(u"Aviso"_qs, u"Atenção"_qs, Dialogs::Icon::Information);
        QVERIFY(seen.found);
        QCOMPARE(seen.parent, &window);
    }

    void inputBoxReturnsTypedValue()
    {
        QtDialogs dialogs;
        Seen seen;
        QString initialShown;
        WhenShown<QInputDialog>(seen, [&initialShown](QInputDialog* box) {
            // Has to be read before the next line overwrites the suggested value.
            initialShown = box->textValue();
            box->setTextValue(u"Jornal Nacional"_qs);
            QTest::keyClick(box, Qt::Key_Return);
        });
        const auto value = dialogs.inputBox(u"Nome"_qs, u"Qual o nome?"_qs, u"Jornal"_qs);
        QVERIFY(seen.found);
        QCOMPARE(seen.caption, u"Nome"_qs);
        QCOMPARE(initialShown, u"Jornal"_qs);
        QCOMPARE(value, std::optional<QString>(u"Jornal Nacional"_qs));
    }

    void inputBoxCancelledGivesNothing()
    {
        QtDialogs dialogs;
        Seen seen;
        WhenShown<QInputDialog>(seen, [](QInputDialog* box) { QTest::keyClick(box, Qt::Key_Escape); });
        // Cancelling gives no value rather than the suggested "Jornal", so a caller can tell it
        // from an accepted text.
        QVERIFY(!dialogs.inputBox(u"Nome"_qs, u"Qual o nome?"_qs, u"Jornal"_qs).has_value());
        QVERIFY(seen.found);
    }
};

QTEST_MAIN(TestQtDialogs)
#include "test_qtdialogs.moc"
