#include "appfixture.h"
#include "main_tv.h"
#include "missedairings.h"
#include "perdidos.h"
#include "trayicon.h"
#include "ui_main_tv.h"
#include "ui_perdidos.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

namespace {

const QDate kWednesday(2026, 12, 16);
// The smallest screen the window must open on whole: 1,024 x 768.
constexpr int kSmallScreenHeight = 768;

QStringList RowTexts(const QTableWidget& grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid.columnCount(); ++column)
        texts.append(grid.item(row, column)->text());
    return texts;
}

} // namespace

// The window of the airings that passed while nobody was watching.
class TestPerdidos : public QObject, public AppFixture
{
    Q_OBJECT

    Tmain_frm& main() { return *windows->main_frm; }
    TrayIcon& tray() { return *main().systrayicon; }
    Tfrm_perdidos& window() { return *windows->frm_perdidos; }
    QTableWidget& grid() { return *window().ui()->missedGrid; }
    const QLabel* emptyHint() { return grid().findChild<QLabel*>(u"dica_vazia"_qs); }

    // `count` half-hour airings 75 minutes apart, from Wednesday a week ago at 13:00: the oldest day kept.
    static QVector<MissedAiring> airings(int count)
    {
        QVector<MissedAiring> list;
        const QDateTime first(kWednesday.addDays(-MissedAiringsList::KeptDays), QTime(13, 0));
        for (int i = 0; i < count; ++i) {
            const QDateTime begins = first.addSecs(i * 75 * 60);
            list.append({begins, begins.addSecs(1800), u"Programa %1"_qs.arg(i + 1),
                         i % 2 == 0 ? u"Globo"_qs : u"SBT"_qs, i % 2 == 0 ? u"5"_qs : u"12"_qs});
        }
        return list;
    }
    void listMissed(int count) { MissedAiringsList(settings).add(airings(count), clock.now()); }

    // Watching a little longer, then the clock jumps past an airing on Wednesday that nobody sees.
    void missAnotherAiring(const QString& program, const QString& start)
    {
        addAiring(program, "Globo", 4, start, "00:30:00");
        tickAt(clock.now().time().addSecs(10).toString(u"HH:mm:ss"_qs));
        tickAt(timeOfDay(start).addSecs(3600).toString(u"HH:mm:ss"_qs));
    }
    void openFromTheMenu()
    {
        main().ui()->Perdidos1->trigger();
        // The layouts and the table's scroll range follow in posted events, as in the program's loop.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        setUpProgram();
        db->exec(QStringLiteral("insert into canais (canal, numero) values ('Globo', 5), ('SBT', 12)"));
        QVERIFY(restartAt(kWednesday, u"12:00:00"_qs));
    }
    void cleanup() { tearDownProgram(); }

    // A week of airings: the window keeps its size and the table scrolls to each of them.
    void longListFitsTheScreenAndScrolls()
    {
        listMissed(129);
        QCOMPARE(MissedAiringsList(settings).unseenCount(), 129);
        openFromTheMenu();
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(window().isVisible());
        QCOMPARE(window().windowTitle(), u"Perdidos"_qs);
        QCOMPARE(MissedAiringsList(settings).unseenCount(), 0);

        const QRect frame = window().frameGeometry();
        QVERIFY2(frame.height() <= kSmallScreenHeight, qPrintable(QString::number(frame.height())));
        QVERIFY(window().screen()->availableGeometry().contains(frame));
        for (const QPushButton* button : {window().ui()->clearButton, window().ui()->closeButton}) {
            QVERIFY(button->isVisible() && button->isEnabled());
            QVERIFY(window().rect().contains(QRect(button->mapTo(&window(), QPoint()), button->size())));
        }

        QTableWidget& list = grid();
        QCOMPARE(list.rowCount(), 129);
        QStringList titles;
        for (int column = 0; column < list.columnCount(); ++column)
            titles.append(list.horizontalHeaderItem(column)->text());
        QCOMPARE(titles, (QStringList{u"Data"_qs, u"Horário"_qs, u"Programa"_qs, u"Canal"_qs}));
        QCOMPARE(RowTexts(list, 0),
                 (QStringList{u"quarta, 09/12/2026"_qs, u"13:00"_qs, u"Programa 1"_qs, u"Globo (5)"_qs}));
        QCOMPARE(RowTexts(list, 1),
                 (QStringList{u"quarta, 09/12/2026"_qs, u"14:15"_qs, u"Programa 2"_qs, u"SBT (12)"_qs}));
        QCOMPARE(RowTexts(list, 128),
                 (QStringList{u"quarta, 16/12/2026"_qs, u"05:00"_qs, u"Programa 129"_qs, u"Globo (5)"_qs}));
        QVERIFY(!(list.item(0, 2)->flags() & Qt::ItemIsEditable));

        QVERIFY(list.verticalScrollBar()->maximum() > 0);
        QVERIFY(!list.viewport()->rect().contains(list.visualItemRect(list.item(128, 0))));
        list.scrollToBottom();
        QVERIFY(list.viewport()->rect().contains(list.visualItemRect(list.item(128, 0))));
        QCOMPARE(window().ui()->summaryLabel->text(),
                 u"129 programas perdidos nos últimos 7 dias, do mais antigo ao mais recente."_qs);
    }

    // Grown past the screen (by a large desktop font, or by the user), the window opens on it again.
    void openingBringsAnOversizedWindowWithinTheScreen()
    {
        listMissed(3);
        const QRect screen = window().screen()->availableGeometry();
        window().resize(screen.width() + 400, screen.height() + 900);
        openFromTheMenu();
        QVERIFY2(screen.contains(window().frameGeometry()),
                 qPrintable(u"%1x%2"_qs.arg(window().width()).arg(window().height())));
        QCOMPARE(grid().rowCount(), 3);
    }

    void clearingAsksFirst_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancelar") << false;
    }
    void clearingAsksFirst()
    {
        QFETCH(bool, ok);
        listMissed(3);
        openFromTheMenu();
        // One more is missed while the window is open: the tray counts it, and the question includes it.
        missAnotherAiring(u"Jornal"_qs, u"12:30:00"_qs);
        QVERIFY(tray().hint().endsWith(u"\n1 programa perdido"_qs));

        dialogs.answerConfirm(ok);
        QTest::mouseClick(window().ui()->clearButton, Qt::LeftButton);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, ScriptedDialogs::Kind::Confirm);
        QCOMPARE(dialogs.shown[0].caption, u"Perdidos"_qs);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Question);
        QCOMPARE(dialogs.shown[0].text, u"Limpar a lista? Os 4 programas perdidos serão retirados dela."_qs);

        const int left = ok ? 0 : 4;
        QCOMPARE(MissedAiringsList(settings).entries(clock.now()).size(), left);
        QCOMPARE(grid().rowCount(), left);
        QVERIFY(!tray().hint().contains(u"perdido"_qs)); // what the window showed has been seen
        QCOMPARE(emptyHint()->isVisibleTo(&window()), ok);
        QCOMPARE(window().ui()->clearButton->isEnabled(), !ok);
        QCOMPARE(window().ui()->summaryLabel->text(),
                 ok ? u"A lista foi limpa."_qs
                    : u"4 programas perdidos nos últimos 7 dias, do mais antigo ao mais recente."_qs);

        // A later miss is listed and counted on its own, or beside the airings kept.
        window().close();
        missAnotherAiring(u"Novela"_qs, u"15:00:00"_qs);
        QVERIFY(tray().hint().endsWith(u"\n1 programa perdido"_qs));
        QCOMPARE(MissedAiringsList(settings).entries(clock.now()).size(), left + 1);
    }

    // Airings missed while the window is open appear when it is activated or opened again from the menu.
    void showsTheListAsItIsNow_data()
    {
        QTest::addColumn<bool>("fromTheMenu");
        QTest::newRow("activated") << false;
        QTest::newRow("opened again from the menu") << true;
    }
    void showsTheListAsItIsNow()
    {
        QFETCH(bool, fromTheMenu);
        listMissed(1);
        openFromTheMenu();
        QCOMPARE(grid().rowCount(), 1);
        missAnotherAiring(u"Jornal"_qs, u"12:30:00"_qs);
        QVERIFY(tray().hint().endsWith(u"\n1 programa perdido"_qs));

        if (fromTheMenu) {
            openFromTheMenu();
        } else {
            QEvent activation(QEvent::WindowActivate);
            QCoreApplication::sendEvent(&window(), &activation);
        }
        QCOMPARE(grid().rowCount(), 2);
        QCOMPARE(RowTexts(grid(), 1),
                 (QStringList{u"quarta, 16/12/2026"_qs, u"12:30"_qs, u"Jornal"_qs, u"Globo (5)"_qs}));
        QVERIFY(!tray().hint().contains(u"perdido"_qs));
        QVERIFY(dialogs.shown.isEmpty());
    }

    void emptyListSaysSo()
    {
        openFromTheMenu();
        QCOMPARE(grid().rowCount(), 0);
        QVERIFY(emptyHint() != nullptr);
        QVERIFY(emptyHint()->isVisibleTo(&window()));
        QCOMPARE(emptyHint()->text(), u"Nenhum programa perdido nos últimos 7 dias."_qs);
        QVERIFY(!window().ui()->summaryLabel->isVisibleTo(&window()));
        QVERIFY(!window().ui()->clearButton->isEnabled());

        QTest::mouseClick(window().ui()->closeButton, Qt::LeftButton);
        QVERIFY(!window().isVisible());
        openFromTheMenu();
        QTest::keyClick(&window(), Qt::Key_Escape);
        QVERIFY(!window().isVisible());
    }
};

QTEST_MAIN(TestPerdidos)
#include "test_perdidos.moc"
