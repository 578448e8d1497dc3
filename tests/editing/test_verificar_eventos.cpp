/*
 * Tests the window that lists the stored programs and filters them by name, channel and weekday.
 * Before every test row, init() fills the database and then starts the program, so the window
 * opens on known events; cleanup() takes it all down again. A test sets the filter fields, runs
 * the filter by button, key or window activation, and compares the names in the grid with the
 * expected ones in order. The double click and insert tests follow the path on into the editor
 * through its novo_evento and sel_ fields. The expected lists depend on the rows stored in init(),
 * so a change there has to be carried through them.
 */
#include "appfixture.h"
#include "appwindows.h"
#include "editpgm.h"
#include "fakeclock.h"
#include "recordingvoice.h"
#include "scripteddialogs.h"
#include "services.h"
#include "testdatabase.h"
#include "ui_verificar_eventos.h"
#include "verificar_eventos.h"
#include "weekdaynames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Stands in for the user coming back to the window. sendEvent delivers at once, so whatever the
// window does on activation is finished when this returns, even if the window was never shown.
void Activate(QWidget& window)
{
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activation);
}

// Makes an SQL text literal by doubling the quotes inside: Grey's becomes 'Grey''s'. The text is
// taken by value because replace() changes it in place.
QString Literal(QString text)
{
    return QLatin1Char('\'') + text.replace(u'\'', QStringLiteral("''")) + QLatin1Char('\'');
}

// Every registered event in weekday, start time and name order.
const QStringList kAllListed = {u"Novela"_qs,      u"Telejornal"_qs,     u"Jornal Nacional"_qs,
                                u"Apito Final"_qs, u"Grey's Anatomy"_qs, u"Greys Show"_qs,
                                u"Madrugada"_qs};

} // namespace

class TestVerificarEventos : public QObject, public AppFixture
{
    Q_OBJECT

    Tfrm_verificareventos& browser() { return *windows->frm_verificareventos; }
    Ui::Tfrm_verificareventos& ui() { return *browser().ui(); }
    Tfrm_editpgm& editor() { return *windows->frm_editpgm; }

    // A row as the editor writes it: no speech form, and the weekday's name, which the browser lists.
    void addEvent(const QString& programa, const QString& canal, int weekday, const QString& start,
                  const QString& duration)
    {
        // Each later arg() fills the lowest placeholder still left, so the calls must stay in
        // column order: time, weekday, weekday name, duration. A name or channel holding a percent
        // sign and a digit would be taken for a placeholder. The weekday counts from 1 for Sunday
        // and also picks the name.
        db->exec(QStringLiteral("insert into tv (programa, canal, hora, diasemana, diasemanastr, duracao) "
                                "values (%1, %2, %3, %4, %5, %6)")
                     .arg(Literal(programa), Literal(canal))
                     .arg(secondsOf(start))
                     .arg(weekday)
                     .arg(Literal(WeekdayNames[std::size_t(weekday)]))
                     .arg(secondsOf(duration)));
    }
    // Column 1 holds the program name, so this gives the names in the order the grid's model has
    // them.
    QStringList listed() { return gridColumn(*ui().gridtv->model(), 1); }
    void chooseWeekday(const QString& text)
    {
        const int item = ui().diadasemana->findText(text);
        if (item >= 0)
            ui().diadasemana->setCurrentIndex(item);
        else
            ui().diadasemana->setEditText(text);
    }
    // A real double click: press, release, then the second press that the window system reports as double.
    void doubleClickAt(QPoint pos)
    {
        // A view takes its mouse events on the viewport, and rowCenter() gives its points in the
        // same coordinates.
        QWidget* viewport = ui().gridtv->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, pos);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, pos);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, pos);
    }
    // The rectangle exists only for a row the view has laid out, so show the window and fill the
    // grid before calling this.
    QPoint rowCenter(int row)
    {
        return ui().gridtv->visualRect(ui().gridtv->model()->index(row, 1)).center();
    }

private slots:
    void init()
    {
        // The rows go in between setUpProgram() and startProgram(): the database must exist for
        // them, and the first test expects the window to hold them from its creation.
        setUpProgram();
        db->exec(u"insert into canais (canal, numero) values ('Globo', 5), ('SBT', 12)"_qs);
        // Stored out of order on purpose.
        addEvent(u"Madrugada"_qs, u"Globo"_qs, 7, u"01:00:00"_qs, u"01:00:00"_qs);
        // Three events share weekday 3 at 22:00, so only the name can order them. "Apito Final"
        // comes first, then "Grey's Anatomy" before "Greys Show", because the apostrophe sorts
        // ahead of the letter s.
        addEvent(u"Greys Show"_qs, u"Globo"_qs, 3, u"22:00:00"_qs, u"00:30:00"_qs);
        addEvent(u"Jornal Nacional"_qs, u"Globo"_qs, 2, u"20:00:00"_qs, u"00:45:00"_qs);
        addEvent(u"Grey's Anatomy"_qs, u"SBT"_qs, 3, u"22:00:00"_qs, u"01:00:00"_qs);
        // This channel is missing from canais, so the filter's join drops the event. By time it
        // would head the list, before Novela, which makes a lost join easy to see.
        addEvent(u"Pirata"_qs, u"Canal Sem Cadastro"_qs, 1, u"20:00:00"_qs, u"01:00:00"_qs);
        addEvent(u"Telejornal"_qs, u"SBT"_qs, 2, u"19:00:00"_qs, u"00:30:00"_qs);
        addEvent(u"Apito Final"_qs, u"Globo"_qs, 3, u"22:00:00"_qs, u"02:00:00"_qs);
        addEvent(u"Novela"_qs, u"Globo"_qs, 1, u"21:00:00"_qs, u"01:00:00"_qs);
        QVERIFY(startProgram());
    }
    void cleanup() { tearDownProgram(); }

    void firstActivationListsRegisteredEventsInOrder()
    {
        // At creation the window already holds every event, unfiltered, without any error.
        QVERIFY(browser().tvqry.Active());
        // Eight counts all the rows from init(), Pirata among them; the filtered list after
        // activation has seven.
        QCOMPARE(browser().tvqry.RecordCount(), 8);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(ui().diadasemana->currentText(), u"Todos os dias da semana"_qs);
        QCOMPARE(ui().diadasemana->currentIndex(), -1);

        browser().show();
        Activate(browser());
        QCOMPARE(listed(), kAllListed);
        QStringList firstRow;
        // The times must show as clock text although they are stored through secondsOf(), and the
        // last column, 5, comes from canais, not from tv.
        for (int column = 0; column < 6; ++column)
            firstRow.append(ui().gridtv->model()->index(0, column).data().toString());
        QCOMPARE(firstRow, (QStringList{u"21:00:00"_qs, u"Novela"_qs, u"Globo"_qs, u"domingo"_qs,
                                        u"01:00:00"_qs, u"5"_qs}));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("weekday");
        QTest::addColumn<QStringList>("expected");
        // The text the field starts with. It is not one of the items, so the filter has to take it
        // as no weekday at all.
        const QString none = u"Todos os dias da semana"_qs;
        QTest::newRow("no filter") << QString() << QString() << none << kAllListed;
        QTest::newRow("name contains")
            << u"jornal"_qs << QString() << none << QStringList{u"Telejornal"_qs, u"Jornal Nacional"_qs};
        // A percent sign typed by the user reaches the like pattern as it is: '%Nov%la%' matches
        // Novela.
        QTest::newRow("percent is a wildcard")
            << u"Nov%la"_qs << QString() << none << QStringList{u"Novela"_qs};
        QTest::newRow("lone percent") << u"%"_qs << QString() << none << kAllListed;
        QTest::newRow("quote matched literally")
            << u"Grey's"_qs << QString() << none << QStringList{u"Grey's Anatomy"_qs};
        QTest::newRow("channel contains")
            << QString() << u"sb"_qs << none << QStringList{u"Telejornal"_qs, u"Grey's Anatomy"_qs};
        // The text does match the channel of Pirata, so the empty result comes from the join and
        // not from the channel condition.
        QTest::newRow("unregistered channel never")
            << QString() << u"Sem Cadastro"_qs << none << QStringList();
        QTest::newRow("Terca") << QString() << QString() << u"Terca"_qs
                               << QStringList{u"Apito Final"_qs, u"Grey's Anatomy"_qs, u"Greys Show"_qs};
        // Each condition removes something the others keep: Grey's Anatomy is on SBT, Apito Final
        // has no "gr", and the remaining events are on other days.
        QTest::newRow("all three") << u"gr"_qs << u"Globo"_qs << u"Terca"_qs << QStringList{u"Greys Show"_qs};
        QTest::newRow("weekday field emptied") << QString() << QString() << QString() << kAllListed;
        QTest::newRow("text that is no item") << QString() << QString() << u"Terça"_qs << kAllListed;
    }
    void filters()
    {
        QFETCH(QString, name);
        QFETCH(QString, channel);
        QFETCH(QString, weekday);
        QFETCH(QStringList, expected);
        ui().programa->setText(name);
        ui().canal->setText(channel);
        chooseWeekday(weekday);
        QTest::mouseClick(ui().Filtrar, Qt::LeftButton);
        QCOMPARE(listed(), expected);
        QVERIFY(dialogs.shown.isEmpty());
    }

    // Pins the statement to the letter, spaces included. The quote in a'b%c is doubled, the
    // percent sign stays single, and the surrounding wildcards give '%a''b%%c%'. Terca is the
    // third item and becomes 3.
    void statementAsBuilt()
    {
        ui().programa->setText(u"a'b%c"_qs);
        ui().canal->setText(u"x"_qs);
        chooseWeekday(u"Terca"_qs);
        browser().FiltrarClick();
        QCOMPARE(browser().tvqry.SQL.Text(),
                 u"select *,trim(hora) as horaini,trim(duracao) as dur from tv,canais where tv.canal = "
                 u"canais.canal "
                 "and programa like '%a''b%%c%' and tv.canal like '%x%' and diasemana = 3 "
                 "order by diasemana,hora,programa"_qs);
    }

    void weekdayItemsAreNumberedFromSunday_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("number");
        const char* const items[] = {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sábado"};
        // The stored weekday is the item's index plus one, from Domingo as 1 to Sábado as 7. An
        // item added or moved in the list would shift these numbers against the stored events.
        for (int i = 0; i < 7; ++i)
            QTest::newRow(items[i]) << QString::fromUtf8(items[i]) << i + 1;
    }
    void weekdayItemsAreNumberedFromSunday()
    {
        QFETCH(QString, item);
        QFETCH(int, number);
        QCOMPARE(ui().diadasemana->count(), 7);
        QCOMPARE(ui().diadasemana->itemText(number - 1), item);
        ui().diadasemana->setCurrentIndex(number - 1);
        browser().FiltrarClick();
        QVERIFY(browser().tvqry.SQL.Text().endsWith(u" and diasemana = "_qs + QString::number(number) +
                                                    u" order by diasemana,hora,programa"_qs));
    }

    void clearingTheWeekdayReturnsToAllDays()
    {
        ui().diadasemana->setCurrentIndex(2);
        browser().FiltrarClick();
        QCOMPARE(listed().size(), 3);
        // Empties the field with keys, as a user would. Editing the text leaves the combo box's
        // current index on Terca, so the filter has to go by the text.
        ui().diadasemana->lineEdit()->selectAll();
        QTest::keyClick(ui().diadasemana->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(ui().diadasemana->currentText(), QString());
        browser().FiltrarClick();
        QCOMPARE(listed(), kAllListed);
        // The order by clause names diasemana in any case, so the search includes the equals sign
        // to find only a condition.
        QVERIFY(!browser().tvqry.SQL.Text().contains(u"diasemana ="_qs));
    }

    void enterFiltersInTheNameFieldOnly()
    {
        Activate(browser());
        QTest::keyClicks(ui().programa, u"Novela"_qs);
        QCOMPARE(listed(), kAllListed); // typing alone does not filter
        QTest::keyClick(ui().programa, Qt::Key_Return);
        QCOMPARE(listed(), QStringList{u"Novela"_qs});

        // Novela is on Globo: had Enter filtered here, nothing would be listed.
        QTest::keyClicks(ui().canal, u"SBT"_qs);
        QTest::keyClick(ui().canal, Qt::Key_Return);
        QCOMPARE(listed(), QStringList{u"Novela"_qs});
        // The keypad's Enter is a key of its own beside Return. Both fields now count, and Novela
        // is not on SBT, so the list becomes empty.
        QTest::keyClick(ui().programa, Qt::Key_Enter);
        QCOMPARE(listed(), QStringList());
    }

    void escapeClosesFromAnyField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("grid") << u"gridtv"_qs;
        QTest::newRow("name") << u"programa"_qs;
        QTest::newRow("weekday") << u"diadasemana"_qs;
        QTest::newRow("filter button") << u"Filtrar"_qs;
    }
    void escapeClosesFromAnyField()
    {
        QFETCH(QString, field);
        browser().show();
        QWidget* target = browser().findChild<QWidget*>(field);
        QVERIFY(target != nullptr);
        // In an editable combo box the line edit has the keyboard focus, so that is where a real
        // Escape would arrive.
        if (auto* combo = qobject_cast<QComboBox*>(target))
            target = combo->lineEdit();
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!browser().isVisible());
    }

    void activationShowsTheCurrentRows()
    {
        ui().programa->setText(u"Nov"_qs);
        Activate(browser());
        QCOMPARE(listed(), QStringList{u"Novela"_qs});
        // Saved meanwhile in the program editor.
        db->exec(u"update tv set programa = 'Novela das Nove' where programa = 'Novela'"_qs);
        addEvent(u"Nova Novela"_qs, u"SBT"_qs, 1, u"18:00:00"_qs, u"00:30:00"_qs);
        // The grid keeps the rows it read until the next activation, so the changed database does
        // not show yet.
        QCOMPARE(listed(), QStringList{u"Novela"_qs});
        Activate(browser());
        QCOMPARE(listed(), (QStringList{u"Nova Novela"_qs, u"Novela das Nove"_qs}));
    }

    void doubleClickHandsTheRowToTheEditor()
    {
        browser().show();
        Activate(browser());
        // Set to the opposite of what is expected, so that the false below can only come from the
        // double click.
        editor().novo_evento = true;
        doubleClickAt(rowCenter(2));
        QCOMPARE(editor().novo_evento, false);
        QCOMPARE(editor().sel_programa, u"Jornal Nacional"_qs);
        QCOMPARE(editor().sel_canal, u"Globo"_qs);
        QCOMPARE(editor().sel_duracao, u"00:45:00"_qs);
        QVERIFY(editor().isVisible());
    }

    void doubleClickOnAnEmptyGridHandsEmptyTexts()
    {
        ui().programa->setText(u"nada disso"_qs);
        browser().show();
        Activate(browser());
        QCOMPARE(listed(), QStringList());
        editor().novo_evento = true;
        // Old texts in all three fields show that the double click empties them rather than
        // leaving them alone. With no row to aim at, a fixed point inside the viewport is clicked.
        editor().sel_programa = editor().sel_canal = editor().sel_duracao = u"antes"_qs;
        doubleClickAt(QPoint(40, 40));
        QCOMPARE(editor().novo_evento, false);
        QCOMPARE(editor().sel_programa, QString());
        QCOMPARE(editor().sel_canal, QString());
        QCOMPARE(editor().sel_duracao, QString());
        QVERIFY(editor().isVisible());
    }

    void insertButtonOpensTheEditorForANewProgram()
    {
        editor().sel_programa = u"Novela"_qs;
        QTest::mouseClick(ui().Button1, Qt::LeftButton);
        QCOMPARE(editor().novo_evento, true);
        // The insert button only marks the program as new and opens the editor; the name selected
        // before stays.
        QCOMPARE(editor().sel_programa, u"Novela"_qs);
        QVERIFY(editor().isVisible());
    }

    void failingFilterShowsTheErrorOnceAndEmptiesTheGrid()
    {
        Activate(browser());
        QCOMPARE(listed().size(), 7);
        // Without canais the join cannot run, so the next activation fails for certain.
        db->exec(u"drop table canais"_qs);
        Activate(browser());
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
        QCOMPARE(dialogs.shown[0].caption, u"Zelinto"_qs);
        QCOMPARE(listed(), QStringList());

        // Closing the error box activates the window again: no second box for the same failure.
        Activate(browser());
        QCOMPARE(dialogs.shown.size(), 1);

        editor().sel_programa = u"antes"_qs;
        // Called directly after the failed query, when there is no row to read: the editor must
        // get an empty text, not the old one.
        browser().gridtvDblClick();
        QCOMPARE(editor().sel_programa, QString());

        // A later return runs the filter again, and so does the button.
        Activate(browser());
        QCOMPARE(dialogs.shown.size(), 2);
        // Only SBT is registered again, so just its two events come back. The button must filter
        // at once, although the last attempt failed and no activation came between.
        db->exec(u"create table canais (canal TEXT, numero INTEGER, idcanal INTEGER)"_qs);
        db->exec(u"insert into canais (canal, numero) values ('SBT', 12)"_qs);
        browser().FiltrarClick();
        QCOMPARE(listed(), (QStringList{u"Telejornal"_qs, u"Grey's Anatomy"_qs}));
    }
};

QTEST_MAIN(TestVerificarEventos)
#include "test_verificar_eventos.moc"
