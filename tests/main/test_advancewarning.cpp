/*
 * Runs the program against a scripted clock, dialogs, voice and tray, and checks the advance
 * warnings a user would see and hear before a TV airing. A typical test stores the lead minutes,
 * adds rows to the schedule, starts the program at a chosen time with restartAt and moves time on
 * with tickAt. Balloon counts begin again at zero after a restart, while the fixture's voice and
 * settings carry on, which is how the tests see what was remembered. A few tests call the parsing,
 * text and memory functions directly, with no schedule at all.
 */
#include "advancewarning.h"
#include "appfixture.h"
#include "main_tv.h"
#include "trayicon.h"
#include "ui_main_tv.h"

#include <QSettings>
#include <QTest>

namespace {

// 16 December 2026 is a Wednesday, stored in the schedule as weekday 4 because Sunday counts as 1.
// The 4 passed to addAiring below therefore means this day, and 5 means kThursday.
const QDate kWednesday(2026, 12, 16);
const QDate kThursday(2026, 12, 17);

} // namespace

class TestAdvanceWarning : public QObject, public AppFixture
{
    Q_OBJECT

    Tmain_frm& main() { return *windows->main_frm; }
    // Looked up through windows at each call instead of being kept, because restartAt begins
    // another run whose balloon count starts from zero.
    TrayIcon& tray() { return *main().systrayicon; }

    // Stores the value directly, without the range check of the input box. The tests that start
    // the program call it before restartAt, so the new run finds the lead already set.
    void setLead(int minutes) { settings.settings().setValue(QStringLiteral("aviso/minutos"), minutes); }

private slots:
    void init()
    {
        setUpProgram();
        // Registers both channels that the airings below refer to.
        db->exec(QStringLiteral("insert into canais (canal, numero) values ('Globo', 5), ('SBT', 12)"));
    }
    void cleanup() { tearDownProgram(); }

    void invalidLeadIsAskedForAgain_data()
    {
        QTest::addColumn<QStringList>("answers"); // "-" cancels
        QTest::addColumn<int>("kept");
        QTest::newRow("letters, then a number") << QStringList{u"dez"_qs, u" 15 "_qs} << 15;
        // 1440 minutes are a whole day, so 1441 is the first value refused for its size.
        // Cancelling afterwards leaves the earlier 5 in the settings.
        QTest::newRow("past a day, then Cancel") << QStringList{u"1441"_qs, u"-"_qs} << 5;
        QTest::newRow("negative twice, then zero") << QStringList{u"-1"_qs, u"-3"_qs, u"0"_qs} << 0;
    }
    void invalidLeadIsAskedForAgain()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, kept);
        setLead(5);
        for (const QString& answer : answers)
            dialogs.answerInput(answer == u"-" ? std::nullopt : std::optional<QString>(answer));
        // The answers are queued beforehand because this call runs the whole exchange before it
        // returns. A refused answer adds an error message and another box, so n answers show 2n -
        // 1 dialogs: -1, -3, 0 gives input, error, input, error, input.
        AskAdvanceWarningMinutes(dialogs, settings);
        QVERIFY(dialogs.scriptUsedUp());
        QCOMPARE(AdvanceWarningMinutes(settings), kept);

        // Each refused value is explained, then offered again in the next box to be mended.
        QCOMPARE(dialogs.shown.size(), 2 * answers.size() - 1);
        QCOMPARE(dialogs.shown[0].initial, u"5"_qs);
        // Even entries of dialogs.shown are input boxes and odd ones are messages. With -1, -3, 0
        // the box at index 2 opens with -1 and the one at index 4 with -3; the last answer is
        // accepted, so the loop stops before it.
        for (int i = 0; i + 1 < answers.size(); ++i) {
            QCOMPARE(dialogs.shown[2 * i + 1].kind, ScriptedDialogs::Kind::Message);
            QCOMPARE(dialogs.shown[2 * i + 1].icon, Dialogs::Icon::Error);
            QCOMPARE(dialogs.shown[2 * i + 2].kind, ScriptedDialogs::Kind::Input);
            QCOMPARE(dialogs.shown[2 * i + 2].initial, answers[i]);
        }
    }

    void warnsOnceAtTheLeadTime()
    {
        setLead(15);
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00", "jor nau");
        QVERIFY(restartAt(kWednesday, "21:10:00"));
        // The warning is due at 21:30 less 15 minutes, 21:15:00 exactly. One second earlier must
        // show nothing, which pins the boundary.
        tickAt(kWednesday, "21:14:59");
        QCOMPARE(tray().balloonCount(), 0);

        tickAt(kWednesday, "21:15:00");
        QCOMPARE(tray().balloonCount(), 1);
        QCOMPARE(tray().lastBalloonTitle(), u"Atenção para a TV!"_qs);
        QCOMPARE(tray().lastBalloonBody(), u"Em 15 minutos: Jornal no canal: Globo"_qs);
        QCOMPARE(voice.spoken, QStringList{u"Em 15 minutos, jor nau . Globo"_qs});
        // Speech is asked for asynchronously, so the call need not wait until the sentence has
        // been spoken.
        QCOMPARE(voice.flagsSeen.last(), Voice::SVSFlagsAsync);

        // Both times are still inside the 15 minutes before the start, so a second balloon here
        // would mean that the airing was not remembered as announced.
        tickAt(kWednesday, "21:15:10");
        tickAt(kWednesday, "21:29:00");
        QCOMPARE(tray().balloonCount(), 1);
        QCOMPARE(voice.spoken.size(), 1);
    }

    // "30, 5": each lead time once per airing; a start inside the nearer lead warns only that one.
    void severalLeadTimesWarnEachOnce_data()
    {
        QTest::addColumn<QString>("startAt");
        QTest::addColumn<QStringList>("bodies");
        QTest::newRow("running all evening") << u"20:50:00"_qs
                                             << QStringList{u"Em 30 minutos: Jornal no canal: Globo"_qs,
                                                            u"Em 5 minutos: Jornal no canal: Globo"_qs};
        // At 21:12 the 30-minute mark has passed but the 5-minute one has not. The late warning
        // goes out at once with the true 18 minutes, and the next follows at 21:25.
        QTest::newRow("started between the two") << u"21:12:00"_qs
                                                 << QStringList{u"Em 18 minutos: Jornal no canal: Globo"_qs,
                                                                u"Em 5 minutos: Jornal no canal: Globo"_qs};
        // Both marks have passed by 21:27, yet one warning covers them: two balloons saying 3
        // minutes would be a repeat.
        QTest::newRow("started inside the nearer")
            << u"21:27:00"_qs << QStringList{u"Em 3 minutos: Jornal no canal: Globo"_qs};
    }
    void severalLeadTimesWarnEachOnce()
    {
        QFETCH(QString, startAt);
        QFETCH(QStringList, bodies);
        // Stored nearest first on purpose: the order of the warnings must come from the clock, not
        // from the order of the setting.
        settings.settings().setValue(QStringLiteral("aviso/minutos"), u"5, 30"_qs);
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
        QVERIFY(restartAt(kWednesday, startAt));
        QStringList seen;
        // The tray gives back just its latest balloon, so this has to run after the start and
        // after each tick. Two balloons in a single tick would leave seen one entry behind and
        // make the final comparison fail.
        const auto record = [&] {
            if (tray().balloonCount() > seen.size())
                seen.append(tray().lastBalloonBody());
        };
        record();
        // Ticks every 10 seconds up to, but not including, 21:30:00, when the on-air announcement
        // would add a balloon of its own. The first tick repeats the start time, so it also checks
        // that the start's warning is not given twice.
        for (QTime t = timeOfDay(startAt); t < timeOfDay("21:30:00"); t = t.addSecs(10)) {
            tickAt(kWednesday, t.toString(u"HH:mm:ss"_qs));
            record();
        }
        QCOMPARE(seen, bodies);
        QCOMPARE(voice.spoken.size(), bodies.size());
    }

    void leadTimesAreReadAsAList_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<int>>("leads");
        QTest::newRow("one") << u"15"_qs << true << QList<int>{15};
        QTest::newRow("two, nearest first") << u" 5 ,30"_qs << true << QList<int>{30, 5};
        QTest::newRow("repeated") << u"10, 10"_qs << true << QList<int>{10};
        // Zero alone is valid and means no warnings, an empty list. Next to other values it is
        // refused, as the following row shows.
        QTest::newRow("off") << u"0"_qs << true << QList<int>{};
        QTest::newRow("zero among others") << u"0, 5"_qs << false << QList<int>{};
        QTest::newRow("empty entry") << u"30,,5"_qs << false << QList<int>{};
        QTest::newRow("past a day") << u"30, 1441"_qs << false << QList<int>{};
    }
    void leadTimesAreReadAsAList()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(QList<int>, leads);
        // A parsed list comes back farthest lead first and without repeats: " 5 ,30" becomes 30, 5
        // and "10, 10" becomes 10. Refused text gives nullopt, which keeps it apart from the valid
        // empty list of "0", so the list is read only when valid is set.
        const std::optional<QVector<int>> parsed = ParseLeadTimes(typed);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(*parsed, leads);
            // Stores the parsed list and reads it back, so the saved form must keep both the order
            // and the empty list.
            SetAdvanceWarningLeads(settings, *parsed);
            QCOMPARE(AdvanceWarningLeads(settings), leads);
        }
    }

    void startingInsideTheLeadWarnsWithTheMinutesLeft()
    {
        setLead(15);
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
        addAiring("Novela", "SBT", 4, "21:33:00", "01:00:00", "no vé la");
        // At 21:25:40 Jornal is 4 min 20 s away and Novela 7 min 20 s, announced as 5 and 8
        // minutes. Seconds already gone in the current minute do not lower the number.
        QVERIFY(restartAt(kWednesday, "21:25:40"));
        // Both are announced in schedule order, each with its own minutes; an empty speech form is spoken as
        // such.
        QCOMPARE(tray().balloonCount(), 2);
        QCOMPARE(tray().lastBalloonBody(), u"Em 8 minutos: Novela no canal: SBT"_qs);
        QCOMPARE(voice.spoken,
                 (QStringList{u"Em 5 minutos,  . Globo"_qs, u"Em 8 minutos, no vé la . SBT"_qs}));
    }

    void warningTexts_data()
    {
        QTest::addColumn<int>("minutesLeft");
        QTest::addColumn<QString>("balloon");
        QTest::addColumn<QString>("speech");
        QTest::newRow("one minute") << 1 << u"Em 1 minuto: Jornal no canal: Globo"_qs
                                    << u"Em 1 minuto, jor nau . Globo"_qs;
        QTest::newRow("two minutes") << 2 << u"Em 2 minutos: Jornal no canal: Globo"_qs
                                     << u"Em 2 minutos, jor nau . Globo"_qs;
        // Eleven guards the choice of the singular: it belongs to 1 alone, not to numbers that end
        // in 1.
        QTest::newRow("eleven minutes")
            << 11 << u"Em 11 minutos: Jornal no canal: Globo"_qs << u"Em 11 minutos, jor nau . Globo"_qs;
    }
    void warningTexts()
    {
        QFETCH(int, minutesLeft);
        QFETCH(QString, balloon);
        QFETCH(QString, speech);
        // Filled in by hand because the two text functions need no more than the program, channel,
        // speech form and minutes. The balloon uses the program's name, while the speech uses its
        // speech form.
        DueWarning warning;
        warning.airing.program = u"Jornal"_qs;
        warning.airing.channel = u"Globo"_qs;
        warning.airing.speech = u"jor nau"_qs;
        warning.minutesLeft = minutesLeft;
        QCOMPARE(WarningBalloonText(warning), balloon);
        QCOMPARE(WarningSpeechText(warning), speech);
    }

    void restartWithinTheWindowDoesNotWarnAgain()
    {
        setLead(15);
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
        QVERIFY(restartAt(kWednesday, "21:20:00"));
        QCOMPARE(tray().balloonCount(), 1);

        // 21:21 is still inside the 15 minutes, so silence here can come only from the stored
        // record of announced airings. voice.spoken is not cleared by a restart and must stay at
        // 1.
        QVERIFY(restartAt(kWednesday, "21:21:00"));
        QCOMPARE(tray().balloonCount(), 0);
        tickAt(kWednesday, "21:21:10");
        QCOMPARE(tray().balloonCount(), 0);
        QCOMPARE(voice.spoken.size(), 1);

        // The same slot a week later is another airing.
        QVERIFY(restartAt(kWednesday.addDays(7), "21:20:00"));
        QCOMPARE(tray().balloonCount(), 1);
    }

    void programOnTheAirIsNotWarned_data()
    {
        QTest::addColumn<QString>("now");
        QTest::newRow("start minute") << u"21:30:00"_qs;
        // The whole start minute counts as on the air, up to its last second; a warning of 0
        // minutes must not appear.
        QTest::newRow("late in start minute") << u"21:30:59"_qs;
        QTest::newRow("mid program") << u"21:45:00"_qs;
    }
    void programOnTheAirIsNotWarned()
    {
        QFETCH(QString, now);
        setLead(15);
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00", "jor nau");
        QVERIFY(restartAt(kWednesday, now));
        // Only the on-air announcement itself.
        QCOMPARE(tray().balloonCount(), 1);
        QVERIFY(tray().lastBalloonBody().startsWith(u"No ar, neste momento: Jornal"_qs));
        QVERIFY(voice.spoken.isEmpty());
    }

    void warnsAcrossMidnight()
    {
        setLead(15);
        addAiring("Corujao", "Globo", 5, "00:10:00", "02:00:00", "coru jão");
        addAiring("Noturno", "SBT", 4, "23:58:00", "00:05:00");
        // Noturno starts at 23:58, so at 23:50 it is already within the 15 minutes. Corujao is on
        // Thursday's schedule at 00:10 and becomes due at 23:55 on Wednesday, so the search for
        // warnings has to look past midnight.
        QVERIFY(restartAt(kWednesday, "23:50:00"));
        QCOMPARE(tray().balloonCount(), 1); // Noturno, 8 minutes ahead
        QCOMPARE(tray().lastBalloonBody(), u"Em 8 minutos: Noturno no canal: SBT"_qs);

        tickAt(kWednesday, "23:54:59");
        QCOMPARE(tray().balloonCount(), 1);
        tickAt(kWednesday, "23:55:00");
        QCOMPARE(tray().balloonCount(), 2);
        QCOMPARE(tray().lastBalloonBody(), u"Em 15 minutos: Corujao no canal: Globo"_qs);
        QCOMPARE(voice.spoken.last(), u"Em 15 minutos, coru jão . Globo"_qs);

        // After midnight the same airing is a row of today's schedule: neither a refresh nor a restart
        // repeats it.
        tickAt(kThursday, "00:00:10");
        // By 00:05 Noturno has ended, at 00:03, so it adds no on-air balloon to the new run.
        // Corujao is five minutes ahead and within the lead, but was announced under the same date
        // before midnight.
        QVERIFY(restartAt(kThursday, "00:05:00"));
        tickAt(kThursday, "00:06:00");
        QCOMPARE(tray().balloonCount(), 0);
        QCOMPARE(voice.spoken.size(), 2);
    }

    void soundOffWarnsSilently()
    {
        setLead(10);
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00", "jor nau");
        QVERIFY(restartAt(kWednesday, "21:00:00"));
        // Switches the sound off after the start and before the warning falls due at 21:20. The
        // balloon must still come.
        main().ui()->ComSom->trigger();
        tickAt(kWednesday, "21:20:00");
        QCOMPARE(tray().lastBalloonBody(), u"Em 10 minutos: Jornal no canal: Globo"_qs);
        QVERIFY(voice.spoken.isEmpty());
    }

    void failingVoiceShowsOneErrorAndDoesNotRepeat()
    {
        setLead(10);
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00", "jor nau");
        QVERIFY(restartAt(kWednesday, "21:00:00"));
        // Set after the start, so that the failure meets the warning at 21:20 and nothing earlier.
        voice.failWith = u"sem voz"_qs;
        tickAt(kWednesday, "21:20:00");
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
        QVERIFY(dialogs.shown[0].text.contains(u"sem voz"_qs));
        // The airing counts as announced although its speech failed; otherwise each tick up to
        // 21:30 would bring up another error box.
        tickAt(kWednesday, "21:20:10");
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(tray().balloonCount(), 1);
        voice.failWith.reset();
    }

    void zeroLeadChangesNothing_data()
    {
        QTest::addColumn<QVariant>("lead");
        QTest::newRow("never set") << QVariant();
        QTest::newRow("zero") << QVariant(0);
        QTest::newRow("negative stored by hand") << QVariant(-5);
        QTest::newRow("not a number") << QVariant(u"abc"_qs);
    }
    void zeroLeadChangesNothing()
    {
        QFETCH(QVariant, lead);
        // The invalid QVariant of the first row leaves the key out of the settings altogether,
        // which is a different case from a stored zero.
        if (lead.isValid())
            settings.settings().setValue(QStringLiteral("aviso/minutos"), lead);
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00", "jor nau");
        QVERIFY(restartAt(kWednesday, "21:20:00"));
        tickAt(kWednesday, "21:29:00");
        QCOMPARE(tray().balloonCount(), 0);
        QVERIFY(voice.spoken.isEmpty());
        // With warnings off, not even the record of announced airings may be created in the
        // settings.
        QVERIFY(!settings.settings().contains(QStringLiteral("aviso/anunciados")));
        QVERIFY(main().ui()->label_programa->text().startsWith(u"Nada no ar, neste momento... "_qs));
    }

    void menuSetsTheLead_data()
    {
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("minutes") << std::optional<QString>(u" 20 "_qs) << 20 << false;
        QTest::newRow("zero turns off") << std::optional<QString>(u"0"_qs) << 0 << false;
        QTest::newRow("a whole day") << std::optional<QString>(u"1440"_qs) << 1440 << false;
        // Cancel is an answer without a value and ends quietly with the old 7. The empty text in
        // the last row is an answer, so it is refused with an error.
        QTest::newRow("cancel") << std::optional<QString>() << 7 << false;
        QTest::newRow("negative") << std::optional<QString>(u"-1"_qs) << 7 << true;
        QTest::newRow("too long") << std::optional<QString>(u"1441"_qs) << 7 << true;
        QTest::newRow("text") << std::optional<QString>(u"dez"_qs) << 7 << true;
        QTest::newRow("empty") << std::optional<QString>(u""_qs) << 7 << true;
    }
    void menuSetsTheLead()
    {
        QFETCH(std::optional<QString>, typed);
        QFETCH(int, stored);
        QFETCH(bool, refused);
        setLead(7);
        QVERIFY(restartAt(kWednesday, "10:00:00"));
        dialogs.answerInput(typed);
        if (refused)
            dialogs.answerInput(std::nullopt); // the box asks again: cancelled
        main().ui()->AvisoAntes1->trigger();
        QVERIFY(dialogs.scriptUsedUp());
        QCOMPARE(dialogs.shown.first().kind, ScriptedDialogs::Kind::Input);
        // A refusal shows three dialogs: the input box, the error and the box again, which the
        // second scripted answer cancels.
        QCOMPARE(dialogs.shown.size(), refused ? 3 : 1);
        if (refused)
            QCOMPARE(dialogs.shown[1].icon, Dialogs::Icon::Error);
        QCOMPARE(AdvanceWarningMinutes(settings), stored);
    }

    void memoryForgetsAiringsBeforeYesterday()
    {
        AnnouncedAirings announced(settings);
        // Builds airings that differ in their date alone, so the checks below also prove that the
        // date is part of what identifies an airing.
        auto airing = [](const QDate& date) {
            return ScheduledAiring{timeOfDay("21:30:00"), u"Jornal"_qs, u"Globo"_qs, QString(), 4, date};
        };
        const QDate today = kWednesday;
        announced.remember(airing(today.addDays(-2)), QDateTime(today.addDays(-2), timeOfDay("21:20:00")));
        announced.remember(airing(today.addDays(-1)), QDateTime(today.addDays(-1), timeOfDay("21:20:00")));
        // Remembering also clears out old entries, judged by the time passed in. On the 16th the
        // airing of the 14th is older than yesterday and goes, while that of the 15th stays
        // because a program can run past midnight.
        announced.remember(airing(today), QDateTime(today, timeOfDay("21:20:00")));
        QVERIFY(!announced.contains(airing(today.addDays(-2))));
        QVERIFY(announced.contains(airing(today.addDays(-1))));
        QVERIFY(announced.contains(airing(today)));
        // Counts the stored entries too, since the old one must leave the settings and not just be
        // ignored by contains.
        QCOMPARE(settings.settings().value(QStringLiteral("aviso/anunciados")).toStringList().size(), 2);
    }
};

QTEST_MAIN(TestAdvanceWarning)
#include "test_advancewarning.moc"
