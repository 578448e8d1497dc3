// "Lembretes avulsos", driven offscreen: the one-off reminders and the title rules listed, added, edited and
// deleted through the window's controls, and the main window's today list that shows them.
#include "appfixture.h"
#include "guidereminders.h"
#include "main_tv.h"
#include "monitor.h"
#include "oneoffreminders.h"
#include "reminderswindow.h"
#include "ruleairings.h"
#include "titlerules.h"
#include "trayicon.h"
#include "ui_main_tv.h"
#include "ui_reminderswindow.h"
#include "xmltvguide.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

namespace {

const QDate kWednesday(2026, 12, 16);

QStringList RowTexts(const QTableWidget& grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid.columnCount(); ++column)
        texts.append(grid.item(row, column)->text());
    return texts;
}

} // namespace

class TestRemindersWindow : public QObject, public AppFixture
{
    Q_OBJECT

    Tmain_frm& main() { return *windows->main_frm; }
    RemindersWindow& window() { return *windows->remindersWindow; }
    Ui::RemindersWindow& form() { return *window().ui(); }

    void open()
    {
        main().ui()->LembretesAvulsos1->trigger();
        QVERIFY(window().isVisible());
    }
    void typeOneOff(const QDate& date, const QTime& start, const QTime& length, const QString& channel,
                    const QString& title, const QString& speech)
    {
        form().dataEdit->setDate(date);
        form().inicioEdit->setTime(start);
        form().duracaoEdit->setTime(length);
        form().canalCombo->setCurrentText(channel);
        form().tituloEdit->setText(title);
        form().falaEdit->setText(speech);
    }

private slots:
    void init()
    {
        setUpProgram();
        db->exec(u"insert into canais (canal, numero) values ('Globo', 5), ('SBT', 4)"_qs);
        QVERIFY(restartAt(kWednesday, u"12:00:00"_qs));
    }
    void cleanup()
    {
        QVERIFY(dialogs.scriptUsedUp());
        tearDownProgram();
    }

    // A reminder typed in is stored and listed; selecting it brings it back to the editor, where an edit
    // replaces it; Excluir asks first.
    void oneOffsAreAddedEditedAndDeleted()
    {
        open();
        QCOMPARE(window().windowTitle(), u"Lembretes avulsos"_qs);
        QCOMPARE(form().canalCombo->count(), 2);
        typeOneOff(kWednesday, QTime(23, 30), QTime(1, 30), u"SBT"_qs, u"Corujão"_qs, u"coruján"_qs);
        form().gravarButton->click();
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(form().avulsosGrid->rowCount(), 1);
        QCOMPARE(RowTexts(*form().avulsosGrid, 0), (QStringList{u"16/12/2026"_qs, u"23:30"_qs, u"01:30"_qs,
                                                                u"SBT"_qs, u"Corujão"_qs, u"coruján"_qs}));
        QList<OneOffReminder> stored = OneOffReminders(connection).all();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].start, QDateTime(kWednesday, QTime(23, 30)));
        QCOMPARE(stored[0].durationSecs, 5400);

        // Novo, then a second one: two rows, by start.
        form().novoButton->click();
        QVERIFY(form().tituloEdit->text().isEmpty());
        typeOneOff(kWednesday, QTime(20, 0), QTime(0, 45), u"Globo"_qs, u"Especial"_qs, QString());
        form().gravarButton->click();
        QCOMPARE(form().avulsosGrid->rowCount(), 2);
        QCOMPARE(form().avulsosGrid->item(0, 4)->text(), u"Especial"_qs);

        // The main window's today list shows both, marked, below the weekly rows.
        tickAt(kWednesday, u"12:00:10"_qs);
        QTableWidget& today = *main().ui()->gridextras;
        QVERIFY(!today.isHidden());
        QCOMPARE(today.rowCount(), 2);
        QCOMPARE(RowTexts(today, 1), (QStringList{u"23:30:00"_qs, u"Corujão"_qs, u"SBT"_qs, u"avulso"_qs,
                                                  u"01:30:00"_qs, u"4"_qs}));

        // Selecting the second row and changing its title updates that reminder only.
        form().avulsosGrid->selectRow(1);
        QCOMPARE(form().tituloEdit->text(), u"Corujão"_qs);
        QCOMPARE(form().duracaoEdit->time(), QTime(1, 30));
        form().tituloEdit->setText(u"Corujão de Natal"_qs);
        form().gravarButton->click();
        stored = OneOffReminders(connection).all();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[1].title, u"Corujão de Natal"_qs);
        QCOMPARE(stored[1].speechForm, u"coruján"_qs);

        // Excluir asks; No keeps it, Yes deletes it.
        form().avulsosGrid->selectRow(1);
        dialogs.answerConfirm(false);
        form().excluirButton->click();
        QCOMPARE(OneOffReminders(connection).all().size(), 2);
        dialogs.answerConfirm(true);
        form().excluirButton->click();
        QVERIFY(dialogs.shown.last().text.contains(u"Corujão de Natal"_qs));
        QCOMPARE(OneOffReminders(connection).all().size(), 1);
        QCOMPARE(form().avulsosGrid->rowCount(), 1);
        tickAt(kWednesday, u"12:00:20"_qs);
        QCOMPARE(today.rowCount(), 1);
    }

    // What cannot be reminded of is refused with its reason before anything is stored; a start that has
    // passed is stored only when the user says so.
    void aReminderThatCannotBeKeptIsExplained()
    {
        open();
        typeOneOff(kWednesday, QTime(20, 0), QTime(1, 0), u"Globo"_qs, u"   "_qs, QString());
        form().gravarButton->click();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Warning);
        QVERIFY(dialogs.shown[0].text.contains(u"título"_qs));

        typeOneOff(kWednesday, QTime(10, 0), QTime(1, 0), u"Globo"_qs, u"Manhã"_qs, QString());
        dialogs.answerConfirm(false);
        form().gravarButton->click();
        QVERIFY(OneOffReminders(connection).all().isEmpty());
        dialogs.answerConfirm(true);
        form().gravarButton->click();
        QCOMPARE(OneOffReminders(connection).all().size(), 1);
    }

    // A rule's airing that a weekly row shows already is not listed again below it.
    void anAiringTheWeeklyRowsShowIsNotListedAgain()
    {
        db->exec(
            u"insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values "
            "('Jornal', 'jor nau', 'Globo', 77400, 4, 'quarta', 1800)"_qs); // 21:30
        ExtraAiring sameAsWeekly;
        sameAsWeekly.origin = ExtraAiring::Origin::Guide;
        sameAsWeekly.sourceId = 1;
        sameAsWeekly.start = QDateTime(kWednesday, QTime(21, 30));
        sameAsWeekly.durationSecs = 1800;
        sameAsWeekly.channel = u"Globo"_qs;
        sameAsWeekly.title = u"Jornal Nacional"_qs;
        ExtraAiring other = sameAsWeekly;
        other.start = QDateTime(kWednesday, QTime(22, 0));
        other.title = u"Série"_qs;
        RuleAiringStore(connection).replace({sameAsWeekly, other});
        tickAt(kWednesday, u"12:00:10"_qs);
        const QTableWidget& today = *main().ui()->gridextras;
        QCOMPARE(today.rowCount(), 1);
        QCOMPARE(today.item(0, 1)->text(), u"Série"_qs);
        QCOMPARE(today.item(0, 3)->text(), u"do guia"_qs);
    }

    // A one-off on the air is announced by the main window as a weekly program is: its text, the tray's
    // hint, the balloon and the animation, and the voice says the title when no speech form was given.
    void aOneOffOnTheAirIsAnnounced()
    {
        OneOffReminders(connection)
            .add({0, QDateTime(kWednesday, QTime(12, 5)), 1800, u"SBT"_qs, u"Especial"_qs, {}, {}});
        tickAt(kWednesday, u"12:05:00"_qs);
        const QString text = u"No ar, neste momento: Especial no canal: SBT (4)   "_qs;
        QCOMPARE(main().ui()->label_programa->text(), text);
        TrayIcon& tray = *main().systrayicon;
        QVERIFY(tray.hint().startsWith(text));
        QCOMPARE(tray.lastBalloonBody(), text);
        QVERIFY(tray.animating());
        main().timer_falaTimer();
        QCOMPARE(voice.spoken, QStringList{u"Especial . SBT"_qs});
    }

    // When the guide moves a one-off's airing the reminder follows it, the tray tells so once, and the list
    // shows the new start.
    void aOneOffMovedByTheGuideIsToldInTheTray()
    {
        OneOffReminders(connection)
            .add({0, QDateTime(kWednesday, QTime(20, 0)), 3600, u"Globo"_qs, u"Especial"_qs, {}, {}});
        XmltvProgramme programme;
        programme.channel = u"globo.br"_qs;
        programme.title = u"Especial"_qs;
        programme.start = QDateTime(kWednesday, QTime(20, 30)).toUTC();
        programme.stop = programme.start.addSecs(3600);
        XmltvGuide guide;
        guide.channels = {{u"globo.br"_qs, {u"Globo"_qs}}};
        guide.programmes = {programme};

        TrayIcon& tray = *main().systrayicon;
        const int before = tray.balloonCount();
        windows->monitor->guideReminders().guideRead(guide);
        QCOMPARE(tray.balloonCount(), before + 1);
        QVERIFY2(tray.lastBalloonBody().contains(u"passou para 16/12/2026 às 20:30"_qs),
                 qPrintable(tray.lastBalloonBody()));
        windows->monitor->guideReminders().guideRead(guide);
        QCOMPARE(tray.balloonCount(), before + 1);
        open();
        QCOMPARE(form().avulsosGrid->item(0, 1)->text(), u"20:30"_qs);
    }

    // A rule is stored with its options; "qualquer canal" is no channel. Deleting a rule drops the airings it
    // had found at once.
    void rulesAreAddedEditedAndDeleted()
    {
        open();
        QCOMPARE(form().regraCanalCombo->itemText(0), u"qualquer canal"_qs);
        form().regraTituloEdit->setText(u"Star Trek"_qs);
        form().comecaComCheck->setChecked(true);
        form().ineditosCheck->setChecked(true);
        form().regraFalaEdit->setText(u"istar trék"_qs);
        form().gravarRegraButton->click();
        QList<TitleRule> rules = TitleRules(connection).all();
        QCOMPARE(rules.size(), 1);
        QCOMPARE(rules[0],
                 (TitleRule{rules[0].id, u"Star Trek"_qs, true, QString(), true, u"istar trék"_qs}));
        QCOMPARE(RowTexts(*form().regrasGrid, 0),
                 (QStringList{u"Star Trek"_qs, u"começa com"_qs, u"qualquer canal"_qs, u"só inéditos"_qs,
                              u"istar trék"_qs}));

        form().regrasGrid->selectRow(0);
        form().regraCanalCombo->setCurrentText(u"Globo"_qs);
        form().comecaComCheck->setChecked(false);
        form().gravarRegraButton->click();
        rules = TitleRules(connection).all();
        QCOMPARE(rules.size(), 1);
        QCOMPARE(rules[0].channel, u"Globo"_qs);
        QVERIFY(!rules[0].prefix);

        ExtraAiring found;
        found.origin = ExtraAiring::Origin::Guide;
        found.sourceId = rules[0].id;
        found.start = QDateTime(kWednesday, QTime(21, 0));
        found.durationSecs = 3600;
        found.channel = u"Globo"_qs;
        found.title = u"Star Trek"_qs;
        RuleAiringStore(connection).replace({found});
        form().regrasGrid->selectRow(0);
        dialogs.answerConfirm(true);
        form().excluirRegraButton->click();
        QVERIFY(TitleRules(connection).all().isEmpty());
        QVERIFY(RuleAiringStore(connection).load().isEmpty());
        QCOMPARE(form().regrasGrid->rowCount(), 0);
    }
};

QTEST_MAIN(TestRemindersWindow)
#include "test_reminderswindow.moc"
