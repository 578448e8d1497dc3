/*
 * Runs the main window and the windows it opens against a throwaway database, a clock set by the
 * case and recorders for dialogs and speech, and checks what the user would read, see and hear. A
 * case usually adds airings first, then calls restartAt to build the windows at a chosen date and
 * time, and from there moves on with tickAt or by calling timer handlers by hand. Results are read
 * back from labels, the grid, the tray's balloons, the dialogs shown and the texts spoken. Most
 * settings and rows must be in place before restartAt, because the first announcement is made
 * during the start. Timers are called directly, so no case waits for real seconds to pass.
 */
#include "about.h"
#include "appfixture.h"
#include "appwindows.h"
#include "balloonpopup.h"
#include "desktopnotifier.h"
#include "editpgm.h"
#include "fakeclock.h"
#include "fakenotificationservice.h"
#include "guiderefresh.h"
#include "guidewatch.h"
#include "importarxmltv.h"
#include "keptguide.h"
#include "main_tv.h"
#include "monitor.h"
#include "piegauge.h"
#include "privatebus.h"
#include "querymodel.h"
#include "quiethours.h"
#include "recordingvoice.h"
#include "scripteddialogs.h"
#include "services.h"
#include "stuckguidereader.h"
#include "testdatabase.h"
#include "trayicon.h"
#include "ui_editpgm.h"
#include "ui_importarxmltv.h"
#include "ui_main_tv.h"
#include "ui_verificar_eventos.h"
#include "verificar_eventos.h"
#include "xmltvloader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// Wednesday 16/12/2026 unless a test says otherwise.
const QDate kWednesday(2026, 12, 16);
// Weekday 7 in the tables, where Sunday is 1: the day after it has to wrap to 1, since a plain 7 +
// 1 would match no row.
const QDate kSaturday(2026, 12, 19);

// A text as a plain SQLite literal.
QString lit(const char* text)
{
    // Inside an SQLite literal a quote is written twice, so Grey's becomes Grey''s. The outer
    // quotes are not added here; the statement that takes the text supplies them.
    return QString::fromUtf8(text).replace(u'\'', QStringLiteral("''"));
}

} // namespace

// QTest runs each private slot as a case, with init before and cleanup after each data row, so no
// row sees what another left in the database. QObject has to stay the first base, because moc
// requires it; the fixture comes second.
class TestMainTv : public QObject, public AppFixture
{
    Q_OBJECT

    Tmain_frm& main() { return *windows->main_frm; }
    // Read from the label itself, so comparisons include what is easily overlooked: the three
    // spaces after each program and the carriage return before the waiting time.
    QString onAirText() { return main().ui()->label_programa->text(); }
    QString pieLabel() { return main().ui()->label_pie->text(); }
    // The channels and speech forms of the programs on the air, in announcement order.
    QStringList onAirChannels()
    {
        QStringList channels;
        // The order is kept as the monitor gives it, since the speech takes its turns in the same
        // order; sorting here would hide a change of it.
        for (const OnAirProgram& program : main().monitor->onAir())
            channels.append(program.channel);
        return channels;
    }
    QStringList onAirSpeech()
    {
        QStringList speech;
        for (const OnAirProgram& program : main().monitor->onAir())
            speech.append(program.speech);
        return speech;
    }
    // The share of the program still to come, in percent: it starts at 100 and falls to 0, and is
    // also 0 with nothing on the air.
    int gauge() { return main().ui()->progresspgm->shownProgress(); }

    void addChannel(const char* name, int numero)
    {
        // Chained arg calls fill the lowest marker left in the string, so a channel name must not
        // contain one such as %1. The quotes around %1 belong to the literal that lit prepares.
        db->exec(QStringLiteral("insert into canais (canal, numero) values ('%1', %2)")
                     .arg(lit(name))
                     .arg(numero));
    }
    const QAbstractItemModel& gridModel() { return *main().ui()->gridtv->model(); }

private slots:
    void init()
    {
        // The fixture has to be up before the channels go in, because addChannel writes through
        // its database. These two are the only registered channels a case starts with; the one on
        // windows made at first use adds a third and counts three.
        setUpProgram();
        addChannel("Globo", 5);
        addChannel("SBT", 12);
    }
    // QTest calls this after a failed case too, so a check that returns early still leaves a fresh
    // start for the next row.
    void cleanup() { tearDownProgram(); }

    void missingDatabaseEndsBeforeAnyWindow()
    {
        // CreateWindows is called directly instead of restartAt, since the failed creation is
        // itself the result under test and no window may be used afterwards.
        QFile::remove(db->path());
        QVERIFY(!CreateWindows(*services));
        QCOMPARE(dialogs.shown.size(), 1);
        // The second line says where the file was looked for and how to make one there.
        const QStringList lines = dialogs.shown[0].text.split(u'\n');
        // A failed QCOMPARE leaves the function, so this check also guards the lines[1] below
        // against a message of one line.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], u"Banco de dados não encontrado, reinstale o aplicativo..."_qs);
        // The message shows the folder in the platform's own notation, so the expected path is
        // converted the same way before it is searched for.
        QVERIFY2(lines[1].contains(QDir::toNativeSeparators(QFileInfo(db->path()).absolutePath())),
                 qPrintable(lines[1]));
        QVERIFY(lines[1].contains(u"criar_banco"_qs));
        QCOMPARE(dialogs.shown[0].caption, u"ATENÇÂO"_qs);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
    }

    void fileThatIsNoDatabaseIsAClearError()
    {
        // The file exists and can be opened, unlike in the case before; the failure can only come
        // from its content. Truncate matters: without it the rest of the real database would stay
        // behind the text.
        QFile file(db->path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("this is not a database, just some text that fills the header and more.");
        // Closing writes the buffered text to disk before CreateWindows reads the file.
        file.close();
        QVERIFY(!CreateWindows(*services));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
        // The exact wording is left open here; an error box without any text would be the failure.
        QVERIFY(!dialogs.shown[0].text.isEmpty());
    }

    void windowsAreCreatedWithTheirCaptions()
    {
        QVERIFY(restartAt(kWednesday, "10:00:00"));
        // Hidden in the tray, the title waits; it carries the on-air text from the show on.
        QCOMPARE(main().windowTitle(), u"TV"_qs);
        QCOMPARE(windows->frm_editpgm->windowTitle(), u"Editar programa"_qs);
        QCOMPARE(windows->AboutBox->windowTitle(), u"About"_qs);
        // Hidden, with nothing on the air: the monitor wakes itself when something is due; neither the
        // ten-second refresh, the pie nor the speech wakes the program. Shown, the refresh runs.
        QVERIFY(main().monitor->wake().isActive());
        // Ten-second refreshes are for the eye only. While hidden, the monitor's own wake timer
        // has to be enough to announce the next airing.
        QVERIFY(!main().timer_atualiza.isActive());
        QVERIFY(!main().timer_pie.isActive() && !main().timer_fala.isActive());
        QVERIFY(!main().timer_continua_animation.isActive());
        QCOMPARE(main().timer_atualiza.interval(), 10000);
        QCOMPARE(main().timer_pie.interval(), 1000);
        // Two seconds inside a window of seven gives ticks at 2, 4 and 6 seconds, hence the three
        // utterances per announcement that the speech cases make by hand. Changing either interval
        // changes that count.
        QCOMPARE(main().timer_fala.interval(), 2000);
        QCOMPARE(main().timer_continua_animation.interval(), 7000);
        QCOMPARE(main().ui()->label_date->text(), u"Hoje é quarta dia 16/12/2026, 10:00:00"_qs);
        QVERIFY(main().ui()->ComSom->isChecked());
        main().show();
        QVERIFY(main().timer_atualiza.isActive());
        // The title drops the trailing space of the on-air text, which the label keeps.
        QCOMPARE(main().windowTitle(), u"TV - Nada no ar, neste momento..."_qs);
        main().hide();
        QVERIFY(!main().timer_atualiza.isActive());
    }

    void scheduleStatementSwitchesAtSix_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("nextDayCondition");
        // With one line expected there is no next-day part to look at, so the last column stays
        // empty and is not read.
        QTest::newRow("17:59:59") << kWednesday << u"17:59:59"_qs << 1 << QString();
        QTest::newRow("18:00:00") << kWednesday << u"18:00:00"_qs << 3 << u" and diasemana = 5 order by"_qs;
        // Wednesday's 4 becomes 5 by adding one, but Saturday's 7 has to become 1.
        QTest::newRow("saturday wraps to sunday")
            << kSaturday << u"18:00:00"_qs << 3 << u" and diasemana = 1 order by"_qs;
    }
    void scheduleStatementSwitchesAtSix()
    {
        QFETCH(QDate, date);
        QFETCH(QString, time);
        QFETCH(int, lines);
        QFETCH(QString, nextDayCondition);
        QVERIFY(restartAt(date, time));
        // Before 18:00 the statement is one select for today. From 18:00:00 on it is three lines:
        // today's select, the word Union, and a select for the early hours of the next day.
        QCOMPARE(main().monitor->tvqry.SQL.Count(), lines);
        if (lines == 3) {
            const QStringList text = main().monitor->tvqry.SQL.Text().split(u'\n');
            QCOMPARE(text[1], u"Union"_qs);
            // The two parts are checked as one run of text, for Wednesday "hora <= #6:00# and
            // diasemana = 5 order by": the 6:00 limit must sit in the next day's select, and the
            // ordering must follow the whole union.
            QVERIFY(text[2].contains(u"hora <= #6:00#"_qs + nextDayCondition));
        }
    }

    void saturdayEveningKeepsTodayAheadOfSunday()
    {
        // Sunday's row is smaller both in weekday (1 against 7) and in time (01:00 against 22:00),
        // so ordering by either alone would put it first. Only an order that knows which day is
        // today gives the expected grid.
        addAiring("Madrugada", "Globo", 1, "01:00:00", "01:00:00");
        addAiring("Sabado Noite", "SBT", 7, "22:00:00", "01:00:00");
        QVERIFY(restartAt(kSaturday, "20:00:00"));
        QCOMPARE(gridColumn(gridModel(), 1), (QStringList{u"Sabado Noite"_qs, u"Madrugada"_qs}));
        // From 20:00 to 22:00 is two hours; the 12 is SBT's channel number. A wait counted to
        // Madrugada would show that the wrong row was taken as the next one.
        QVERIFY(onAirText().contains(u"2 horas para o próximo programa: Sabado Noite (12)"_qs));
    }

    // Yesterday's program that runs past midnight is still on the air after it: text, balloon, pie, once;
    // it is not one of today's rows in the grid. Saturday's case runs across the week's end too.
    void programOfYesterdayRunsPastMidnight_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("yesterday");
        // The second column is the weekday the airing is stored under, one before today's: 3 for a
        // Wednesday, and 7 for a Sunday, whose own number is 1.
        QTest::newRow("Tuesday night into Wednesday") << kWednesday << 3;
        QTest::newRow("Saturday night into Sunday") << kSaturday.addDays(1) << 7;
    }
    void programOfYesterdayRunsPastMidnight()
    {
        QFETCH(QDate, today);
        QFETCH(int, yesterday);
        // Starts at 23:30 and lasts two hours, so it ends at 01:30 of the day the case runs in.
        addAiring("Corujao", "Globo", yesterday, "23:30:00", "02:00:00");
        addAiring("Madrugada", "Globo", yesterday, "01:00:00", "00:30:00"); // yesterday, long over
        QVERIFY(restartAt(today, "00:00:06"));
        const QString expected = u"No ar, neste momento: Corujao no canal: Globo (5)   "_qs;
        QCOMPARE(onAirText(), expected);
        QCOMPARE(main().systrayicon->lastBalloonBody(), expected);
        QCOMPARE(main().systrayicon->balloonCount(), 1);
        QCOMPARE(onAirChannels(), QStringList{u"Globo"_qs});
        // On the air and in the grid are separate questions: the grid lists by the day an airing
        // is stored under, so it stays empty although a program is announced.
        QCOMPARE(main().ui()->gridtv->model()->rowCount(), 0);
        tickAt("00:00:06"); // the tick that also reads the pie's rows
        main().timer_pieTimer();
        QCOMPARE(pieLabel(), u"Corujao"_qs);
        QCOMPARE(gauge(), 75); // 90 of its 120 minutes to go

        // Madrugada's start time is exactly now, but its weekday is yesterday's. Matching by the
        // time alone would add it to the text and raise a second balloon.
        tickAt("01:00:00");
        QCOMPARE(onAirText(), expected);
        QCOMPARE(main().systrayicon->balloonCount(), 1);
        // One minute past the end at 01:30, so Corujao has to be gone.
        tickAt("01:31:00");
        QVERIFY2(onAirText().startsWith(u"Nada no ar"_qs), qPrintable(onAirText()));
    }

    void oneProgramOnAirIsAnnouncedOnce()
    {
        // The last argument is the form for the voice. It differs from the name on purpose of the
        // check: the text must show "Jornal" while the speech list holds "jor nau".
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00", "jor nau");
        QVERIFY(restartAt(kWednesday, "21:35:00"));
        const QString expected = u"No ar, neste momento: Jornal no canal: Globo (5)   "_qs;
        QCOMPARE(onAirText(), expected);
        QCOMPARE(main().systrayicon->hint(), expected);
        // The title takes the on-air text only once the window is shown, and without the three
        // trailing spaces that the label and the tray hint keep.
        main().show();
        QCOMPARE(main().windowTitle(), u"TV - No ar, neste momento: Jornal no canal: Globo (5)"_qs);
        main().hide();
        QCOMPARE(main().systrayicon->lastBalloonTitle(), u"Atenção para a TV!"_qs);
        QCOMPARE(main().systrayicon->lastBalloonBody(), expected);
        QCOMPARE(main().systrayicon->balloonCount(), 1);
        QVERIFY(main().systrayicon->animating());
        QVERIFY(main().timer_continua_animation.isActive());
        QCOMPARE(onAirSpeech(), QStringList{u"jor nau"_qs});
        QCOMPARE(onAirChannels(), QStringList{u"Globo"_qs});

        // The same program is still on the air at the next tick; only a change in what is on the
        // air may raise another balloon.
        tickAt("21:35:10");
        QCOMPARE(main().systrayicon->balloonCount(), 1);
    }

    // The announcement's tray animation lasts its seven seconds and stops by itself, on the resting icon.
    void announcementAnimatesTheTrayForItsSevenSeconds()
    {
        addAiring("Jornal", "Globo", 4, "21:00:00", "01:00:00", "jor nau");
        QVERIFY(restartAt(kWednesday, "21:40:00"));
        TrayIcon& tray = *main().systrayicon;
        // The length of the animation is counted in steps, not measured: 7000 ms divided by the
        // step length must give 35, otherwise the animation and the announcement would end at
        // different moments.
        const int steps = main().timer_continua_animation.interval() / TrayIcon::AnimationStepMs;
        QCOMPARE(steps, 35);
        // Starts at 1 and stops before steps, so it makes 34 of the 35 steps: the icon must still
        // be moving after these, and the single step below must be the one that stops it.
        for (int step = 1; step < steps; ++step)
            tray.stepAnimation();
        QVERIFY(tray.animating());
        tray.stepAnimation();
        QVERIFY(!tray.animating());
        QCOMPARE(tray.iconIndex(), 0);
    }

    void twoProgramsAreSpokenInTurnDuringOneAnnouncement()
    {
        // Both overlap at 21:40. Novela is given no speech form, which shows below how such a
        // program is spoken.
        addAiring("Jornal", "Globo", 4, "21:00:00", "01:00:00", "jor nau");
        addAiring("Novela", "SBT", 4, "21:30:00", "01:00:00");
        QVERIFY(restartAt(kWednesday, "21:40:00"));
        QCOMPARE(onAirText(),
                 u"No ar, neste momento: Jornal no canal: Globo (5)   Novela no canal: SBT (12)   "_qs);

        // The three ticks of timer_fala inside the seven-second window.
        main().timer_falaTimer();
        // Each call speaks one program and moves on to the next, so the third call is back at the
        // first of the two.
        main().timer_falaTimer();
        main().timer_falaTimer();
        // An utterance is the speech form, " . " and the channel. Novela's form is empty, so its
        // turn is just " . SBT"; the written name is not used in its place.
        QCOMPARE(voice.spoken, (QStringList{u"jor nau . Globo"_qs, u" . SBT"_qs, u"jor nau . Globo"_qs}));
        QVERIFY(std::all_of(voice.flagsSeen.begin(), voice.flagsSeen.end(), [](int f) { return f == 1; }));

        // Stands for the end of the seven seconds. This one handler has to stop the speech, the
        // animation and itself, and put the resting icon back.
        main().timer_continua_animationTimer();
        QVERIFY(!main().timer_continua_animation.isActive());
        QVERIFY(!main().timer_fala.isActive());
        QVERIFY(!main().systrayicon->animating());
        QCOMPARE(main().systrayicon->iconIndex(), 0);

        // The first program ends: the remaining one is announced again.
        tickAt("22:01:00");
        // Jornal ran until 22:00:00, so what is on the air shrank from two programs to one. A
        // program ending is a change too, and starts a whole new announcement with balloon and
        // speech.
        QCOMPARE(onAirText(), u"No ar, neste momento: Novela no canal: SBT (12)   "_qs);
        QCOMPARE(main().systrayicon->balloonCount(), 2);
        QVERIFY(main().timer_fala.isActive());
    }

    // Inside the quiet hours nothing is spoken but the notice shows; when they end, what is still on the air
    // is spoken once. A program that ended meanwhile is not.
    void quietHoursHoldSpeechBackUntilTheirEnd_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QStringList>("spokenAtTheEnd");
        // From 21:30 one hour reaches 22:30, past the quiet end at 22:00; the twenty minutes of
        // the next row end at 21:50, inside it.
        QTest::newRow("still on the air") << u"01:00:00"_qs << QStringList{u"jor nau . Globo"_qs};
        QTest::newRow("ended inside the quiet") << u"00:20:00"_qs << QStringList{};
    }
    void quietHoursHoldSpeechBackUntilTheirEnd()
    {
        QFETCH(QString, duration);
        QFETCH(QStringList, spokenAtTheEnd);
        // Set before the start, because the announcement under test is made while the windows are
        // being created.
        SetQuietHours(settings, ParseQuietHours(u"21:00 às 22:00"_qs));
        addAiring("Jornal", "Globo", 4, "21:30:00", duration, "jor nau");
        QVERIFY(restartAt(kWednesday, "21:35:00"));
        QCOMPARE(main().systrayicon->balloonCount(), 1);
        // The speech timer's handler is called as during any announcement; the quiet hours must be
        // asked at this point too, not only when the announcement begins.
        main().timer_falaTimer();
        main().timer_falaTimer();
        QVERIFY(voice.spoken.isEmpty());

        // The last tick inside the quiet hours. The end itself, 22:00:00, no longer belongs to
        // them.
        tickAt("21:59:50");
        QVERIFY(voice.spoken.isEmpty());
        tickAt("22:00:00");
        // What was held back is spoken by the tick that finds the quiet hours over, without
        // timer_falaTimer being called again here.
        QCOMPARE(voice.spoken, spokenAtTheEnd);
        tickAt("22:00:10");
        QCOMPARE(voice.spoken, spokenAtTheEnd); // once
    }

    // What the quiet hours held back is settled when they end: spoken if sound is on then, dropped if it is
    // off. Turning sound on owes nothing, inside the quiet hours or after them. Quiet hours 21:00-22:00,
    // Jornal 21:30-22:30. Steps: "start HH:MM:SS", "tick HH:MM:SS", "fala" (the announcement's three
    // utterances and its end), "off"/"on" (the "Com som" item).
    void heldBackSpeechIsSettledWhenTheQuietHoursEnd_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("spoken");
        // One utterance, not the usual three: held-back speech is made up for a single time.
        const QStringList once{u"jor nau . Globo"_qs};
        QTest::newRow("sound on throughout")
            << QStringList{u"start 21:35:00"_qs, u"fala"_qs, u"tick 21:59:50"_qs, u"tick 22:00:00"_qs,
                           u"tick 22:00:10"_qs}
            << once;
        // The debt is settled at 22:00:00 with sound off and so dropped. Turning sound on
        // afterwards must not bring it back, neither ten seconds nor five minutes later.
        QTest::newRow("sound off as they end, on after")
            << QStringList{u"start 21:35:00"_qs, u"fala"_qs,         u"off"_qs, u"tick 22:00:00"_qs, u"on"_qs,
                           u"tick 22:00:10"_qs,  u"tick 22:05:00"_qs}
            << QStringList{};
        // Only the state of the sound at 22:00:00 counts; its being off at 21:50:00 in between
        // does not cancel what is owed.
        QTest::newRow("sound off and on again before they end")
            << QStringList{u"start 21:35:00"_qs, u"fala"_qs,         u"off"_qs, u"tick 21:50:00"_qs, u"on"_qs,
                           u"tick 22:00:00"_qs,  u"tick 22:00:10"_qs}
            << once;
        // Starts at 21:25, before the airing, so that sound is already off when Jornal is
        // announced at 21:35. Nothing was held back by the quiet hours then, so nothing is owed at
        // their end.
        QTest::newRow("announced with sound off, on inside them")
            << QStringList{u"start 21:25:00"_qs, u"off"_qs, u"tick 21:35:00"_qs,
                           u"fala"_qs,           u"on"_qs,  u"tick 22:00:00"_qs,
                           u"tick 22:00:10"_qs}
            << QStringList{};
        // The utterance comes at 22:00:00; switching sound off and on later must not repeat it for
        // a program that is still on the air.
        QTest::newRow("sound off and on after they end")
            << QStringList{u"start 21:35:00"_qs, u"fala"_qs, u"tick 22:00:00"_qs, u"off"_qs, u"on"_qs,
                           u"tick 22:00:10"_qs}
            << once;
    }
    void heldBackSpeechIsSettledWhenTheQuietHoursEnd()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, spoken);
        SetQuietHours(settings, ParseQuietHours(u"21:00 às 22:00"_qs));
        addAiring("Jornal", "Globo", 4, "21:30:00", "01:00:00", "jor nau");
        // The steps run in the order written, each on the state the one before left. The part
        // after the first space is the time; for "fala", "off" and "on" it is empty and not used.
        for (const QString& step : steps) {
            const QString time = step.section(u' ', 1);
            if (step.startsWith(u"start")) {
                QVERIFY(restartAt(kWednesday, time));
            } else if (step.startsWith(u"tick")) {
                tickAt(time);
            } else if (step == u"fala") {
                // One full announcement: three utterances, then its end, so that later steps start
                // with the speech timer stopped.
                for (int utterance = 0; utterance < 3; ++utterance)
                    main().timer_falaTimer();
                main().timer_continua_animationTimer();
            } else {
                // Checks the state before the click: "off" needs sound to be on now, "on" needs it
                // off. As trigger only flips the item, a step list that asks for the state it
                // already has fails here instead of doing the reverse.
                QCOMPARE(main().ui()->ComSom->isChecked(), step == u"off");
                main().ui()->ComSom->trigger();
            }
        }
        QCOMPARE(voice.spoken, spoken);
    }

    void quietHoursAreReadAsASpan_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QTime>("inside");
        QTest::addColumn<QTime>("outside");
        // The start belongs to the span and the end does not: 21:00 is inside, 22:30 is already
        // outside.
        QTest::newRow("evening") << u"21:00 às 22:30"_qs << true << QTime(21, 0) << QTime(22, 30);
        // A start later than the end means the span crosses midnight, so 3:00 is inside and noon
        // is not. The row also covers "as" without its accent and an hour of one digit.
        QTest::newRow("across midnight") << u"22:00 as 7:00"_qs << true << QTime(3, 0) << QTime(12, 0);
        QTest::newRow("with a dash") << u"13:00-14:00"_qs << true << QTime(13, 59, 59) << QTime(14, 0);
        // Equal ends could be read as no time at all or as the whole day, so the text is refused.
        QTest::newRow("same ends") << u"10:00 às 10:00"_qs << false << QTime() << QTime();
        QTest::newRow("not a time") << u"25:00 às 07:00"_qs << false << QTime() << QTime();
        QTest::newRow("one end only") << u"22:00"_qs << false << QTime() << QTime();
    }
    void quietHoursAreReadAsASpan()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(QTime, inside);
        QFETCH(QTime, outside);
        const std::optional<QuietHours> hours = ParseQuietHours(typed);
        QCOMPARE(hours.has_value(), valid);
        // The rows with an invalid text carry null times and give no span, so there is nothing to
        // ask or dereference.
        if (valid) {
            QVERIFY(hours->contains(inside));
            QVERIFY(!hours->contains(outside));
        }
    }

    void soundOffStillAnnouncesSilently()
    {
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00", "jor nau");
        QVERIFY(restartAt(kWednesday, "21:30:00"));
        // Sound is turned off after the start has already announced Jornal, so the balloon and the
        // animation are running and only the voice has to fall silent.
        main().ui()->ComSom->trigger();
        QVERIFY(!main().ui()->ComSom->isChecked());
        main().timer_falaTimer();
        main().timer_falaTimer();
        QVERIFY(voice.spoken.isEmpty());
        QCOMPARE(main().systrayicon->balloonCount(), 1);
        QVERIFY(main().systrayicon->animating());

        main().ui()->ComSom->trigger();
        // The announcement is still going on, so the very next call speaks: turning the sound on
        // needs no new announcement.
        main().timer_falaTimer();
        QCOMPARE(voice.spoken, QStringList{u"jor nau . Globo"_qs});
    }

    // Speech that cannot be heard is told once per cause, across restarts: again only for another reason, or
    // after speech could be heard in between (an empty reason). It never hides the announcement on the
    // program's own popup (no notification service, no tray): it waits until that is closed.
    void speechNoticeIsToldOncePerCause_data()
    {
        QTest::addColumn<QStringList>("reasons"); // one per start
        QTest::addColumn<QList<bool>>("told");
        const QString none = u"nenhum servidor de som nem placa de som foi encontrado"_qs;
        QTest::newRow("the same reason again") << QStringList{none, none} << QList<bool>{true, false};
        // Two different causes are told one after the other, although the first was told already:
        // what is remembered is the reason, not merely that a notice was shown.
        QTest::newRow("another reason") << QStringList{none, u"outra causa"_qs} << QList<bool>{true, true};
        // The empty reason in the middle is told to nobody, but it clears the remembered cause, so
        // the third start tells the same reason again.
        QTest::newRow("heard in between")
            << QStringList{none, QString(), none} << QList<bool>{true, false, true};
    }
    void speechNoticeIsToldOncePerCause()
    {
        QFETCH(QStringList, reasons);
        QFETCH(QList<bool>, told);
        addAiring("Jornal", "Globo", 4, "21:30:00", "01:00:00", "jor nau");
        const QString announcement = u"No ar, neste momento: Jornal no canal: Globo (5)   "_qs;
        for (int start = 0; start < reasons.size(); ++start) {
            // The windows are started again for each reason while the settings stay, which is
            // where the memory of the last cause has to survive.
            QVERIFY(restartAt(kWednesday, "21:35:00"));
            TrayIcon& tray = *main().systrayicon;
            QCOMPARE(tray.balloonCount(), 1);
            main().reportSpeechUnavailable(reasons[start]);
            // The start's own announcement is balloon 1; a notice that is told counts as the
            // second, even while it still waits behind the first.
            QCOMPARE(tray.balloonCount(), told[start] ? 2 : 1);
            BalloonPopup* popup = tray.balloonPopup();
            QVERIFY(popup && popup->isVisible());
            QVERIFY2(popup->body().startsWith(announcement), qPrintable(popup->body()));
            // Emits the signal by name, because QTimer::timeout is private to QTimer and cannot be
            // emitted from here directly. It closes the announcement without waiting for its time
            // to run out.
            QVERIFY(QMetaObject::invokeMethod(&popup->closeTimer(), "timeout"));
            // With a notice waiting, the popup stays and shows it next; with none, it goes away.
            QCOMPARE(popup->isVisible(), told[start]);
            if (told[start])
                QCOMPARE(popup->body(), u"A voz não está disponível: "_qs + reasons[start] +
                                            u". Os programas continuam sendo anunciados por escrito."_qs);
        }
    }

    // Where a notification service runs, the notice about the voice goes beside the announcement, and its
    // "Mostrar programação" shows the window.
    void speechNoticeShowsTheScheduleFromTheNotificationService()
    {
        PrivateBus bus;
        if (!bus.isRunning())
            QSKIP("dbus-daemon could not be started");
        // The service and the program each get a connection of their own, so the notice really
        // travels over the bus as it would between two processes.
        FakeNotificationService service(bus.connect(u"service"_qs));
        QVERIFY(service.registered());
        QVERIFY(restartAt(kWednesday, "10:00:00"));
        auto* notifier = new DesktopNotifier(bus.connect(u"program"_qs), nullptr);
        main().systrayicon->setNotifier(notifier);
        // Replaces the questions put to the real desktop with fixed answers, so the result does
        // not depend on the machine the case runs on.
        main().systrayicon->setDesktop(TrayIcon::Desktop{[] { return false; }, [] { return true; }});
        main().reportSpeechUnavailable(u"sem som"_qs);
        // The call crosses the bus and arrives some time later, so it is waited for in the event
        // loop.
        QTRY_COMPARE(service.calls().size(), 1);
        const FakeNotificationService::Call notice = service.calls().at(0);
        // An id of 0 asks the service for a new notification; another number would replace one
        // already shown, such as the announcement.
        QCOMPARE(notice.replacesId, 0u);
        // Actions come as a flat list of pairs, key first and label second: position 1 is the text
        // on the button, position 0 the key sent back when it is pressed.
        QCOMPARE(notice.actions.value(1), u"Mostrar programação"_qs);
        QVERIFY(!main().isVisible());
        service.invokeAction(service.lastId(), notice.actions.at(0));
        QTRY_VERIFY(main().isVisible());
        QVERIFY(!main().isMinimized());
        // The notice went to the service, so it must not appear on the program's own popup as
        // well.
        QVERIFY(!main().systrayicon->balloonPopup());
    }

    void gaugeCountsTheShareLeft_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("expected");
        // Time is counted in whole minutes: at 21:00:59 none of the thirty has passed, so the
        // gauge is still full.
        QTest::newRow("first minute") << u"21:00:00"_qs << u"00:30:00"_qs << u"21:00:59"_qs << 100;
        // The last second of an airing is still on the air, with 0 minutes left; one second later
        // there would be no program to measure.
        QTest::newRow("last minute") << u"21:00:00"_qs << u"00:30:00"_qs << u"21:30:00"_qs << 0;
        // 20 of 30 minutes are left, which is 66.7 and shown as 67.
        QTest::newRow("a third gone") << u"21:00:00"_qs << u"00:30:00"_qs << u"21:10:00"_qs << 67;
        // 19 of 40 minutes are left, exactly 47.5, which goes to the even neighbour 48.
        QTest::newRow("half rounds to even") << u"21:00:00"_qs << u"00:40:00"_qs << u"21:21:00"_qs << 48;
        // In whole minutes this airing has length 0, and a share of it would be a division by
        // zero; the expected gauge is full.
        QTest::newRow("shorter than a minute") << u"21:00:00"_qs << u"00:00:30"_qs << u"21:00:10"_qs << 100;
        // At 23:59 there are 61 of 120 minutes left, 50.8 and so 51. The end lies on the next day,
        // and a difference of plain times of day would be negative.
        QTest::newRow("past midnight counts to its end")
            << u"23:00:00"_qs << u"02:00:00"_qs << u"23:59:00"_qs << 51;
    }
    void gaugeCountsTheShareLeft()
    {
        QFETCH(QString, start);
        QFETCH(QString, duration);
        QFETCH(QString, now);
        QFETCH(int, expected);
        addAiring("Filme", "Globo", 4, start, duration);
        QVERIFY(restartAt(kWednesday, now));
        // Asked first, because a gauge of 0 is also what an empty screen shows; without this the
        // "last minute" row could pass with nothing on the air.
        QVERIFY2(onAirText().startsWith(u"No ar, neste momento: Filme"_qs), qPrintable(onAirText()));
        QCOMPARE(gauge(), expected);
    }

    void nothingOnAirTellsTheWait_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("wait");
        // By the clock 1:04:20 remain. The seconds of the current time are left out, so the wait
        // counts from 20:55 and comes to 1:05.
        QTest::newRow("1 hora e 5 minutos")
            << kWednesday << 4 << u"22:00:00"_qs << u"20:55:40"_qs << u"1 hora e 5 minutos"_qs;
        // A full hour is told without "e 0 minutos", and one of anything takes the singular, as
        // the next row shows for the minute.
        QTest::newRow("exactly an hour")
            << kWednesday << 4 << u"22:00:00"_qs << u"21:00:00"_qs << u"1 hora"_qs;
        QTest::newRow("one minute") << kWednesday << 4 << u"22:00:00"_qs << u"21:59:00"_qs << u"1 minuto"_qs;
        // The airing is stored under Thursday (5). It can only be found because from 18:00 on the
        // next day's early hours are read as well: 23:00 to 00:30 is 1:30.
        QTest::newRow("across midnight")
            << kWednesday << 5 << u"00:30:00"_qs << u"23:00:00"_qs << u"1 hora e 30 minutos"_qs;
    }
    void nothingOnAirTellsTheWait()
    {
        QFETCH(QDate, date);
        QFETCH(int, weekday);
        QFETCH(QString, start);
        QFETCH(QString, now);
        QFETCH(QString, wait);
        addAiring("Futebol", "SBT", weekday, start, "02:00:00");
        QVERIFY(restartAt(date, now));
        // A carriage return parts the two sentences, and the number in brackets is the channel's,
        // as in the announcement. The tray hint carries the very same text.
        const QString expected =
            u"Nada no ar, neste momento... \r"_qs + wait + u" para o próximo programa: Futebol (12)"_qs;
        QCOMPARE(onAirText(), expected);
        QCOMPARE(main().systrayicon->hint(), expected);
        QCOMPARE(pieLabel(), u"Nenhum Programa"_qs);
        QCOMPARE(gauge(), 0);
        QCOMPARE(main().systrayicon->balloonCount(), 0);
    }

    void noRowsAtAll()
    {
        QVERIFY(restartAt(kWednesday, "12:00:00"));
        QCOMPARE(onAirText(), u"Nada no ar, neste momento... "_qs);
        QCOMPARE(pieLabel(), u"Nenhum Programa"_qs);
        QCOMPARE(gauge(), 0);
        // Neither timer would run with nothing on the air; the handlers are called all the same,
        // since they have to cope with an empty list.
        main().timer_falaTimer();
        main().timer_pieTimer();
        QVERIFY(voice.spoken.isEmpty());
    }

    void programAfterNothingIsAnnounced()
    {
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
        QVERIFY(restartAt(kWednesday, "21:20:00"));
        QVERIFY(onAirText().startsWith(u"Nada no ar"_qs));
        // Five seconds after the start: the tick need not hit the exact second for the program to
        // be announced.
        tickAt("21:30:05");
        QCOMPARE(main().systrayicon->balloonCount(), 1);
    }

    void unregisteredChannelOnlyCyclesInThePie()
    {
        // The channel name has no row in canais, so there is no channel number to show.
        addAiring("Pirata", "Canal Sem Cadastro", 4, "21:00:00", "01:00:00");
        QVERIFY(restartAt(kWednesday, "21:30:00"));
        QCOMPARE(main().ui()->gridtv->model()->rowCount(), 0);
        QVERIFY(onAirText().startsWith(u"Nada no ar"_qs));
        // The refresh reads the pie's rows and the pie's handler only steps through them, so the
        // order of these two calls matters.
        main().timer_atualizaTimer();
        main().timer_pieTimer();
        QCOMPARE(pieLabel(), u"Pirata"_qs);
    }

    void pieAlternatesBetweenProgramsOnAir()
    {
        addAiring("Jornal", "Globo", 4, "21:00:00", "01:00:00");
        addAiring("Novela", "SBT", 4, "21:30:00", "01:00:00");
        addAiring("Mais Tarde", "SBT", 4, "23:00:00", "01:00:00");
        QVERIFY(restartAt(kWednesday, "21:40:00"));
        main().timer_atualizaTimer();
        QStringList seen;
        for (int tick = 0; tick < 4; ++tick) {
            main().timer_pieTimer();
            seen.append(pieLabel());
        }
        // Jornal, Novela, then one tick that changes nothing (Mais Tarde is not on the air), then again.
        QCOMPARE(seen, (QStringList{u"Jornal"_qs, u"Novela"_qs, u"Novela"_qs, u"Jornal"_qs}));
    }

    // The pie's timer runs only while the window is shown and one of the pie's programs is on the air (one
    // on a channel not registered too): otherwise it would only wake the program to draw the same picture.
    void pieTurnsOnlyWhileItHasAProgramToShow()
    {
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
        // Stands on an unregistered channel, so the text never announces it; the pie's timer must
        // look at the pie's own rows to start for it.
        addAiring("Pirata", "Canal Sem Cadastro", 4, "22:10:00", "00:10:00");
        QVERIFY(restartAt(kWednesday, "21:20:00"));
        main().show();
        tickAt("21:20:10");
        QVERIFY(!main().timer_pie.isActive());
        tickAt("21:30:00");
        QVERIFY(main().timer_pie.isActive());
        main().hide();
        QVERIFY(!main().timer_pie.isActive());
        // A refresh while hidden with Jornal on the air must not start the timer again; only
        // showing the window does.
        tickAt("21:40:00");
        QVERIFY(!main().timer_pie.isActive());
        main().show();
        QVERIFY(main().timer_pie.isActive());
        QCOMPARE(pieLabel(), u"Jornal"_qs); // right at once
        tickAt("22:00:10");                 // Jornal's last second was 22:00:00
        QVERIFY(!main().timer_pie.isActive());
        QCOMPARE(pieLabel(), u"Nenhum Programa"_qs);
        tickAt("22:10:00");
        QVERIFY(main().timer_pie.isActive());
        // The tick starts the timer but the label changes with the pie's next step, which is made
        // by hand here.
        main().timer_pieTimer();
        QCOMPARE(pieLabel(), u"Pirata"_qs);
        // Pirata's ten minutes end at 22:20:00, so this is the first tick after it.
        tickAt("22:20:10");
        QVERIFY(!main().timer_pie.isActive());
    }

    void doubleClickHandsTheRowToTheEditor()
    {
        // The quote in the name shows that the row's text reaches the editor unchanged.
        addAiring("Grey's", "Globo", 4, "22:00:00", "01:00:00");
        QVERIFY(restartAt(kWednesday, "21:00:00"));
        main().gridtvDblClick();
        Tfrm_editpgm& editor = *windows->frm_editpgm;
        // This flag tells the editor whether it saves over the row handed to it (false) or inserts
        // a new one (true); opening it the wrong way would change the wrong airing.
        QCOMPARE(editor.novo_evento, false);
        QCOMPARE(editor.sel_programa, u"Grey's"_qs);
        QCOMPARE(editor.sel_canal, u"Globo"_qs);
        QCOMPARE(editor.sel_duracao, u"01:00:00"_qs);
        QVERIFY(editor.isVisible());

        main().Inserir1Click();
        QCOMPARE(editor.novo_evento, true);
        QCOMPARE(editor.sel_programa, u"Grey's"_qs); // the texts keep what they held
    }

    void doubleClickOnAnEmptyGrid()
    {
        QVERIFY(restartAt(kWednesday, "21:00:00"));
        // Without a row there is nothing to hand over: the texts must end up empty and not read
        // past the grid's last row.
        main().gridtvDblClick();
        const Tfrm_editpgm& editor = *windows->frm_editpgm;
        QCOMPARE(editor.novo_evento, false);
        QVERIFY(editor.sel_programa.isEmpty() && editor.sel_canal.isEmpty() && editor.sel_duracao.isEmpty());
    }

    void enterOnARowOpensItInTheEditor_data()
    {
        QTest::addColumn<int>("key");
        // Qt reports the two keys with different codes, so handling one does not cover the other.
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void enterOnARowOpensItInTheEditor()
    {
        QFETCH(int, key);
        addAiring("Grey's", "Globo", 4, "22:00:00", "01:00:00");
        addAiring("Jornal", "SBT", 4, "23:00:00", "00:30:00");
        QVERIFY(restartAt(kWednesday, "21:00:00"));
        QTableView& grid = *main().ui()->gridtv;
        // The second of the two rows is made current, which tells the current row apart from the
        // first one; that would give Grey's on Globo.
        grid.setCurrentIndex(grid.model()->index(1, 1));
        QTest::keyClick(&grid, Qt::Key(key));
        const Tfrm_editpgm& editor = *windows->frm_editpgm;
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.novo_evento, false);
        QCOMPARE(editor.sel_programa, u"Jornal"_qs);
        QCOMPARE(editor.sel_canal, u"SBT"_qs);
    }

    // Tab leaves a grid for the window's next field and never walks its cells. The main window has no other
    // field: the focus stays on its grid.
    void tabLeavesTheGrid_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::newRow("main window") << false;
        QTest::newRow("event browser") << true;
    }
    void tabLeavesTheGrid()
    {
        QFETCH(bool, browser);
        addAiring("Grey's", "Globo", 4, "22:00:00", "01:00:00");
        QVERIFY(restartAt(kWednesday, "21:00:00"));
        Tfrm_verificareventos& events = *windows->frm_verificareventos;
        // The two windows have different types, so one side is cast to their common base for the
        // conditional to have a single type.
        QWidget& window = browser ? static_cast<QWidget&>(events) : main();
        QTableView& grid = browser ? *events.ui()->gridtv : *main().ui()->gridtv;
        QWidget* const next = browser ? static_cast<QWidget*>(events.ui()->diadasemana) : &grid;
        window.show();
        // Focus has to be on the grid before the key is sent, otherwise its leaving could not be
        // seen.
        grid.setFocus();
        const QModelIndex cell = grid.model()->index(0, 1);
        QVERIFY(cell.isValid());
        grid.setCurrentIndex(cell);
        QTest::keyClick(&grid, Qt::Key_Tab);
        // A table's default is to move to the next cell on Tab; the current cell staying put shows
        // that the key was not used for that.
        QCOMPARE(grid.currentIndex(), cell);
        // Asks the window for its own focus widget, which works even if the desktop has not made
        // this window the active one.
        QCOMPARE(window.focusWidget(), next);
    }

    void emptyGridTellsWhereToBegin()
    {
        QVERIFY(restartAt(kWednesday, "21:00:00"));
        const auto* hint = main().ui()->gridtv->findChild<QLabel*>(u"dica_vazia"_qs);
        QVERIFY(hint != nullptr);
        // The main window is never shown in this case, so isVisible would be false throughout.
        // isVisibleTo asks whether the hint would show if the window did.
        QVERIFY(hint->isVisibleTo(&main()));
        QVERIFY(hint->text().contains(u"Evento → Inserir novo evento"_qs));
        QVERIFY(hint->text().contains(u"importe um guia"_qs));

        addAiring("Grey's", "Globo", 4, "22:00:00", "01:00:00");
        tickAt("21:00:10");
        QVERIFY(!hint->isVisibleTo(&main()));
        // Emptied behind the window's back through the test's own connection: the hint has to come
        // back with the next tick, not only at the start.
        db->exec(u"delete from tv"_qs);
        tickAt("21:00:20");
        QVERIFY(hint->isVisibleTo(&main()));
    }

    void closeHidesAndOnlySairEnds_data()
    {
        QTest::addColumn<bool>("trayRuns");
        QTest::newRow("no tray (yet)") << false;
        QTest::newRow("tray shows the icon") << true;
    }
    void closeHidesAndOnlySairEnds()
    {
        QFETCH(bool, trayRuns);
        QVERIFY(restartAt(kWednesday, "21:00:00"));
        // Replaced after the start, so the answer has to be asked for at the moment of closing and
        // not remembered from the start.
        main().systrayicon->setDesktop(
            TrayIcon::Desktop{[trayRuns] { return trayRuns; }, [] { return false; }});
        QSignalSpy ended(&main(), &Tmain_frm::ended);
        main().show();
        // close returns false because the window refuses the close event; the program goes on
        // whatever becomes of the window.
        QVERIFY(!main().close());
        QCOMPARE(ended.count(), 0);
        // Without an icon in a tray the window stays reachable, minimised; with one it is hidden.
        if (trayRuns)
            QVERIFY(!main().isVisible());
        else
            QVERIFY(main().isVisible() && main().isMinimized());

        // Brings the window back from both states, hidden and minimised.
        main().teste1Click();
        QVERIFY(main().isVisible() && !main().isMinimized());

        main().Sair1Click();
        QCOMPARE(ended.count(), 1);
        QVERIFY(main().sair_flag);
    }

    void sairLeavesGuideReadsRunning_data()
    {
        QTest::addColumn<bool>("refresh"); // the background refresh reads the remembered guide
        QTest::addColumn<bool>("import");  // the import window reads a guide
        QTest::newRow("a background refresh") << true << false;
        QTest::newRow("the import's read") << false << true;
        QTest::newRow("both") << true << true;
    }

    // A guide read standing still in one step (a hostile file) does not hold the program's end: Sair ends it
    // and the windows go without waiting for the reading threads; nothing of the reads is kept, and the
    // threads, once they end, tell no window that is gone.
    void sairLeavesGuideReadsRunning()
    {
        QFETCH(bool, refresh);
        QFETCH(bool, import);
        // Made before any read starts, so that each read of this case is caught standing still.
        StuckGuideReader stuck;
        const QString guideFile = QDir(db->dir()).filePath(u"guia.xml"_qs);
        QFile file(guideFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<tv/>");
        file.close();
        // Remembered before the start, since the refresh reads whichever guide the settings name.
        RememberGuideSource(settings, guideFile);
        QVERIFY(restartAt(kWednesday, "21:00:00"));
        // The count covers the whole process, so it is taken as a base and only the difference is
        // compared.
        const int before = XmltvLoader::readsRunning();
        if (refresh) {
            main().guideWatch().refresh().refreshNow();
            // Waits until the thread is really inside the read. Ending before that would test a
            // read that had not begun, and the counts below would depend on timing.
            QVERIFY(stuck.waitUntilReading());
        }
        if (import) {
            Tfrm_importarxmltv& window = *windows->frm_importarxmltv;
            window.show();
            window.ui()->edt_arquivo->setText(guideFile);
            window.ui()->btn_carregar->click();
            QVERIFY(stuck.waitUntilReading());
        }
        // Each flag counts as 0 or 1, so the row "both" expects two reads above the base.
        const int reads = int(refresh) + int(import);
        QCOMPARE(XmltvLoader::readsRunning(), before + reads);

        QSignalSpy ended(&main(), &Tmain_frm::ended);
        main().Sair1Click();
        QCOMPARE(ended.count(), 1);
        windows.reset(); // what the end of the program does
        // The reads are still counted after the windows are gone, which proves that destroying
        // them did not wait for the threads.
        QCOMPARE(XmltvLoader::readsRunning(), before + reads);
        QVERIFY(!QFileInfo::exists(KeptGuidePath(db->dir())));
        QVERIFY(dialogs.shown.isEmpty());

        stuck.release();
        QTRY_COMPARE(XmltvLoader::readsRunning(), before);
        // Delivers whatever the threads queued as they ended. A result addressed to a destroyed
        // window would do its harm here, inside the case, and a late error box would show up in
        // the next check.
        QCoreApplication::processEvents();
        QVERIFY(dialogs.shown.isEmpty());
    }

    void databaseErrorIsShownAndTimersGoOn()
    {
        QVERIFY(restartAt(kWednesday, "21:00:00"));
        // Dropped after a good start, so the statements that worked until now fail at the next
        // refresh.
        db->exec(QStringLiteral("drop table canais"));
        main().timer_atualizaTimer();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].caption, u"Zelinto"_qs);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
        QVERIFY(main().monitor->wake().isActive()); // tried again within a minute

        // Closing the box activates the window again: that activation must not fail and show it again.
        QEvent activation(QEvent::WindowActivate);
        // The event is sent by hand, as the recorded dialog never takes the focus. Refreshing on
        // this one would fail again and show a box each time one is closed, without end.
        QApplication::sendEvent(&main(), &activation);
        QCOMPARE(dialogs.shown.size(), 1);
        // A later activation refreshes (and fails) as usual.
        QApplication::sendEvent(&main(), &activation);
        // Only one activation per box is passed over; if more were, the window would stop
        // refreshing when the user comes back to it.
        QCOMPARE(dialogs.shown.size(), 2);

        // Ticks while the box is open do not stack further boxes on it.
        dialogs.whileShown = [this] {
            // Runs while the box is still open, as real timers would, because a modal box keeps
            // the event loop going.
            main().timer_atualizaTimer();
            main().timer_pieTimer();
        };
        main().timer_atualizaTimer();
        dialogs.whileShown = nullptr;
        // One more than before: the two handlers inside the box added none.
        QCOMPARE(dialogs.shown.size(), 3);
    }

    void pieTurnsOnlyWhileShownAndIsRightWhenShown()
    {
        addAiring("Jornal", "Globo", 4, "21:00:00", "01:00:00");
        QVERIFY(restartAt(kWednesday, "21:30:00"));
        main().timer_atualizaTimer();
        // The refresh has read Jornal, but a hidden window does not draw the pie, so the label
        // still holds its text from the start.
        QCOMPARE(pieLabel(), u"Nenhum Programa"_qs);
        main().show();
        QVERIFY(main().timer_pie.isActive());
        QCOMPARE(pieLabel(), u"Jornal"_qs); // at once, not a second later
        // 30 of 60 minutes are left. The value is there without a call of the pie's handler, so
        // showing the window has to draw it.
        QCOMPARE(gauge(), 50);
        main().hide();
        QVERIFY(!main().timer_pie.isActive());
    }

    // The refresh keeps the rows it read until an airing of the day ends, the evening or the next day begins,
    // the clock goes back or tv.mdb changes (from this program or another): each shows on the next tick.
    void refreshSeesEachChangeOnTheNextTick_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("tickTime");
        QTest::addColumn<QStringList>("grid");
        QTest::addColumn<QStringList>("pie");
        const QStringList both{u"Jornal"_qs, u"Novela"_qs};
        QTest::newRow("nothing") << ""
                                 << "10:29:59" << both << both;
        // At its final second an airing still counts, as it does for the announcement; the next
        // row is one second later and drops it.
        QTest::newRow("last second of an airing") << ""
                                                  << "10:30:00" << both << both;
        QTest::newRow("an airing ends")
            << ""
            << "10:30:01" << QStringList{u"Novela"_qs} << QStringList{u"Novela"_qs};
        QTest::newRow("clock goes back") << "back"
                                         << "10:20:00" << both << both;
        // The grid gains Thursday's early airing at 18:00, while the pie keeps to the current
        // day's rows. Jornal is gone from both because it ended long before.
        QTest::newRow("evening begins")
            << ""
            << "18:00:00" << QStringList{u"Novela"_qs, u"Madrugada"_qs} << QStringList{u"Novela"_qs};
        QTest::newRow("next day") << "next day"
                                  << "00:00:10" << QStringList{u"Madrugada"_qs}
                                  << QStringList{u"Madrugada"_qs};
        // The new row is expected between the two others, by its start at 14:00, and not at the
        // end where it was added.
        QTest::newRow("another connection adds")
            << "outside insert"
            << "10:00:10" << QStringList{u"Jornal"_qs, u"Filme"_qs, u"Novela"_qs}
            << QStringList{u"Jornal"_qs, u"Filme"_qs, u"Novela"_qs};
        QTest::newRow("another connection renames") << "outside rename"
                                                    << "10:00:10" << QStringList{u"Jornal"_qs, u"Novelão"_qs}
                                                    << QStringList{u"Jornal"_qs, u"Novelão"_qs};
        QTest::newRow("this connection deletes")
            << "own delete"
            << "10:00:10" << QStringList{u"Novela"_qs} << QStringList{u"Novela"_qs};
    }
    void refreshSeesEachChangeOnTheNextTick()
    {
        QFETCH(QString, change);
        QFETCH(QString, tickTime);
        QFETCH(QStringList, grid);
        QFETCH(QStringList, pie);
        addAiring("Jornal", "Globo", 4, "10:00:00", "00:30:00");
        addAiring("Novela", "SBT", 4, "21:00:00", "01:00:00");
        addAiring("Madrugada", "SBT", 5, "05:00:00", "00:30:00");
        QVERIFY(restartAt(kWednesday, "10:00:00"));
        // The first read, whose rows would be kept. Each change below happens after it, so a
        // result left unrefreshed shows as the old rows.
        main().timer_atualizaTimer();
        if (change == u"back") {
            // Goes past Jornal's end first, so its row is dropped; the tick at 10:20:00 then has
            // to read it again instead of keeping the shorter list.
            tickAt("10:31:00");
            QCOMPARE(gridColumn(gridModel(), 1), QStringList{u"Novela"_qs});
        } else if (change == u"next day") {
            // tickAt is given only a time of day, so the date is moved here beforehand.
            clock.set(kWednesday.addDays(1), QTime(0, 0));
        } else if (change == u"outside insert") {
            addAiring("Filme", "Globo", 4, "14:00:00", "02:00:00");
        } else if (change == u"outside rename") {
            db->exec(u"update tv set programa = 'Novelão' where programa = 'Novela'"_qs);
        } else if (change == u"own delete") {
            // Written over the window's own connection, unlike the two changes above. Both ways
            // have to be noticed.
            Query write(main().ADOConnectiontv);
            write.SQL.Add(u"delete from tv where programa = 'Jornal'"_qs);
            write.ExecSQL();
        }
        tickAt(tickTime);
        QCOMPARE(gridColumn(gridModel(), 1), grid);
        QStringList pieRows;
        for (int row = 0; row < main().monitor->anim_qry.RecordCount(); ++row)
            pieRows.append(
                main().monitor->anim_qry.CellText(row, main().monitor->anim_qry.FieldIndex(u"programa"_qs)));
        // The pie's rows are compared apart from the grid's: they come from a query of their own
        // and could go stale while the grid is right.
        QCOMPARE(pieRows, pie);
    }

    void gridIsNotRedrawnWhenTheRowsStayTheSame()
    {
        addAiring("Jornal", "Globo", 4, "10:00:00", "00:30:00");
        QVERIFY(restartAt(kWednesday, "10:00:00"));
        // A model reset makes the grid redraw and lose its place, so it is counted. The spy is
        // made after the start to leave out the first filling.
        QSignalSpy resets(static_cast<QAbstractItemModel*>(main().data_src_tvqry),
                          &QAbstractItemModel::modelReset);
        tickAt("10:00:10");
        addAiring("Novela", "SBT", 6, "21:00:00", "01:00:00"); // another day: today's rows stay as they are
        tickAt("10:00:20");
        // The insert changed the database, so the rows may well have been read again; equal rows
        // must still not reset the model.
        QCOMPARE(resets.count(), 0);
        addAiring("Novela", "SBT", 4, "21:00:00", "01:00:00");
        tickAt("10:00:30");
        QCOMPARE(resets.count(), 1);
        QCOMPARE(gridColumn(gridModel(), 1), (QStringList{u"Jornal"_qs, u"Novela"_qs}));
    }

    // As the program starts: the main window only; each other window is made when first reached, once,
    // with its create handler run before it is first shown.
    void windowsOnFirstUseAreMadeOnceWhenFirstReached()
    {
        // restartAt is not used here because the way the windows are created is what the case
        // varies, so the clock is set by hand first.
        clock.set(kWednesday, QTime(10, 0));
        windows = CreateWindows(*services, WindowCreation::OnFirstUse);
        QVERIFY(windows);
        // ifCreated only asks, and gives null for a window not made yet. Reaching one through the
        // arrow would make it and spoil the check.
        QVERIFY(!windows->frm_editpgm.ifCreated() && !windows->AboutBox.ifCreated() &&
                !windows->frm_verificareventos.ifCreated() && !windows->frm_ajudafonemas.ifCreated() &&
                !windows->frm_getfromsitenet.ifCreated() && !windows->frm_getprogramacaocanal.ifCreated() &&
                !windows->frm_seleciona_nome_correto.ifCreated() &&
                !windows->frm_seletordecanal.ifCreated() && !windows->frm_importarxmltv.ifCreated());
        addChannel("Cultura", 2); // after the start: the editor's channel list is read when it is made

        main().Inserir1Click();
        Tfrm_editpgm* editor = windows->frm_editpgm.ifCreated();
        QVERIFY(editor && editor->isVisible());
        // Globo, SBT and the Cultura added after the start: a list read at the start would hold
        // two.
        QCOMPARE(editor->ui()->Canal->count(), 3);
        QVERIFY(editor->Timer1.isActive());
        editor->hide();
        main().Inserir1Click();
        // The same address as before: hiding the editor does not destroy it, and the second click
        // shows it again.
        QCOMPARE(windows->frm_editpgm.get(), editor);
        QCOMPARE(editor->ui()->Canal->count(), 3); // created once: the list was not read again
        QVERIFY(!windows->AboutBox.ifCreated() && !windows->frm_verificareventos.ifCreated());

        main().Sobreoprograma1Click();
        QVERIFY(windows->AboutBox.ifCreated() && windows->AboutBox->isVisible());
    }

    void aboutBoxClosesOnOk()
    {
        QVERIFY(restartAt(kWednesday, "21:00:00"));
        // Taking the reference is already a first use, so the window's flags can be checked before
        // it is shown.
        TAboutBox& about = *windows->AboutBox;
        QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(about.windowFlags() & Qt::WindowStaysOnTopHint);
        main().Sobreoprograma1Click();
        QVERIFY(about.isVisible());
        // The button is found by its object name and clicked like a user would. The window has no
        // frame, so this is its visible way to close.
        QTest::mouseClick(about.findChild<QPushButton*>(u"OKButton"_qs), Qt::LeftButton);
        QVERIFY(!about.isVisible());
    }
};

// Supplies main with a QApplication, which widgets need. The moc file is included after it because
// the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestMainTv)
#include "test_main_tv.moc"
