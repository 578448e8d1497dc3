#include "appfixture.h"
#include "conferirgrade.h"
#include "connection.h"
#include "editpgm.h"
#include "guideload.h"
#include "guidewatch.h"
#include "importarxmltv.h"
#include "keptguide.h"
#include "localhttpserver.h"
#include "main_tv.h"
#include "oneoffreminders.h"
#include "schedulewriter.h"
#include "scriptedlockwait.h"
#include "trayicon.h"
#include "ui_conferirgrade.h"
#include "ui_importarxmltv.h"
#include "ui_main_tv.h"
#include "weekdaynames.h"
#include "xmltvfixture.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <sqlite3.h>

namespace {

const QString kNoGuideQuestion = u"Nenhum guia XMLTV foi lido ainda. Abrir a janela "
                                 "de importação de guia XMLTV para ler um?"_qs;

// Events of table tv written "programa|canal|weekday|HH:mm|minutes"; the speech form is the name in lower
// case.
void AddEvents(TestDatabase& db, const QStringList& events)
{
    for (const QString& text : events) {
        const QStringList f = text.split(u'|');
        const int weekday = f[2].toInt();
        db.exec(u"insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values "
                "('%1', '%2', '%3', %4, %5, '%6', %7)"_qs.arg(f[0], f[0].toLower(), f[1])
                    .arg(QTime::fromString(f[3], u"HH:mm"_qs).msecsSinceStartOfDay() / 1000)
                    .arg(weekday)
                    .arg(WeekdayNames.at(std::size_t(weekday)))
                    .arg(f[4].toInt() * 60));
    }
}

QByteArray XmltvTime(int day, const QTime& time)
{
    return QStringLiteral("202612%1%2 -0300")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(time.toString(u"HHmmss"_qs))
        .toLatin1();
}

// A guide of channel globo.br ("Globo") with programmes written "title|day of December 2026|HH:mm|minutes"
// (13 December 2026 is a Sunday), over a background programme that makes it cover [fromDay, untilDay) whole.
QByteArray Guide(const QStringList& programmes, int fromDay = 13, int untilDay = 20)
{
    auto programme = [](const QString& title, int day, const QTime& start, int minutes) {
        const QDateTime stop = QDateTime(QDate(2026, 12, day), start).addSecs(minutes * 60);
        return ProgrammeElement("globo.br", XmltvTime(day, start), XmltvTime(stop.date().day(), stop.time()),
                                title.toUtf8());
    };
    QList<QByteArray> elements{programme(u"Sinal"_qs, fromDay, QTime(0, 0), (untilDay - fromDay) * 24 * 60)};
    for (const QString& text : programmes) {
        const QStringList f = text.split(u'|');
        elements << programme(f[0], f[1].toInt(), QTime::fromString(f[2], u"HH:mm"_qs), f[3].toInt());
    }
    return OneChannelGuide("globo.br", "Globo", elements);
}

// One of each difference, and a slot the guide confirms.
const QStringList kEvents = {u"Novela|Globo|3|21:00|60"_qs, u"Novela|Globo|4|21:00|60"_qs,
                             u"Jornal|Globo|2|20:30|45"_qs, u"Jornal|Globo|3|20:30|45"_qs,
                             u"Chaves|SBT|2|10:00|30"_qs};
const QStringList kProgrammes = {u"Novela|15|21:15|60"_qs, u"Novela|17|21:00|60"_qs, u"Jornal|14|20:30|60"_qs,
                                 u"Jornal|15|20:30|45"_qs, u"Chaves|14|10:00|30"_qs};
const QStringList kDifferences = {
    u"[x]|Jornal|Globo|Segunda|20:30|00:45|Duração mudou (de 00:45 para 01:00)"_qs,
    u"[x]|Novela|Globo|Terça|21:00|01:00|Horário mudou (de 21:00 para 21:15)"_qs,
    u"[ ]|Novela|Globo|Quarta|21:00|01:00|Não passa nesta semana"_qs,
    u"[x]|Novela|Globo|Quinta|21:00|01:00|Novo horário no guia"_qs};
const QStringList kTvBefore = {
    u"Chaves|chaves|SBT|36000|2|segunda|1800"_qs, u"Jornal|jornal|Globo|73800|2|segunda|2700"_qs,
    u"Jornal|jornal|Globo|73800|3|terça|2700"_qs, u"Novela|novela|Globo|75600|3|terça|3600"_qs,
    u"Novela|novela|Globo|75600|4|quarta|3600"_qs};

QString Unmarked(QString row)
{
    return row.replace(u"[x]"_qs, u"[ ]"_qs);
}

} // namespace

class TestConferirGrade : public QObject, public AppFixture
{
    Q_OBJECT

    QTemporaryDir tmp;

    Tfrm_conferirgrade& window() { return *windows->frm_conferirgrade; }
    Ui::Tfrm_conferirgrade& ui() { return *window().ui(); }
    Tfrm_importarxmltv& import() { return *windows->frm_importarxmltv; }
    QString guidePath() { return tmp.filePath(u"guia.xml"_qs); }

    // Writes the guide file and reads it through the import window, as the user does.
    bool loadGuide(const QByteArray& xml)
    {
        WriteFile(guidePath(), xml);
        return LoadGuideThroughImport(import(), guidePath());
    }
    // The list as "mark|programa|canal|dia|horário|duração|diferença"; the mark is [x], [ ] or - (none).
    QStringList shownRows()
    {
        const QTableWidget& grid = *ui().differencesGrid;
        QStringList rows;
        for (int row = 0; row < grid.rowCount(); ++row) {
            const QTableWidgetItem& first = *grid.item(row, 0);
            QStringList cells{!(first.flags() & Qt::ItemIsUserCheckable) ? u"-"_qs
                              : first.checkState() == Qt::Checked        ? u"[x]"_qs
                                                                         : u"[ ]"_qs};
            for (int column = 0; column < grid.columnCount(); ++column)
                cells << grid.item(row, column)->text();
            rows << cells.join(u'|');
        }
        return rows;
    }
    void setMark(int row, bool checked)
    {
        ui().differencesGrid->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    QStringList tvRows()
    {
        return db->rows(u"select programa, modofalar, canal, hora, diasemana, diasemanastr, duracao from tv "
                        "order by programa, diasemana, hora"_qs);
    }
    QAction* trayCheckItem()
    {
        return windows->main_frm->PopupSystray->findChild<QAction*>(u"ConferirGradeBandeja"_qs);
    }
    TrayIcon& tray() { return *windows->main_frm->systrayicon; }
    // One monitor tick, and the refresh it starts run to its end.
    void tickAndRefresh()
    {
        GuideRefresh& refresh = windows->main_frm->guideWatch().refresh();
        QSignalSpy ended(&refresh, &GuideRefresh::ended);
        windows->main_frm->timer_atualizaTimer();
        QVERIFY(refresh.running() || !ended.isEmpty());
        if (ended.isEmpty())
            QVERIFY(ended.wait(30000));
    }
    // Opens the window from the tray and waits for its check of the kept copy.
    void openFromTrayOnTheKeptCopy()
    {
        QSignalSpy shown(&window(), &Tfrm_conferirgrade::checkShown);
        trayCheckItem()->trigger();
        QVERIFY(window().isVisible());
        if (shown.isEmpty())
            QVERIFY(shown.wait(30000));
    }

    // The program with kEvents stored, the guide of kProgrammes read and the window open on it.
    void openOnTheFixture()
    {
        AddEvents(*db, kEvents);
        QVERIFY(loadGuide(Guide(kProgrammes)));
        window().show();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
        QCOMPARE(shownRows(), kDifferences);
    }

private slots:
    void initTestCase() { UseBrazilianTime(); }
    void init()
    {
        setUpProgram();
        db->exec(u"insert into canais (canal, numero, idcanal) values ('Globo', 5, 12), ('SBT', 4, 34)"_qs);
        clock.set(QDate(2026, 12, 15), QTime(10, 0));
        QVERIFY(startProgram());
    }
    void cleanup() { tearDownProgram(); }

    // Both menus open the window; before any guide is read it says so and offers the import window, and a
    // guide read then is checked at once.
    void opensFromTheMenusAndAsksForAGuide()
    {
        Ui::Tmain_frm& menu = *windows->main_frm->ui();
        QVERIFY(menu.Evento1->actions().contains(menu.ConferirGrade1));
        QCOMPARE(menu.ConferirGrade1->text(), u"&Conferir grade com o guia"_qs);
        QAction* trayItem = nullptr;
        for (QAction* action : windows->main_frm->PopupSystray->actions()) {
            if (action->text() == u"&Conferir grade com o guia"_qs)
                trayItem = action;
        }
        QVERIFY(trayItem);

        AddEvents(*db, {u"Novela|Globo|3|21:00|60"_qs});
        dialogs.answerConfirm(false);
        trayItem->trigger();
        QVERIFY(window().isVisible());
        QCOMPARE(dialogs.texts(), QStringList{kNoGuideQuestion});
        QVERIFY(!import().isVisible());
        QCOMPARE(ui().summaryLabel->text(), u"Nenhum guia XMLTV foi lido ainda."_qs);
        QCOMPARE(ui().differencesGrid->rowCount(), 0);

        window().close();
        dialogs.clear();
        dialogs.answerConfirm(true);
        menu.ConferirGrade1->trigger();
        QCOMPARE(dialogs.texts(), QStringList{kNoGuideQuestion});
        QVERIFY(window().isVisible() && import().isVisible());

        QVERIFY(loadGuide(Guide({u"Novela|15|21:15|60"_qs})));
        QCOMPARE(shownRows(),
                 QStringList{u"[x]|Novela|Globo|Terça|21:00|01:00|Horário mudou (de 21:00 para 21:15)"_qs});
        QCOMPARE(ui().summaryLabel->text(),
                 u"Guia: "_qs + guidePath() + u" — 1 diferença entre a grade e o guia."_qs);
        QVERIFY(ui().uncheckedWeekdaysLabel->isHidden());
    }

    void rowsAndTheirFirstMarks_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("programmes");
        QTest::addColumn<bool>("withConfirmed");
        QTest::addColumn<QStringList>("rows");
        const QStringList novelaTuesday = {u"Novela|Globo|3|21:00|60"_qs};
        QTest::newRow("moved") << novelaTuesday << QStringList{u"Novela|15|21:15|60"_qs} << false
                               << QStringList{u"[x]|Novela|Globo|Terça|21:00|01:00|"
                                              "Horário mudou (de 21:00 para 21:15)"_qs};
        QTest::newRow("not airing") << QStringList{u"Novela|Globo|3|21:00|60"_qs,
                                                   u"Novela|Globo|4|21:00|60"_qs}
                                    << QStringList{u"Novela|16|21:00|60"_qs} << false
                                    << QStringList{
                                           u"[ ]|Novela|Globo|Terça|21:00|01:00|Não passa nesta semana"_qs};
        QTest::newRow("new airing") << novelaTuesday
                                    << QStringList{u"Novela|15|21:00|60"_qs, u"Novela|17|21:00|60"_qs}
                                    << false
                                    << QStringList{
                                           u"[x]|Novela|Globo|Quinta|21:00|01:00|Novo horário no guia"_qs};
        QTest::newRow("duration changed")
            << QStringList{u"Jornal|Globo|2|20:30|45"_qs} << QStringList{u"Jornal|14|20:30|60"_qs} << false
            << QStringList{u"[x]|Jornal|Globo|Segunda|20:30|00:45|Duração mudou (de 00:45 para 01:00)"_qs};
        QTest::newRow("confirmed, when asked for")
            << QStringList{u"Jornal|Globo|2|20:30|45"_qs, u"Chaves|SBT|2|10:00|30"_qs}
            << QStringList{u"Jornal|14|20:30|45"_qs, u"Chaves|14|10:00|30"_qs} << true
            << QStringList{u"-|Jornal|Globo|Segunda|20:30|00:45|Confirmado"_qs};
        QTest::newRow("confirmed, hidden") << QStringList{u"Jornal|Globo|2|20:30|45"_qs}
                                           << QStringList{u"Jornal|14|20:30|45"_qs} << false << QStringList{};
    }
    void rowsAndTheirFirstMarks()
    {
        QFETCH(QStringList, events);
        QFETCH(QStringList, programmes);
        QFETCH(bool, withConfirmed);
        QFETCH(QStringList, rows);
        AddEvents(*db, events);
        QVERIFY(loadGuide(Guide(programmes)));
        ui().showConfirmed->setChecked(withConfirmed);
        window().show();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
        QCOMPARE(shownRows(), rows);
    }

    // A one-off reminder whose airing the guide no longer has is named below the summary; one whose airing it
    // still has is not, and the line goes once none is left.
    void vanishedOneOffsAreNamed()
    {
        OneOffReminders reminders(connection);
        const qint64 gone = reminders.add({0,
                                           QDateTime(QDate(2026, 12, 15), QTime(21, 0)),
                                           3600,
                                           u"Globo"_qs,
                                           u"Especial"_qs,
                                           {},
                                           u"globo.br"_qs});
        reminders.add(
            {0, QDateTime(QDate(2026, 12, 15), QTime(20, 30)), 2700, u"Globo"_qs, u"Jornal"_qs, {}, {}});
        openOnTheFixture();
        QVERIFY(!ui().vanishedOneOffsLabel->isHidden());
        QCOMPARE(ui().vanishedOneOffsLabel->text(),
                 u"Lembretes avulsos que o guia não traz mais: Especial (Globo, 15/12/2026 às 21:00)."_qs);

        reminders.remove(gone);
        ui().showConfirmed->click();
        QVERIFY(ui().vanishedOneOffsLabel->isHidden());
    }

    // Weekdays the guide does not reach are named; their events are neither confirmed nor missing.
    void shortGuideNamesTheWeekdaysItCannotCheck()
    {
        AddEvents(*db, {u"Novela|Globo|2|21:00|60"_qs, u"Novela|Globo|3|21:00|60"_qs});
        QVERIFY(loadGuide(Guide({u"Novela|15|21:00|60"_qs}, 15, 18)));
        ui().showConfirmed->setChecked(true);
        window().show();
        QCOMPARE(shownRows(), QStringList{u"-|Novela|Globo|Terça|21:00|01:00|Confirmado"_qs});
        QVERIFY(!ui().uncheckedWeekdaysLabel->isHidden());
        QCOMPARE(ui().uncheckedWeekdaysLabel->text(),
                 u"O guia não cobre domingo, segunda, sexta, sábado: esses dias não foram conferidos."_qs);
    }

    // Only the marked rows are written, all in one OK; the list is checked again afterwards, and marks the
    // user changed outlive the new check and the confirmed rows coming and going.
    void aplicarWritesTheMarkedChanges()
    {
        openOnTheFixture();
        QCOMPARE(ui().summaryLabel->text(),
                 u"Guia: "_qs + guidePath() + u" — 4 diferenças entre a grade e o guia."_qs);
        QCOMPARE(tvRows(), kTvBefore);
        setMark(0, false); // the duration stays as stored
        ui().showConfirmed->click();
        QCOMPARE(shownRows().value(0), Unmarked(kDifferences[0]));
        QCOMPARE(shownRows().value(1), u"-|Jornal|Globo|Terça|20:30|00:45|Confirmado"_qs);
        ui().showConfirmed->click();

        ui().applyButton->click();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
        QCOMPARE(windows->frm_editpgm->queuedCount(), 0);
        QCOMPARE(tvRows(), (QStringList{u"Chaves|chaves|SBT|36000|2|segunda|1800"_qs,
                                        u"Jornal|jornal|Globo|73800|2|segunda|2700"_qs,
                                        u"Jornal|jornal|Globo|73800|3|terça|2700"_qs,
                                        u"Novela|novela|Globo|76500|3|terça|3600"_qs,
                                        u"Novela|novela|Globo|75600|4|quarta|3600"_qs,
                                        u"Novela|novela|Globo|75600|5|quinta|3600"_qs}));
        QVERIFY(window().isVisible());
        QCOMPARE(shownRows(), (QStringList{Unmarked(kDifferences[0]), kDifferences[2]}));
        QCOMPARE(ui().summaryLabel->text(),
                 u"Guia: "_qs + guidePath() + u" — 2 diferenças entre a grade e o guia."_qs);

        // The one left to drop, once asked for.
        setMark(1, true);
        ui().applyButton->click();
        QCOMPARE(db->scalar(u"select count(*) from tv where programa = 'Novela' and diasemana = 4"_qs), 0);
        QCOMPARE(shownRows(), QStringList{Unmarked(kDifferences[0])});

        ui().applyButton->click();
        QCOMPARE(dialogs.texts(), QStringList{u"Nenhuma alteração marcada para aplicar."_qs});
    }

    // With the marks it starts with, Aplicar moves the evening slot to where its airing went and keeps the
    // cancelled repeat's, which may be back next week.
    void aplicarWithTheFirstMarksWhenTheRepeatIsCancelled()
    {
        AddEvents(*db, {u"Novela|Globo|3|14:30|60"_qs, u"Novela|Globo|3|21:00|60"_qs});
        QVERIFY(loadGuide(Guide({u"Novela|15|21:15|60"_qs})));
        window().show();
        QCOMPARE(shownRows(),
                 (QStringList{u"[ ]|Novela|Globo|Terça|14:30|01:00|Não passa nesta semana"_qs,
                              u"[x]|Novela|Globo|Terça|21:00|01:00|Horário mudou (de 21:00 para 21:15)"_qs}));
        ui().applyButton->click();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
        QCOMPARE(tvRows(), (QStringList{u"Novela|novela|Globo|52200|3|terça|3600"_qs,
                                        u"Novela|novela|Globo|76500|3|terça|3600"_qs}));
        QCOMPARE(shownRows(), QStringList{u"[ ]|Novela|Globo|Terça|14:30|01:00|Não passa nesta semana"_qs});
    }

    void cancelarChangesNothing()
    {
        openOnTheFixture();
        ui().cancelButton->click();
        QVERIFY(!window().isVisible());
        QCOMPARE(tvRows(), kTvBefore);
        QCOMPARE(windows->frm_editpgm->queuedCount(), 0);
        QVERIFY(dialogs.shown.isEmpty());
    }

    // A refused OK writes none of the marked changes; the marks stay and the same Aplicar goes through once
    // the cause is gone.
    void failedOkLeavesTheScheduleAsItWas_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("another writer holds the database") << u"lock"_qs;
        // The move is an update that runs before the insert: it must not stay.
        QTest::newRow("the insert is refused after the update ran") << u"trigger"_qs;
    }
    void failedOkLeavesTheScheduleAsItWas()
    {
        QFETCH(QString, fault);
        openOnTheFixture();
        Connection other;
        if (fault == u"lock") {
            windows->main_frm->ADOConnectiontv.SetBusyTimeoutMs(0);
            other.Open(db->path());
            other.BeginTransaction();
        } else {
            db->exec(
                u"create trigger recusa before insert on tv begin select raise(abort, 'recusado'); end"_qs);
        }

        ui().applyButton->click();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
        QCOMPARE(tvRows(), kTvBefore);
        QCOMPARE(shownRows(), kDifferences);
        QVERIFY(window().isVisible());

        if (fault == u"lock")
            other.Rollback();
        else
            db->exec(u"drop trigger recusa"_qs);
        dialogs.clear();
        ui().applyButton->click();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
        QCOMPARE(shownRows(), QStringList{kDifferences[2]});
    }

    // Another program holding the file shut (not even readable): Aplicar waits through the lock wait, and
    // Cancelar ends it with one message, nothing written and the marks kept, also when nothing else has
    // reached the editor yet; once the file is free the same Aplicar writes.
    void aplicarUnderAnExclusiveLockTellsOnce()
    {
        windows.reset();
        windows = CreateWindows(*services, WindowCreation::OnFirstUse);
        QVERIFY(windows);
        openOnTheFixture();
        QVERIFY(!windows->frm_editpgm.ifCreated());
        ScriptedLockWait wait;
        wait.cancelAfterMs = 300;
        windows->writer->setLockWait(&wait);
        // Anything that still waited inside the engine would end the test's time, not pass it.
        windows->main_frm->ADOConnectiontv.SetBusyTimeoutMs(1000);
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(db->path()).constData(), &other, SQLITE_OPEN_READWRITE,
                                 nullptr),
                 SQLITE_OK);
        const auto closeOther = qScopeGuard([other] { sqlite3_close(other); });
        QCOMPARE(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);

        ui().applyButton->click();
        QVERIFY2(dialogs.shown.size() == 1, qPrintable(dialogs.texts().join(u'\n')));
        QVERIFY2(dialogs.shown[0].text.startsWith(u"O banco de dados está em uso por outro programa"),
                 qPrintable(dialogs.shown[0].text));
        QCOMPARE(wait.finishedCount, 1);
        QVERIFY(wait.pauses.last() >= 300);
        QCOMPARE(shownRows(), kDifferences);

        sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
        QCOMPARE(tvRows(), kTvBefore);
        dialogs.clear();
        ui().applyButton->click();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
        QCOMPARE(shownRows(), QStringList{kDifferences[2]});
    }

    // The guide of the last import is refreshed from its address by the monitor; the check runs by itself
    // after each refresh that brings a guide, and new differences are told once, also across a restart. The
    // tray's item counts the programs until the window is opened, which then checks the kept copy with no
    // network, and Aplicar writes what the guide says.
    void backgroundCheckTellsEachChangeOnce()
    {
        LocalHttpServer server;
        server.serve("/guia.xml", "application/xml", Guide(kProgrammes));
        server.validate("/guia.xml", "\"v1\"", "Mon, 14 Dec 2026 06:00:00 GMT");
        RememberGuideSource(settings, server.url("/guia.xml"));
        AddEvents(*db, kEvents);
        const int balloonsBefore = tray().balloonCount();

        tickAndRefresh();
        QCOMPARE(tray().balloonCount(), balloonsBefore + 1);
        QCOMPARE(tray().lastBalloonBody(), u"A grade mudou: 2 programas"_qs);
        QCOMPARE(tray().lastNoticeAction().label, u"Conferir grade"_qs);
        QCOMPARE(trayCheckItem()->text(), u"&Conferir grade com o guia (2)"_qs);

        // The same guide again, under another ETag and after a restart: nothing new to tell.
        server.serve("/guia.xml", "application/xml", Guide(kProgrammes));
        server.validate("/guia.xml", "\"v2\"", "Mon, 14 Dec 2026 18:00:00 GMT");
        windows.reset();
        QVERIFY(startProgram());
        QCOMPARE(trayCheckItem()->text(), u"&Conferir grade com o guia (2)"_qs);
        const int balloonsAfterRestart = tray().balloonCount();
        tickAndRefresh();
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(tray().balloonCount(), balloonsAfterRestart);

        // The news moves too: one program, one more notice.
        QStringList moved = kProgrammes;
        moved[2] = u"Jornal|14|20:45|60"_qs;
        server.serve("/guia.xml", "application/xml", Guide(moved));
        server.validate("/guia.xml", "\"v3\"", "Tue, 15 Dec 2026 06:00:00 GMT");
        clock.advanceSecs(12 * 3600 + 30 * 60); // Tuesday 22:30, after the evening's programs
        tickAndRefresh();
        QCOMPARE(tray().balloonCount(), balloonsAfterRestart + 1);
        QCOMPARE(tray().lastBalloonBody(), u"A grade mudou: 1 programa"_qs);

        // Offline from here: the window reads the copy kept beside tv.mdb.
        server.stall("/guia.xml");
        openFromTrayOnTheKeptCopy();
        QCOMPARE(trayCheckItem()->text(), u"&Conferir grade com o guia"_qs);
        QVERIFY(windows->frm_importarxmltv->loadedGuide() == nullptr);
        QVERIFY2(ui().summaryLabel->text().contains(u"(cópia guardada em "_qs),
                 qPrintable(ui().summaryLabel->text()));
        QStringList expected = kDifferences;
        expected[0] = u"[x]|Jornal|Globo|Segunda|20:30|00:45|Horário mudou (de 20:30 para 20:45); duração "
                      "mudou (de 00:45 para 01:00)"_qs;
        QCOMPARE(shownRows(), expected);

        ui().applyButton->click();
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
        QCOMPARE(tvRows(), (QStringList{u"Chaves|chaves|SBT|36000|2|segunda|1800"_qs,
                                        u"Jornal|jornal|Globo|74700|2|segunda|3600"_qs,
                                        u"Jornal|jornal|Globo|73800|3|terça|2700"_qs,
                                        u"Novela|novela|Globo|76500|3|terça|3600"_qs,
                                        u"Novela|novela|Globo|75600|4|quarta|3600"_qs,
                                        u"Novela|novela|Globo|75600|5|quinta|3600"_qs}));
        QCOMPARE(shownRows(), QStringList{kDifferences[2]});
    }

    // A source that fails is told of once, not at every try; the kept copy stays usable.
    void failingRefreshIsToldOnce()
    {
        LocalHttpServer server;
        server.serve("/guia.xml", "text/plain", "fora do ar", 503);
        RememberGuideSource(settings, server.url("/guia.xml"));
        const int balloonsBefore = tray().balloonCount();
        tickAndRefresh();
        QCOMPARE(tray().balloonCount(), balloonsBefore + 1);
        QVERIFY2(tray().lastBalloonBody().startsWith(u"Não foi possível baixar o guia de "_qs),
                 qPrintable(tray().lastBalloonBody()));
        QVERIFY(tray().lastBalloonBody().endsWith(
            u"A grade continua sendo conferida com a última cópia guardada do guia."_qs));
        clock.advanceSecs(3600);
        tickAndRefresh();
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(tray().balloonCount(), balloonsBefore + 1);
    }

    // The editor's queue belongs to the program open in it.
    void aplicarWaitsForTheEditorToClose()
    {
        openOnTheFixture();
        windows->frm_editpgm->novo_evento = true;
        windows->frm_editpgm->show();
        windows->writer->add(u"delete from tv where programa='Chaves'"_qs);
        ui().applyButton->click();
        QCOMPARE(
            dialogs.texts(),
            QStringList{u"Feche a janela de edição do programa antes de aplicar as alterações do guia."_qs});
        QCOMPARE(windows->frm_editpgm->queuedCount(), 1);
        QCOMPARE(tvRows(), kTvBefore);
    }
};

QTEST_MAIN(TestConferirGrade)
#include "test_conferirgrade.moc"
