/*
 * Exercises the program editor from opening to the rows left in the tv table. A typical test
 * stores some airings, starts the program, opens the editor as the main window would, works its
 * fields and buttons and compares the database. Adding or removing a time just queues a statement
 * in the schedule writer shared with other windows; OK runs the queue, Cancel closes without
 * running it. Answers to questions must be scripted before the click that raises them. The clock
 * is fixed, so the date line can be compared as text.
 */
#include "ajudafonemas.h"
#include "appfixture.h"
#include "appwindows.h"
#include "editpgm.h"
#include "errordisplay.h"
#include "fakeclock.h"
#include "getfromsitenet.h"
#include "main_tv.h"
#include "maskedtimeedit.h"
#include "recordingvoice.h"
#include "schedulewriter.h"
#include "scripteddialogs.h"
#include "seletorcanal.h"
#include "services.h"
#include "testdatabase.h"
#include "ui_editpgm.h"
#include "verificar_eventos.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

// Weekdays count from 1 for Sunday, so this date is day 4, "quarta", which the date line tests
// expect to read.
const QDate kWednesday(2026, 12, 16);

// Keeps the list's own order, so comparing the result also checks the order of the entries.
QStringList itemsOf(const QListWidget& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items.append(list.item(i)->text());
    return items;
}

// Activation as the window system delivers it: the application's filters first, then the window.
void activate(QWidget& window)
{
    QEvent event(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &event);
}

// The input focus entering a field because the user tabbed or clicked into it.
void enter(QWidget& field)
{
    // The event is sent without moving the real focus. It is enough for the editor, which marks
    // the description as changed when a description field is entered this way; setting a field's
    // text from code does not go through here.
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&field, &event);
}

// Types into a time field from its start, key by key, as the user does.
void typeTime(MaskedTimeEdit& field, const QString& keys)
{
    // Clearing first means that empty keys simply leave the field empty, which some tests use to
    // take a typed time back.
    field.clear();
    field.setCursorPosition(0);
    QTest::keyClicks(&field, keys);
}

} // namespace

// The digit in hora, addpgm and lista names is the weekday, 1 being Sunday. The bin buttons do not
// follow it: SpeedButton4 serves day 2, SpeedButton8 day 3, SpeedButton12 day 4 and SpeedButton6
// day 5.
class TestEditPgm : public QObject, public AppFixture
{
    Q_OBJECT

    Tfrm_editpgm& ed() { return *windows->frm_editpgm; }
    Ui::Tfrm_editpgm& ui() { return *windows->frm_editpgm->ui(); }

    // Not part of init, because most tests first store airings that the starting program should
    // find.
    void start() { QVERIFY(startProgram()); }
    // Opens the editor the way the main window does: fields set, window shown, activated from the main
    // window.
    void openFromMain(bool novo, const QString& programa = QString(), const QString& canal = QString(),
                      const QString& duracao = QString())
    {
        ed().novo_evento = novo;
        ed().sel_programa = programa;
        ed().sel_canal = canal;
        ed().sel_duracao = duracao;
        // The editor reloads depending on which window was active before it. The main window is
        // activated again after the pending events, since a real activation delivered in between
        // could have changed that; the last call then counts as coming from the main window.
        activate(*windows->main_frm);
        ed().show();
        QCoreApplication::processEvents(); // whatever the platform itself delivers happens now
        activate(*windows->main_frm);
        activate(ed());
    }
    // Name, channel and duration together identify a program, so these three must match the values
    // given to addAiring, or the editor opens with empty lists.
    void openJornal() { openFromMain(false, u"Jornal"_qs, u"Globo"_qs, u"00:30:00"_qs); }
    // Fills the three fields that identify a program. setEditText changes the typed channel
    // without adding it to the combo's list, so an unregistered name stays unregistered.
    void describe(const QString& programa, const QString& canal, const QString& duracao)
    {
        ui().programa->setText(programa);
        ui().Canal->setEditText(canal);
        ui().duracao->setText(duracao);
    }
    QStringList queue() { return itemsOf(*ui().sqls); }
    // The sort makes the result independent of the order of storing, and coalesce turns a missing
    // speech form into an empty text. The default condition 1 lets every row through.
    QStringList tvRows(const QString& where = u"1"_qs)
    {
        return db->rows(
            u"select programa, coalesce(modofalar, ''), canal, hora, diasemana, diasemanastr, duracao "
            u"from tv where "_qs +
            where + u" order by diasemana, hora, programa"_qs);
    }
    // Builds one line as tvRows returns it, so the parts must stay in the order of that select.
    // Times are converted because the table gives them back as seconds: 00:30:00 is compared as
    // 1800.
    static QString row(const QString& programa, const QString& modofalar, const QString& canal,
                       const QString& hora, int weekday, const QString& name, const QString& duracao)
    {
        return QStringList{programa,
                           modofalar,
                           canal,
                           QString::number(secondsOf(hora)),
                           QString::number(weekday),
                           name,
                           QString::number(secondsOf(duracao))}
            .join(u'|');
    }

private slots:
    // The clock and channels are set before the program starts, because the date line and the
    // channel list are filled from them. The two channels are also what the counts of 2 below
    // refer to.
    void init()
    {
        setUpProgram();
        clock.set(kWednesday, QTime(10, 0, 0));
        db->exec(u"insert into canais (canal, numero) values ('Globo', 5), ('SBT', 12)"_qs);
    }
    void cleanup()
    {
        // An answer left over means that an expected question was never asked, which comparing the
        // database alone might not reveal.
        QVERIFY2(dialogs.scriptUsedUp(), "a scripted answer was not asked for");
        tearDownProgram();
    }

    void createdWithChannelsAndTimer()
    {
        start();
        QCOMPARE(ed().windowTitle(), u"Editar programa"_qs);
        QCOMPARE(ui().Canal->count(), 2);
        QCOMPARE(ui().Canal->itemText(0), u"Globo"_qs);
        QCOMPARE(ui().Canal->itemText(1), u"SBT"_qs);
        QCOMPARE(ed().Timer1.interval(), 1000);
        QVERIFY(!ed().Timer1.isActive()); // hidden: nothing to copy the date line into
        ed().show();
        QVERIFY(ed().Timer1.isActive());
        // Showing the window fills the line immediately; waiting for the timer would leave it
        // stale for up to a second.
        QCOMPARE(ui().label_date->text(), u"Hoje é quarta dia 16/12/2026, 10:00:00"_qs); // at once
        ed().hide();
        QVERIFY(!ed().Timer1.isActive());
        // isVisibleTo asks whether the list would show if the editor did. isVisible would be false
        // here anyway, as the editor is hidden at this point.
        QVERIFY(!ui().sqls->isVisibleTo(&ed()));
        QCOMPARE(ui().GroupBox1->title(), u"Domigo"_qs);
        QCOMPARE(ui().mudar_descricao->text(), u"&Mudar descição"_qs);
        // The tag carries the weekday a button or list works on, so it has to be right even where
        // the number in the name differs.
        QCOMPARE(ui().addpgm5->property("tag").toInt(), 5);
        QCOMPARE(ui().SpeedButton12->property("tag").toInt(), 4);
        QCOMPARE(ui().lista7->property("tag").toInt(), 7);
    }

    // The handler is called directly, since the timer itself rests while the window is hidden. The
    // editor copies the main window's line and does not read the clock, so the main window must be
    // refreshed first: 10:00:00 plus 65 seconds gives 10:01:05.
    void timerCopiesTheMainDateLineAlsoWhileHidden()
    {
        start();
        QVERIFY(!ed().isVisible());
        ed().Timer1Timer();
        QCOMPARE(ui().label_date->text(), u"Hoje é quarta dia 16/12/2026, 10:00:00"_qs);
        clock.advanceSecs(65);
        windows->main_frm->timer_atualizaTimer();
        ed().Timer1Timer();
        QCOMPARE(ui().label_date->text(), u"Hoje é quarta dia 16/12/2026, 10:01:05"_qs);
    }

    void newProgramStoresItsTimesButNotTheSpeechForm()
    {
        start();
        openFromMain(true);
        // Changing the description and deleting the program make sense for a stored program, so a
        // new one does not offer them.
        QVERIFY(!ui().mudar_descricao->isVisibleTo(&ed()));
        QVERIFY(!ui().apagar_programa->isVisibleTo(&ed()));
        enter(*ui().programa);
        describe(u"Jornal"_qs, u"Globo"_qs, u"00:30:00"_qs);
        ui().modofalar->setText(u"jor nau"_qs);
        ui().hora2->setText(u"21:30:00"_qs);
        ui().hora3->setText(u"21:30:00"_qs);
        ui().addpgm2->click();
        ui().addpgm3->click();
        // The weekday and its name come from the button pressed, and both statements share the
        // name, channel and duration typed once. The speech form is missing from the insert, which
        // is why the stored rows are expected with an empty one.
        QCOMPARE(queue(), (QStringList{
                              u"insert into tv (programa,canal,hora,diasemana,diasemanastr,duracao) values "
                              u"('Jornal','Globo',#21:30:00#,'2','segunda',#00:30:00#)"_qs,
                              u"insert into tv (programa,canal,hora,diasemana,diasemanastr,duracao) values "
                              u"('Jornal','Globo',#21:30:00#,'3','terça',#00:30:00#)"_qs,
                          }));
        QCOMPARE(itemsOf(*ui().lista2), QStringList{u"21:30:00"_qs});
        QCOMPARE(ui().hora2->text(), u"21:30:00"_qs); // the field keeps its text

        ui().gravar->click();
        // The name field was entered above, which would mark the description of an existing
        // program as changed; here it must raise no question.
        QCOMPARE(dialogs.shown.size(), 0); // a new program asks nothing
        QCOMPARE(tvRows(),
                 (QStringList{
                     row(u"Jornal"_qs, {}, u"Globo"_qs, u"21:30:00"_qs, 2, u"segunda"_qs, u"00:30:00"_qs),
                     row(u"Jornal"_qs, {}, u"Globo"_qs, u"21:30:00"_qs, 3, u"terça"_qs, u"00:30:00"_qs),
                 }));
        QVERIFY(queue().isEmpty());
        QVERIFY(!ed().isVisible());
    }

    // A time typed and not saved with its button is saved by the user's OK, whichever way OK is pressed.
    void typedTimeIsSavedByOk_data()
    {
        QTest::addColumn<QString>("press"); // the OK button, or Enter in the named field
        QTest::newRow("OK button") << u"gravar"_qs;
        QTest::newRow("Enter in the time field") << u"hora2"_qs;
        QTest::newRow("Enter in the name") << u"programa"_qs;
    }
    // No add button is pressed here, so the queue is empty until OK itself picks up the typed
    // time. The expected weekday 2 comes from the field it was typed in.
    void typedTimeIsSavedByOk()
    {
        QFETCH(QString, press);
        start();
        openFromMain(true);
        describe(u"Teste"_qs, u"SBT"_qs, u"01:00:00"_qs);
        typeTime(*ui().hora2, u"22:00:00"_qs);
        QCOMPARE(ui().hora2->text(), u"22:00:00"_qs);
        // The button is clicked; for the other rows the text is the object name of the field that
        // gets the Enter key.
        if (press == u"gravar"_qs)
            QTest::mouseClick(ui().gravar, Qt::LeftButton);
        else
            QTest::keyClick(ed().findChild<QWidget*>(press), Qt::Key_Return);
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(!ed().isVisible());
        QCOMPARE(tvRows(), QStringList{row(u"Teste"_qs, {}, u"SBT"_qs, u"22:00:00"_qs, 2, u"segunda"_qs,
                                           u"01:00:00"_qs)});
    }

    // Editing a program: a field changed after its time was saved holds a new time; a saved one left as it
    // was, or a field emptied again, owes nothing.
    void changedTimeOfAnExistingProgramIsSavedByOk()
    {
        addAiring(u"Jornal"_qs, u"Globo"_qs, 2, u"21:30:00"_qs, u"00:30:00"_qs);
        start();
        openJornal();
        ui().hora3->setText(u"22:00:00"_qs);
        ui().addpgm3->click();
        // The 22:00:00 just saved stays queued and 23:00:00 becomes a second time on the same day;
        // the new text does not replace the saved one.
        typeTime(*ui().hora3, u"23:00:00"_qs);
        ui().hora4->setText(u"06:00:00"_qs);
        ui().addpgm4->click();
        // Typed and emptied again, so day 5 must get no row and the unfinished "07" must raise no
        // refusal.
        typeTime(*ui().hora5, u"07"_qs);
        typeTime(*ui().hora5, QString());
        ui().gravar->click();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
        QVERIFY(!ed().isVisible());
        const auto jornal = [this](const QString& hora, int weekday, const QString& name) {
            return row(u"Jornal"_qs, {}, u"Globo"_qs, hora, weekday, name, u"00:30:00"_qs);
        };
        // Four rows: the stored one, two on day 3 and one on day 4. The 06:00:00 was saved and
        // left in its field, and must not be added twice. The stored row still has "x", the day
        // name addAiring gives, which shows it was not rewritten.
        QCOMPARE(
            tvRows(),
            (QStringList{jornal(u"21:30:00"_qs, 2, u"x"_qs), jornal(u"22:00:00"_qs, 3, u"terça"_qs),
                         jornal(u"23:00:00"_qs, 3, u"terça"_qs), jornal(u"06:00:00"_qs, 4, u"quarta"_qs)}));
    }

    // A typed time OK cannot save is refused as its button refuses it, and nothing is written: the window
    // stays open on that field until the user mends it or cancels.
    void unsavedTimeRefusedAtOkKeepsTheWindowOpen_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a time the day has")
            << u"hora2"_qs << u"21:30:00"_qs << u"00:30:00"_qs << u"Este horário já existe na segunda!"_qs;
        QTest::newRow("unfinished time")
            << u"hora2"_qs << u"21:3"_qs << u"00:30:00"_qs << u"Horário inválido!"_qs;
        QTest::newRow("hour 25") << u"hora6"_qs << u"25:00:00"_qs << u"00:30:00"_qs
                                 << u"Horário inválido!"_qs;
        // The time is fine here, but it cannot be stored with a duration of 99 minutes, so the
        // refusal is about the duration while the focus still goes to the time field.
        QTest::newRow("invalid duration")
            << u"hora3"_qs << u"22:00:00"_qs << u"00:99:00"_qs << u"Duração inválida!"_qs;
    }
    void unsavedTimeRefusedAtOkKeepsTheWindowOpen()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, duration);
        QFETCH(QString, refusal);
        addAiring(u"Jornal"_qs, u"Globo"_qs, 2, u"21:30:00"_qs, u"00:30:00"_qs);
        start();
        openJornal();
        ui().duracao->setText(duration);
        auto* time = ed().findChild<MaskedTimeEdit*>(field);
        QVERIFY(time);
        typeTime(*time, typed);
        ui().gravar->click();
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(dialogs.shown[0].text.startsWith(refusal), qPrintable(dialogs.shown[0].text));
        QCOMPARE(dialogs.shown[0].caption, u"Erro!"_qs);
        QVERIFY(ed().isVisible());
        // The field with the unsaved time holds the focus, so the user lands on what stopped OK,
        // even when the message is about the duration.
        QCOMPARE(ed().focusWidget(), time);
        QVERIFY(queue().isEmpty());
        QCOMPARE(db->scalar(u"select count(*) from tv"_qs), 1);

        // Pressed again, the same refusal: the time is still unsaved. Emptied, the field owes nothing.
        ui().gravar->click();
        QCOMPARE(dialogs.shown.size(), 2);
        QVERIFY(ed().isVisible());
        // In the last data row the duration is still 00:99:00 at this point, yet OK goes through:
        // with no time waiting to be saved, the duration does not stop it.
        time->clear();
        ui().gravar->click();
        QCOMPARE(dialogs.shown.size(), 2);
        QVERIFY(!ed().isVisible());
        QCOMPARE(tvRows(),
                 QStringList{row(u"Jornal"_qs, {}, u"Globo"_qs, u"21:30:00"_qs, 2, u"x"_qs, u"00:30:00"_qs)});
    }

    // The imports write their own queue: a time left typed in the editor, open or hidden, is not slipped
    // into their statements.
    void anotherWindowsOkRunsOnlyItsQueue_data()
    {
        QTest::addColumn<bool>("editorOpen");
        QTest::newRow("editor open") << true;
        QTest::newRow("editor hidden") << false;
    }
    // The import's steps are done by hand: it clears the shared writer, adds its statement, runs
    // the queue and then tells the editor. None of these may pick up the times left in the fields,
    // unlike the editor's own OK.
    void anotherWindowsOkRunsOnlyItsQueue()
    {
        QFETCH(bool, editorOpen);
        start();
        openFromMain(true);
        describe(u"Teste"_qs, u"SBT"_qs, u"01:00:00"_qs);
        typeTime(*ui().hora2, u"22:00:00"_qs);
        typeTime(*ui().hora3, u"99"_qs); // one OK would refuse: the import must not be stopped by it
        if (!editorOpen)
            ed().hide();
        windows->writer->clear();
        windows->writer->add(u"insert into tv (programa,canal,hora,diasemana,diasemanastr,duracao) values "
                             u"('Teste','SBT',#20:00:00#,'4','quarta',#01:00:00#)"_qs);
        windows->writer->run();
        // Closes the editor without looking at its typed times, so the 22:00:00 on day 2 is
        // dropped and the 99 on day 3 raises no refusal.
        ed().importWritten();
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(!ed().isVisible());
        QCOMPARE(ed().queuedCount(), 0);
        QCOMPARE(tvRows(), QStringList{row(u"Teste"_qs, {}, u"SBT"_qs, u"20:00:00"_qs, 4, u"quarta"_qs,
                                           u"01:00:00"_qs)});
    }

    // A program on a channel nobody registered would never be shown nor announced: OK asks, and either
    // registers the channel (the dialog comes with the typed name) or goes back with nothing written.
    void unregisteredChannelIsAskedAboutAtOk_data()
    {
        QTest::addColumn<bool>("registerIt");
        QTest::newRow("go back") << false;
        QTest::newRow("register it now") << true;
    }
    void unregisteredChannelIsAskedAboutAtOk()
    {
        QFETCH(bool, registerIt);
        start();
        openFromMain(true);
        describe(u"Jornal"_qs, u"Cultura"_qs, u"00:30:00"_qs);
        ui().hora2->setText(u"21:30:00"_qs);
        ui().addpgm2->click();
        // Answers the question that OK raises about the channel. The registration window that may
        // follow is a real dialog and is not covered by the script.
        dialogs.answerConfirm(registerIt);
        QString offeredName;
        if (registerIt) {
            // The dialog is modal, so the click on OK below does not return until it closes. The
            // timer has to be set beforehand; it fires inside the dialog's own event loop, where
            // the lambda can read the offered name, fill in the number and press the button.
            QTimer::singleShot(0, &ed(), [&offeredName] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                auto* name = dialog->findChild<QLabel*>(u"canal"_qs);
                auto* number = dialog->findChild<QSpinBox*>(u"numero"_qs);
                QVERIFY(name && number);
                offeredName = name->text();
                number->setValue(2);
                dialog->findChild<QPushButton*>(u"Button1"_qs)->click();
            });
        }
        ui().gravar->click();
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(dialogs.shown[0].text.contains(u"\"Cultura\" não está cadastrado"_qs),
                 qPrintable(dialogs.shown[0].text));
        if (registerIt) {
            QCOMPARE(offeredName, u"Cultura"_qs);
            QCOMPARE(db->rows(u"select numero from canais where canal = 'Cultura'"_qs), QStringList{u"2"_qs});
            QCOMPARE(tvRows().size(), 1);
            QVERIFY(!ed().isVisible());
        } else {
            QVERIFY(tvRows().isEmpty());
            // Going back keeps the queued time, so the user can correct the channel and press OK
            // again without adding it anew.
            QCOMPARE(queue().size(), 1);
            QVERIFY(ed().isVisible());
        }
        // The list gains the channel exactly when it was registered; a refusal must leave the
        // typed name out of it.
        QCOMPARE(ui().Canal->findText(u"Cultura"_qs) >= 0, registerIt);
    }

    // A channel added with "+" is in the editor's list at once, and the typed text stays.
    void channelAddedWithPlusIsListedAtOnce()
    {
        start();
        openFromMain(true);
        ui().Canal->setEditText(u"Cultura"_qs);
        // Set before the call for the same reason as in the previous test: the dialog blocks until
        // it is closed. Here it is accepted with the number it comes up with.
        QTimer::singleShot(0, &ed(), [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QPushButton*>(u"Button1"_qs)->click();
        });
        ed().btn_novocanalClick();
        // Two channels from init and the new one. Refreshing the list must not reset the edit
        // text, which the last check covers.
        QCOMPARE(ui().Canal->count(), 3);
        QVERIFY(ui().Canal->findText(u"Cultura"_qs) >= 0);
        QCOMPARE(ui().Canal->currentText(), u"Cultura"_qs);
    }

    // Even with a field entered and a time queued, Cancel on a new program closes at once and the
    // queued insert is not run.
    void newProgramCancelNeverAsks()
    {
        start();
        openFromMain(true);
        enter(*ui().programa);
        describe(u"Jornal"_qs, u"Globo"_qs, u"00:30:00"_qs);
        ui().hora4->setText(u"08:00:00"_qs);
        ui().addpgm4->click();
        ui().BitBtn2->click();
        QCOMPARE(dialogs.shown.size(), 0);
        QVERIFY(!ed().isVisible());
        QCOMPARE(db->scalar(u"select count(*) from tv"_qs), 0);
    }

    void duplicateTimeIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("same text") << u"08:05:00"_qs;
        // The mask leaves a blank for a missing digit. The time is brought to its two-digit form
        // before it is compared, so " 8:05:00" meets the 08:05:00 already in the list.
        QTest::newRow("one-digit hour") << u" 8:05:00"_qs;
    }
    void duplicateTimeIsRefused()
    {
        QFETCH(QString, typed);
        start();
        openFromMain(true);
        describe(u"Jornal"_qs, u"Globo"_qs, u"00:30:00"_qs);
        ui().hora3->setText(u"08:05:00"_qs);
        ui().addpgm3->click();
        ui().hora3->setText(typed);
        ui().addpgm3->click();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].text, u"Este horário já existe na terça!"_qs);
        QCOMPARE(dialogs.shown[0].caption, u"Erro!"_qs);
        // The refusal must come before queueing: neither the queue nor the list may grow by the
        // second attempt.
        QCOMPARE(queue().size(), 1);
        QCOMPARE(itemsOf(*ui().lista3), QStringList{u"08:05:00"_qs});
    }

    void oneDigitHourIsStoredWithItsLeadingZero()
    {
        start();
        openFromMain(true);
        // The duration also gets its leading zero, not just the time: both blanks must come out as
        // 0 in the statement.
        describe(u"Jornal"_qs, u"Globo"_qs, u" 0:45:00"_qs);
        ui().hora1->setText(u" 8:05:00"_qs);
        ui().addpgm1->click();
        QCOMPARE(itemsOf(*ui().lista1), QStringList{u"08:05:00"_qs});
        // value(0) gives an empty text when nothing was queued, so the check fails cleanly and
        // does not read past the end of the list.
        QVERIFY(queue().value(0).endsWith(u"#08:05:00#,'1','domingo',#00:45:00#)"_qs));
    }

    // Hours must lie in 0 to 23 and minutes and seconds in 0 to 59, for the time as well as the
    // duration. 24:00:00 is therefore refused, and midnight has to be typed as 00:00:00. An
    // emptied field still contains the colons of its mask, so testing for empty text would not
    // catch it.
    void invalidTimeIsRefusedAndNothingQueued_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("refusal");
        const QString badTime = u"Horário inválido!"_qs;
        const QString badDuration = u"Duração inválida!"_qs;
        QTest::newRow("cleared time") << u"  :  :  "_qs << u"00:30:00"_qs << badTime;
        QTest::newRow("unfinished time") << u"21:3 :  "_qs << u"00:30:00"_qs << badTime;
        QTest::newRow("hour 24") << u"24:00:00"_qs << u"00:30:00"_qs << badTime;
        QTest::newRow("minutes 75") << u"21:75:00"_qs << u"00:30:00"_qs << badTime;
        QTest::newRow("cleared duration") << u"21:30:00"_qs << u"  :  :  "_qs << badDuration;
        QTest::newRow("seconds 60 in duration") << u"21:30:00"_qs << u"00:30:60"_qs << badDuration;
    }
    void invalidTimeIsRefusedAndNothingQueued()
    {
        QFETCH(QString, time);
        QFETCH(QString, duration);
        QFETCH(QString, refusal);
        start();
        openFromMain(true);
        describe(u"Jornal"_qs, u"Globo"_qs, duration);
        ui().hora6->setText(time);
        ui().addpgm6->click();
        QCOMPARE(dialogs.shown.size(), 1);
        // Just the beginning is compared, so the rest of the message may change without breaking
        // the test.
        QVERIFY(dialogs.shown[0].text.startsWith(refusal));
        QCOMPARE(dialogs.shown[0].caption, u"Erro!"_qs);
        QVERIFY(queue().isEmpty());
        QCOMPARE(ui().lista6->count(), 0);
    }

    // Three rows belong to the opened program on valid days; the other two must appear in no list.
    // The row for day 9 has the right name, channel and duration, so it is the weekday alone that
    // keeps it out.
    void loadFillsTheWeekdayLists()
    {
        addAiring(u"Jornal"_qs, u"Globo"_qs, 3, u"22:00:00"_qs, u"00:30:00"_qs, u"jor nau"_qs);
        addAiring(u"Jornal"_qs, u"Globo"_qs, 3, u"08:00:00"_qs, u"00:30:00"_qs, u"jor nau"_qs);
        addAiring(u"Jornal"_qs, u"Globo"_qs, 7, u"12:00:00"_qs, u"00:30:00"_qs, u"jor nau"_qs);
        addAiring(u"Jornal"_qs, u"Globo"_qs, 9, u"13:00:00"_qs, u"00:30:00"_qs); // no such weekday
        addAiring(u"Jornal"_qs, u"SBT"_qs, 3, u"09:00:00"_qs, u"00:30:00"_qs);   // another channel
        start();
        openJornal();
        QCOMPARE(ui().programa->text(), u"Jornal"_qs);
        QCOMPARE(ui().Canal->currentText(), u"Globo"_qs);
        QCOMPARE(ui().duracao->text(), u"00:30:00"_qs);
        QCOMPARE(ui().modofalar->text(), u"jor nau"_qs);
        QVERIFY(ui().mudar_descricao->isVisibleTo(&ed()));
        QVERIFY(ui().apagar_programa->isVisibleTo(&ed()));

        // The engine gives the rows in the order they were stored, unsorted; so do the lists.
        QCOMPARE(itemsOf(*ui().lista3), (QStringList{u"22:00:00"_qs, u"08:00:00"_qs}));
        QCOMPARE(itemsOf(*ui().lista7), QStringList{u"12:00:00"_qs});
        // With these empty as well, no row was put under a wrong day, neither the one for day 9
        // nor the one from the other channel.
        for (QListWidget* other : {ui().lista1, ui().lista2, ui().lista4, ui().lista5, ui().lista6})
            QCOMPARE(other->count(), 0);
    }

    void removedTimeRunsOnlyOnOk_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("cancel") << false;
        QTest::newRow("ok") << true;
    }
    void removedTimeRunsOnlyOnOk()
    {
        QFETCH(bool, ok);
        addAiring(u"Jornal"_qs, u"Globo"_qs, 3, u"21:30:00"_qs, u"00:30:00"_qs);
        addAiring(u"Jornal"_qs, u"Globo"_qs, 3, u"07:00:00"_qs, u"00:30:00"_qs);
        start();
        openJornal();
        ui().SpeedButton8->click(); // nothing selected: nothing happens
        QVERIFY(queue().isEmpty());

        // Found by its text, because the lists are not sorted and the position depends on the
        // order of storing.
        const int row = itemsOf(*ui().lista3).indexOf(u"21:30:00"_qs);
        ui().lista3->setCurrentRow(row);
        ui().SpeedButton8->click();
        // The statement names the weekday and time besides the program's name, channel and
        // duration, so it cannot touch the other time of that day. The list entry goes at once,
        // while the row stays until OK.
        QCOMPARE(queue(),
                 QStringList{u"delete from tv where programa='Jornal' and canal ='Globo' and trim(hora) "
                             u"=#21:30:00# and diasemana=3 and trim(duracao)=#00:30:00#"_qs});
        QCOMPARE(itemsOf(*ui().lista3), QStringList{u"07:00:00"_qs});

        (ok ? ui().gravar : ui().BitBtn2)->click();
        QCOMPARE(dialogs.shown.size(), 0);
        QVERIFY(!ed().isVisible());
        QCOMPARE(db->scalar(u"select count(*) from tv"_qs), ok ? 1 : 2);
        // The other time must survive both ways, whether the delete ran or was dropped.
        QCOMPARE(db->scalar(u"select count(*) from tv where hora = %1"_qs.arg(secondsOf(u"07:00:00"_qs))), 1);
    }

    // When a current row is removed, a Qt list moves on to a neighbour. The editor has to clear
    // that, or a second click on the bin would also queue the deletion of a time the user never
    // chose.
    void binLeavesNoTimeSelected()
    {
        for (const QString& time : {u"07:00:00"_qs, u"12:00:00"_qs, u"21:30:00"_qs})
            addAiring(u"Jornal"_qs, u"Globo"_qs, 3, time, u"00:30:00"_qs);
        start();
        openJornal();
        ui().lista3->setCurrentRow(itemsOf(*ui().lista3).indexOf(u"12:00:00"_qs));
        ui().SpeedButton8->click();
        QVERIFY(ui().lista3->selectedItems().isEmpty());
        QCOMPARE(ui().lista3->currentRow(), -1);
        // A second click finds nothing chosen: the time that moved up stays.
        ui().SpeedButton8->click();
        QCOMPARE(itemsOf(*ui().lista3), (QStringList{u"07:00:00"_qs, u"21:30:00"_qs}));
        QCOMPARE(queue().size(), 1);
    }

    // One name with an apostrophe passes through the load, insert, delete, rename and deletion of
    // the whole program. An unquoted one would break the statement or match no row, so each step
    // checks its effect.
    void apostropheNameGoesThroughEveryStatement()
    {
        addAiring(u"Grey's"_qs, u"Globo"_qs, 5, u"22:00:00"_qs, u"01:00:00"_qs, u"greis"_qs);
        start();
        openFromMain(false, u"Grey's"_qs, u"Globo"_qs, u"01:00:00"_qs);
        QCOMPARE(itemsOf(*ui().lista5), QStringList{u"22:00:00"_qs});
        QCOMPARE(ui().modofalar->text(), u"greis"_qs);

        ui().hora6->setText(u"23:00:00"_qs);
        ui().addpgm6->click();
        ui().lista5->setCurrentRow(0);
        ui().SpeedButton6->click();
        // Statements are queued in the order of the clicks: the added time first, the removed one
        // second.
        QVERIFY(queue().value(0).contains(u"('Grey''s','Globo',"_qs));
        QVERIFY(queue().value(1).startsWith(u"delete from tv where programa='Grey''s' and"_qs));
        ui().gravar->click();
        // The 22:00:00 is gone and 23:00:00 is there, with an empty speech form: the loaded
        // "greis" is not carried into a newly inserted row.
        QCOMPARE(tvRows(), QStringList{row(u"Grey's"_qs, {}, u"Globo"_qs, u"23:00:00"_qs, 6, u"sexta"_qs,
                                           u"01:00:00"_qs)});

        openFromMain(false, u"Grey's"_qs, u"Globo"_qs, u"01:00:00"_qs);
        ui().programa->setText(u"Grey's Anatomy"_qs);
        ui().modofalar->setText(u"greis anatomi"_qs);
        // The button asks one question. The question whether to save at all belongs to leaving the
        // window with changes, and would need a second answer.
        dialogs.answerConfirm(true);
        ui().mudar_descricao->click();
        // The update has to find the rows by the old name it was opened with, not by the new one
        // now in the field.
        QCOMPARE(tvRows(), QStringList{row(u"Grey's Anatomy"_qs, u"greis anatomi"_qs, u"Globo"_qs,
                                           u"23:00:00"_qs, 6, u"sexta"_qs, u"01:00:00"_qs)});

        // Opened under the new name, since the old one no longer matches a row.
        openFromMain(false, u"Grey's Anatomy"_qs, u"Globo"_qs, u"01:00:00"_qs);
        QCOMPARE(itemsOf(*ui().lista6), QStringList{u"23:00:00"_qs});
        dialogs.answerConfirm(true);
        ui().apagar_programa->click();
        QCOMPARE(db->scalar(u"select count(*) from tv"_qs), 0);
    }

    void descriptionQuestionsOnLeaving_data()
    {
        QTest::addColumn<bool>("viaOk");
        QTest::addColumn<bool>("saveAnswer");
        QTest::addColumn<bool>("updateAnswer");
        QTest::addColumn<bool>("updated");
        QTest::newRow("OK, save, update all") << true << true << true << true;
        QTest::newRow("OK, do not save") << true << false << false << false;
        QTest::newRow("OK, save, but not all") << true << true << false << false;
        QTest::newRow("Cancel, save, update all") << false << true << true << true;
    }
    // Leaving with a changed description asks up to two questions, whether by OK or Cancel. Just
    // two yeses update the rows; a no to either leaves them as stored, and the window closes in
    // every case.
    void descriptionQuestionsOnLeaving()
    {
        QFETCH(bool, viaOk);
        QFETCH(bool, saveAnswer);
        QFETCH(bool, updateAnswer);
        QFETCH(bool, updated);
        addAiring(u"Jornal"_qs, u"Globo"_qs, 2, u"21:30:00"_qs, u"00:30:00"_qs);
        addAiring(u"Jornal"_qs, u"Globo"_qs, 3, u"21:30:00"_qs, u"00:30:00"_qs);
        addAiring(u"Jornal"_qs, u"Globo"_qs, 4, u"06:00:00"_qs,
                  u"00:45:00"_qs); // another duration: another program
        start();
        openJornal();
        // Loading the fields must not count as a change; entering one does, even before anything
        // is typed.
        QVERIFY(!ed().mudou_descricao);
        enter(*ui().programa);
        QVERIFY(ed().mudou_descricao);
        describe(u"Jornal Nacional"_qs, u"SBT"_qs, u"01:00:00"_qs);
        ui().modofalar->setText(u"jor nau na cio nau"_qs);

        dialogs.answerConfirm(saveAnswer);
        // The second question comes after a yes to the first. Scripting an answer for it in the
        // other case would leave one unused, and cleanup would fail.
        if (saveAnswer)
            dialogs.answerConfirm(updateAnswer);
        (viaOk ? ui().gravar : ui().BitBtn2)->click();

        QCOMPARE(dialogs.shown.value(0).text, u"Houve mudança na descrição do programa, deseja salvar?"_qs);
        QCOMPARE(dialogs.shown.value(0).caption, viaOk ? u"ATENÇÃO"_qs : u"ATENÇÂO"_qs);
        if (saveAnswer) {
            QCOMPARE(dialogs.shown.value(1).text, u"Mudar a descrição de TODOS os eventos?"_qs);
            QCOMPARE(dialogs.shown.value(1).caption, u"ATENÇÂO"_qs);
        }
        QCOMPARE(dialogs.shown.size(), saveAnswer ? 2 : 1);
        QVERIFY(!ed().isVisible());
        // All four fields are tested in one condition, so a row with some of them updated does not
        // count as renamed.
        const QString renamed =
            u"programa = 'Jornal Nacional' and canal = 'SBT' and modofalar = 'jor nau na cio nau' "
            u"and duracao = %1"_qs.arg(secondsOf(u"01:00:00"_qs));
        // Two of the three stored airings share the duration of 30 minutes and change together.
        // The third has 45 minutes, counts as another program and must keep its name, which the
        // next check confirms.
        QCOMPARE(db->scalar(u"select count(*) from tv where "_qs + renamed), updated ? 2 : 0);
        QCOMPARE(db->scalar(u"select count(*) from tv where programa = 'Jornal' and duracao = %1"_qs.arg(
                     secondsOf(u"00:45:00"_qs))),
                 1);
    }

    void descriptionUpdateKeepsTheWindowOpen()
    {
        addAiring(u"Jornal"_qs, u"Globo"_qs, 2, u"21:30:00"_qs, u"00:30:00"_qs);
        start();
        openJornal();
        enter(*ui().duracao);
        ui().duracao->setText(u"00:40:00"_qs);
        dialogs.answerConfirm(false);
        ui().mudar_descricao->click(); // Cancel: nothing runs, the flag stays
        QVERIFY(ed().mudou_descricao);
        QCOMPARE(db->scalar(u"select duracao from tv"_qs), secondsOf(u"00:30:00"_qs));

        // The same click with a yes runs the update and clears the flag, so leaving afterwards
        // would have nothing left to ask about.
        dialogs.answerConfirm(true);
        ui().mudar_descricao->click();
        QVERIFY(!ed().mudou_descricao);
        QVERIFY(ed().isVisible());
        QCOMPARE(db->scalar(u"select duracao from tv"_qs), secondsOf(u"00:40:00"_qs));
    }

    void descriptionUpdateRefusesAnInvalidDuration()
    {
        addAiring(u"Jornal"_qs, u"Globo"_qs, 2, u"21:30:00"_qs, u"00:30:00"_qs);
        start();
        openJornal();
        // Set by hand so that the last checks can show the refusal leaves it alone.
        ed().mudou_descricao = true;
        ui().duracao->setText(u"00:99:00"_qs);
        ui().mudar_descricao->click();
        // The refusal is the one message shown: the duration is checked before the question, so no
        // answer is scripted.
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(dialogs.shown[0].text.startsWith(u"Duração inválida!"_qs));
        QCOMPARE(dialogs.shown[0].caption, u"Erro!"_qs);
        QVERIFY(ed().mudou_descricao);
        QCOMPARE(db->scalar(u"select duracao from tv"_qs), secondsOf(u"00:30:00"_qs));
    }

    void deletingTheProgramAlwaysRunsTheQueue_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("jornalRowsAfter");
        // Of the 30-minute rows, two are stored, one was added with its button and one is typed: 2
        // + 1 + 1 = 4 when the program is kept.
        QTest::newRow("cancel: the added time and the typed one") << false << 4;
        QTest::newRow("ok: added times go with the rest") << true << 0;
    }
    // A no to the question does not mean going back: the window closes and the pending times are
    // written. With a yes, the queued time must not survive the deletion, so no row of 30 minutes
    // may remain.
    void deletingTheProgramAlwaysRunsTheQueue()
    {
        QFETCH(bool, answer);
        QFETCH(int, jornalRowsAfter);
        addAiring(u"Jornal"_qs, u"Globo"_qs, 2, u"21:30:00"_qs, u"00:30:00"_qs);
        addAiring(u"Jornal"_qs, u"Globo"_qs, 3, u"21:30:00"_qs, u"00:30:00"_qs);
        addAiring(u"Jornal"_qs, u"Globo"_qs, 4, u"06:00:00"_qs, u"00:45:00"_qs); // another duration
        start();
        openJornal();
        ui().hora4->setText(u"21:30:00"_qs);
        ui().addpgm4->click();
        typeTime(*ui().hora5, u"21:30:00"_qs); // not saved: a kept program keeps it, a deleted one not
        dialogs.answerConfirm(answer);
        ui().apagar_programa->click();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].text, u"Deletar o programa deletará todos os horários do mesmo!"_qs);
        QCOMPARE(dialogs.shown[0].caption, u"ATENÇÂO"_qs);
        QVERIFY(!ed().isVisible());
        QVERIFY(queue().isEmpty());
        QCOMPARE(db->scalar(u"select count(*) from tv where duracao = %1"_qs.arg(secondsOf(u"00:30:00"_qs))),
                 jornalRowsAfter);
        // The 45-minute airing has the same name and channel, but is another program and stays
        // whatever the answer.
        QCOMPARE(db->scalar(u"select count(*) from tv where duracao = %1"_qs.arg(secondsOf(u"00:45:00"_qs))),
                 1);
    }

    void failingStatementRollsBackTheWholeQueue()
    {
        addAiring(u"Jornal"_qs, u"Globo"_qs, 2, u"21:30:00"_qs, u"00:30:00"_qs);
        start();
        openJornal();
        ed().mudou_descricao = true; // the question would come after the queue: it must not be asked
        ui().lista2->setCurrentRow(0);
        ui().SpeedButton4->click();
        ui().hora4->setText(u"10:00:00"_qs);
        ui().addpgm4->click();
        // Added to the writer directly. It shows up in the editor's hidden list as well, since
        // that list mirrors the shared queue, and so it counts among the four statements below.
        windows->writer->add(u"insert into nowhere (x) values (1)"_qs); // as another window may queue
        ui().hora5->setText(u"11:00:00"_qs);
        ui().addpgm5->click();
        const QStringList queued = queue();
        QCOMPARE(queued.size(), 4);

        // The delete and the first insert precede the failing statement, so they have to be
        // undone; the last insert comes after it.
        ui().gravar->click();
        QCOMPARE(dialogs.shown.size(), 1);
        // A database failure goes through the general error display, with the application's title,
        // and not the "Erro!" caption of the editor's own refusals.
        QCOMPARE(dialogs.shown[0].caption, ApplicationTitle());
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
        QVERIFY(!dialogs.shown[0].text.isEmpty());
        QCOMPARE(tvRows(),
                 QStringList{row(u"Jornal"_qs, {}, u"Globo"_qs, u"21:30:00"_qs, 2, u"x"_qs, u"00:30:00"_qs)});
        // The queue and lists stay as the user left them although the database went back: 10:00:00
        // is still listed and the removed 21:30:00 is not. OK can thus be tried again without
        // redoing the work.
        QCOMPARE(queue(), queued);
        QVERIFY(ed().isVisible());
        QCOMPARE(itemsOf(*ui().lista4), QStringList{u"10:00:00"_qs});
        QVERIFY(ui().lista2->count() == 0);

        // With the bad statement taken out the same queue goes through.
        QStringList mended = windows->writer->statements();
        // Positions count from 0: delete, insert for day 4, the bad statement, insert for day 5.
        mended.removeAt(2);
        windows->writer->clear();
        for (const QString& statement : mended)
            windows->writer->add(statement);
        // The changed flag is still set, and now that the queue succeeds the question about the
        // description does come.
        dialogs.answerConfirm(false);
        ui().gravar->click();
        // The inserts at 10:00:00 and 11:00:00 remain, and the delete has removed day 2.
        QCOMPARE(db->scalar(u"select count(*) from tv"_qs), 2);
        QCOMPARE(db->scalar(u"select count(*) from tv where diasemana = 2"_qs), 0);
    }

    void speaksSpeechFormAndChannel_data()
    {
        QTest::addColumn<QString>("modofalar");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("speech form") << u"jor nau"_qs << u"jor nau . Globo"_qs;
        QTest::newRow("empty speech form") << QString() << u" . Globo"_qs;
    }
    // The text is the speech form, a separating " . " and the channel. An empty speech form is not
    // replaced by the program's name, so the voice then gets the separator and channel alone.
    void speaksSpeechFormAndChannel()
    {
        QFETCH(QString, modofalar);
        QFETCH(QString, spoken);
        start();
        openFromMain(true);
        describe(u"Jornal"_qs, u"Globo"_qs, u"00:30:00"_qs);
        ui().modofalar->setText(modofalar);
        ui().falarbtn->click();
        QCOMPARE(voice.spoken, QStringList{spoken});
        // The asynchronous flag lets the window go on while the voice is speaking.
        QCOMPARE(voice.flagsSeen, QList<int>{Voice::SVSFlagsAsync});
    }

    // The row count tells the two keys apart, as both close the window: 1 means the queued time
    // was written by OK, 0 that Cancel dropped it. Return and the keypad's Enter are different
    // keys in Qt, so both appear.
    void enterPressesOkAndEscapeCancel_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("Escape in a time field") << u"hora2"_qs << int(Qt::Key_Escape) << 0;
        QTest::newRow("Enter in the name") << u"programa"_qs << int(Qt::Key_Return) << 1;
        QTest::newRow("Enter in the channel") << u"Canal"_qs << int(Qt::Key_Return) << 1;
        QTest::newRow("Escape in the channel") << u"Canal"_qs << int(Qt::Key_Escape) << 0;
        QTest::newRow("keypad Enter in a list") << u"lista1"_qs << int(Qt::Key_Enter) << 1;
    }
    void enterPressesOkAndEscapeCancel()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(int, rowsAfter);
        start();
        openFromMain(true);
        describe(u"Jornal"_qs, u"Globo"_qs, u"00:30:00"_qs);
        ui().hora1->setText(u"09:00:00"_qs);
        ui().addpgm1->click();
        QWidget* target = ed().findChild<QWidget*>(field);
        QVERIFY(target);
        // An editable combo box takes its typing in an inner line edit, so the key is sent there,
        // as it would be with the user's cursor in the field.
        if (auto* combo = qobject_cast<QComboBox*>(target))
            target = combo->lineEdit();
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(!ed().isVisible());
        QCOMPARE(db->scalar(u"select count(*) from tv"_qs), rowsAfter);
        QCOMPARE(ui().Canal->count(), 2); // Enter in the channel adds nothing to its list
    }

    // Coming back from the picker, the registration or the import must not drop what the user did; the
    // program's other windows open the editor anew.
    void activationReloadsOnlyFromTheOtherWindows_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("phoneme picker") << u"ajudafonemas"_qs << false;
        QTest::newRow("channel registration") << u"seletordecanal"_qs << false;
        QTest::newRow("import") << u"getfromsitenet"_qs << false;
        QTest::newRow("a message box") << u"messagebox"_qs << false;
        QTest::newRow("main window") << u"main"_qs << true;
        QTest::newRow("event browser") << u"verificareventos"_qs << true;
    }
    void activationReloadsOnlyFromTheOtherWindows()
    {
        QFETCH(QString, from);
        QFETCH(bool, reloads);
        addAiring(u"Jornal"_qs, u"Globo"_qs, 2, u"21:30:00"_qs, u"00:30:00"_qs, u"jor nau"_qs);
        start();
        openJornal();
        // The queued time, the changed speech form and the flag are three pieces of work that a
        // reload would wipe out; the checks at the end look at each.
        ui().hora3->setText(u"22:00:00"_qs);
        ui().addpgm3->click();
        ui().modofalar->setText(u"jor nal"_qs);
        ed().mudou_descricao = true;

        // A window the program does not know stands in for a message box, to show that an
        // unfamiliar origin keeps the user's work.
        QWidget messageBox(nullptr, Qt::Dialog);
        QWidget* other =
            from == u"ajudafonemas"_qs       ? static_cast<QWidget*>(windows->frm_ajudafonemas.get())
            : from == u"seletordecanal"_qs   ? static_cast<QWidget*>(windows->frm_seletordecanal.get())
            : from == u"getfromsitenet"_qs   ? static_cast<QWidget*>(windows->frm_getfromsitenet.get())
            : from == u"main"_qs             ? static_cast<QWidget*>(windows->main_frm.get())
            : from == u"verificareventos"_qs ? static_cast<QWidget*>(windows->frm_verificareventos.get())
                                             : &messageBox;
        activate(*other);
        activate(ed());

        // A reload brings back the stored "jor nau", clears the flag and empties the queue, and
        // day 3 loses the time that was just queued. Otherwise all four stay as they were left.
        QCOMPARE(ui().modofalar->text(), reloads ? u"jor nau"_qs : u"jor nal"_qs);
        QCOMPARE(ed().mudou_descricao, !reloads);
        QCOMPARE(queue().size(), reloads ? 0 : 1);
        QCOMPARE(ui().lista3->count(), reloads ? 0 : 1);
    }

    void composedSpeechFormIsSavedAfterThePicker()
    {
        addAiring(u"Jornal"_qs, u"Globo"_qs, 2, u"21:30:00"_qs, u"00:30:00"_qs);
        start();
        openJornal();
        // Opens the picker from the editor, after which its OK is imitated step by step. The flag
        // has to be set and the text handed over without the editor's reactivation loading the
        // stored speech form over it.
        ui().SpeedButton2->click();
        QWidget& picker = *windows->frm_ajudafonemas;
        QVERIFY(picker.isVisible());
        activate(picker);
        // What the picker's OK does: flag, hide itself, hand the text over.
        ed().mudou_descricao = true;
        picker.hide();
        ui().modofalar->setText(u"jhaor nau"_qs);
        activate(ed());
        QCOMPARE(ui().modofalar->text(), u"jhaor nau"_qs);

        // One yes for saving and one for updating all airings. The speech form reaches the table
        // by that update, as no time was queued.
        dialogs.answerConfirm(true);
        dialogs.answerConfirm(true);
        ui().gravar->click();
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(db->rows(u"select modofalar from tv"_qs), QStringList{u"jhaor nau"_qs});
    }

    void showingTheEditorAgainReloadsIt()
    {
        addAiring(u"Jornal"_qs, u"Globo"_qs, 2, u"21:30:00"_qs, u"00:30:00"_qs);
        start();
        openJornal();
        ui().hora3->setText(u"22:00:00"_qs);
        ui().addpgm3->click();
        ed().hide();
        // Changed while the window is hidden, as a caller would do before opening it for another
        // program.
        ed().sel_programa = u"Outro"_qs;
        ed().show();
        activate(*windows->frm_ajudafonemas); // even where the platform says it came from a helper
        activate(ed());
        // Being shown anew outweighs the window it came from: although the picker was active last,
        // the editor loads the new selection. No airing is stored for that name, so the lists are
        // empty and the time queued earlier is gone.
        QCOMPARE(ui().programa->text(), u"Outro"_qs);
        QVERIFY(queue().isEmpty());
        QCOMPARE(ui().lista2->count(), 0);
    }
};

QTEST_MAIN(TestEditPgm)
#include "test_editpgm.moc"
