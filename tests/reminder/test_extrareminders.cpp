// The one-off reminders and the title rules' airings reminded of by the monitor as the weekly ones are, under
// the fake clock: on the air, the pie, warnings and snoozes, missed airings, and the guide they follow.
#include "extraairings.h"
#include "fakeclock.h"
#include "guidereminders.h"
#include "keptguide.h"
#include "missedairings.h"
#include "monitor.h"
#include "oneoffreminders.h"
#include "quiethours.h"
#include "recordingvoice.h"
#include "ruleairings.h"
#include "settingskeys.h"
#include "snooze.h"
#include "testdatabase.h"
#include "testsettings.h"
#include "titlerules.h"
#include "xmltvguide.h"
#include "xmltvmapping.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

namespace {

const QDate kWednesday(2026, 12, 16);

struct Engine
{
    TestDatabase db;
    Connection connection;
    FakeClock clock;
    RecordingVoice voice;
    TestSettings settings;
    std::unique_ptr<Monitor> monitor;

    Engine()
    {
        db.exec(u"insert into canais (canal, numero) values ('Globo', 5), ('SBT', 4);"
                "insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, duracao) values"
                " ('Jornal', 'jor nau', 'Globo', 77400, 4, 'quarta', 1800);"_qs); // 21:30, half an hour
        connection.Open(db.path());
        monitor = std::make_unique<Monitor>(connection, clock, voice, settings, GuideDownloadFactory(),
                                            db.dir() + u"/guia_xmltv.xml.gz"_qs);
    }

    qint64 oneOff(const QDateTime& start, int minutes, const QString& channel, const QString& title,
                  const QString& speech = QString(), const QString& guideChannel = QString())
    {
        return OneOffReminders(connection)
            .add({0, start, minutes * 60, channel, title, speech, guideChannel});
    }
    void ruleAirings(const QVector<ExtraAiring>& airings) { RuleAiringStore(connection).replace(airings); }
    static ExtraAiring ruleAiring(const QDateTime& start, int minutes, const QString& channel,
                                  const QString& title)
    {
        ExtraAiring airing;
        airing.origin = ExtraAiring::Origin::Guide;
        airing.sourceId = 1;
        airing.start = start;
        airing.durationSecs = minutes * 60;
        airing.channel = channel;
        airing.title = title;
        airing.speech = title;
        return airing;
    }

    void tickAt(const QDateTime& at)
    {
        clock.set(at);
        monitor->tick(false);
    }
    void tickAt(const char* hhmm)
    {
        tickAt(QDateTime(kWednesday, QTime::fromString(QString::fromLatin1(hhmm))));
    }
};

QDateTime At(const char* hhmm, int day = 0)
{
    return QDateTime(kWednesday.addDays(day), QTime::fromString(QString::fromLatin1(hhmm)));
}

XmltvProgramme Programme(const QString& channel, const QString& title, const QDateTime& start, int minutes)
{
    XmltvProgramme programme;
    programme.channel = channel;
    programme.title = title;
    programme.start = start;
    programme.stop = start.addSecs(minutes * 60);
    return programme;
}

XmltvGuide Guide(const QList<XmltvProgramme>& programmes)
{
    XmltvGuide guide;
    guide.channels = {{u"globo.br"_qs, {u"Globo"_qs}}, {u"sbt.br"_qs, {u"SBT"_qs}}};
    guide.programmes = programmes;
    return guide;
}

} // namespace

class TestExtraReminders : public QObject
{
    Q_OBJECT

private slots:
    // A one-off beside a weekly program: both announced, spoken (the speech form, or the title), and the pie
    // goes round both.
    void aOneOffIsOnTheAirBesideTheWeeklyPrograms()
    {
        Engine engine;
        engine.oneOff(At("21:40"), 60, u"SBT"_qs, u"Filme"_qs, u"fíume"_qs);
        engine.oneOff(At("21:45"), 30, u"SBT"_qs, u"Show"_qs);
        QSignalSpy announced(engine.monitor.get(), &Monitor::announcement);

        engine.tickAt("21:35");
        QCOMPARE(engine.monitor->onAir().size(), 1);
        engine.tickAt("21:46");
        QCOMPARE(announced.last().at(0).toString(),
                 u"No ar, neste momento: Jornal no canal: Globo (5)   Filme no canal: SBT (4)   "
                 "Show no canal: SBT (4)   "_qs);
        engine.monitor->SpeakOnAirEntry(2);
        engine.monitor->SpeakOnAirEntry(3);
        QCOMPARE(engine.voice.spoken, (QStringList{u"fíume . SBT"_qs, u"Show . SBT"_qs}));

        QStringList round;
        for (int i = 0; i < 4; ++i) {
            const std::optional<PieStep> step = engine.monitor->pieStep();
            QVERIFY(step);
            round << step->program;
        }
        QCOMPARE(round, (QStringList{u"Jornal"_qs, u"Filme"_qs, u"Show"_qs, u"Jornal"_qs}));

        // Once the weekly program is over, the pie goes round the one-offs alone; the speech finds them.
        engine.tickAt("22:10");
        QCOMPARE(engine.monitor->onAir().size(), 2);
        QCOMPARE(engine.monitor->pieStep()->program, u"Filme"_qs);
        QCOMPARE(engine.monitor->pieStep()->program, u"Show"_qs);
        QCOMPARE(engine.monitor->pieStep()->program, u"Filme"_qs);
    }

    // An airing from 23:30 lasting 90 minutes is on the air after midnight until its true end, its share
    // counted toward it, and the wake comes when it leaves the air.
    void anAiringPastMidnightStaysOnTheAirUntilItsEnd()
    {
        Engine engine;
        engine.ruleAirings({Engine::ruleAiring(At("23:30"), 90, u"SBT"_qs, u"Corujão"_qs)});
        QSignalSpy shares(engine.monitor.get(), &Monitor::onAirShare);
        QSignalSpy nothing(engine.monitor.get(), &Monitor::nothingOnAir);

        engine.tickAt(At("23:00"));
        QVERIFY2(
            nothing.last().at(0).toString().endsWith(u"30 minutos para o próximo programa: Corujão (4)"_qs),
            qPrintable(nothing.last().at(0).toString()));
        engine.tickAt(At("00:30", 1));
        QCOMPARE(engine.monitor->onAir().size(), 1);
        QCOMPARE(engine.monitor->onAir().first().program, u"Corujão"_qs);
        QCOMPARE(shares.last().at(0).toInt(), 33);
        engine.tickAt(At("01:00", 1));
        QCOMPARE(engine.monitor->onAir().size(), 1); // its end minute is on the air, as a weekly one's
        QCOMPARE(engine.monitor->nextInstant(engine.clock.now()), At("01:01", 1));
        engine.tickAt(At("01:01", 1));
        QVERIFY(engine.monitor->onAir().isEmpty());
    }

    // The day the clocks go back the evening's airings are read in wall-clock minutes, as the clock is: an
    // airing from 20:00 to 21:00 is half over at 20:30, and the pie shows it.
    void anAiringOnTheDayTheClocksChange()
    {
        const QByteArray zoneBefore = qgetenv("TZ");
        qputenv("TZ", "Europe/London");
        tzset();
        const auto restore = qScopeGuard([&] {
            qputenv("TZ", zoneBefore);
            tzset();
        });
        Engine engine;
        const QDate changeDay(2026, 10, 25); // 02:00 BST becomes 01:00 GMT
        engine.oneOff(QDateTime(changeDay, QTime(20, 0)), 60, u"SBT"_qs, u"Filme"_qs);
        QSignalSpy shares(engine.monitor.get(), &Monitor::onAirShare);
        engine.tickAt(QDateTime(changeDay, QTime(20, 30)));
        QCOMPARE(engine.monitor->onAir().size(), 1);
        QCOMPARE(shares.last().at(0).toInt(), 50);
        const std::optional<PieStep> step = engine.monitor->pieStep();
        QVERIFY(step);
        QCOMPARE(step->program, u"Filme"_qs);
        QCOMPARE(step->share, 50);
    }

    // An airing covered by a weekly slot, a rule and a one-off is announced, warned of and missed once.
    void anAiringCoveredTwiceIsRemindedOfOnce()
    {
        Engine engine;
        SetAdvanceWarningLeads(engine.settings, {10});
        engine.ruleAirings({Engine::ruleAiring(At("21:30"), 30, u"Globo"_qs, u"Jornal Nacional"_qs),
                            Engine::ruleAiring(At("22:30"), 30, u"SBT"_qs, u"Show"_qs)});
        engine.oneOff(At("22:30"), 30, u"SBT"_qs, u"Show de Hoje"_qs);
        QCOMPARE(engine.monitor->extraAirings().all().size(), 0); // read at the first refresh
        QSignalSpy warned(engine.monitor.get(), &Monitor::warning);

        engine.tickAt("21:25");
        QCOMPARE(warned.count(), 1);
        QVERIFY(warned.last().at(0).toString().contains(u"Jornal no canal: Globo"_qs));
        engine.tickAt("21:31");
        QCOMPARE(engine.monitor->onAir().size(), 1);
        QCOMPARE(engine.monitor->onAir().first().program, u"Jornal"_qs);
        QCOMPARE(engine.monitor->extraAirings().all().size(), 2); // the one-off stands for the rule's
        engine.tickAt("22:25");
        QCOMPARE(warned.count(), 2);
        QVERIFY(warned.last().at(0).toString().contains(u"Show de Hoje"_qs));

        // The computer sleeps through them the next Wednesday: each is missed once.
        engine.ruleAirings({Engine::ruleAiring(At("21:30", 7), 30, u"Globo"_qs, u"Jornal Nacional"_qs)});
        engine.oneOff(At("22:30", 7), 30, u"SBT"_qs, u"Show de Hoje"_qs);
        engine.tickAt(At("21:00", 7));
        MissedAiringsList(engine.settings).clear(); // what the week between missed
        engine.tickAt(At("23:30", 7));
        QStringList missed;
        for (const MissedAiring& airing : MissedAiringsList(engine.settings).entries(engine.clock.now()))
            missed << airing.program;
        QCOMPARE(missed, (QStringList{u"Jornal"_qs, u"Show de Hoje"_qs}));
    }

    // A guide reminder's warning comes at every lead time, can be snoozed, and is silent in the quiet hours.
    void warningsOfAGuideAiringComeAtEveryLeadAndSnooze()
    {
        Engine engine;
        SetAdvanceWarningLeads(engine.settings, {30, 10});
        SetQuietHours(engine.settings, ParseQuietHours(u"21:50 às 21:55"_qs));
        engine.ruleAirings({Engine::ruleAiring(At("22:20"), 60, u"SBT"_qs, u"Série"_qs)});
        QSignalSpy warned(engine.monitor.get(), &Monitor::warning);

        engine.tickAt("21:49");
        QCOMPARE(engine.monitor->nextInstant(engine.clock.now()), At("21:50"));
        engine.tickAt("21:50");
        QCOMPARE(warned.count(), 1);
        QCOMPARE(warned.last().at(0).toString(), u"Em 30 minutos: Série no canal: SBT"_qs);
        QVERIFY(engine.voice.spoken.isEmpty()); // the quiet hours
        const NoticeAction snooze = warned.last().at(1).value<NoticeAction>();
        QVERIFY(!snooze.key.isEmpty());
        engine.monitor->snooze(snooze.key);
        engine.tickAt("21:55");
        QCOMPARE(warned.count(), 2);
        QCOMPARE(warned.last().at(0).toString(), u"Em 25 minutos: Série no canal: SBT"_qs);
        QCOMPARE(engine.voice.spoken, QStringList{u"Em 25 minutos, Série . SBT"_qs});
        engine.tickAt("22:10");
        QCOMPARE(warned.count(), 3);
        QCOMPARE(warned.last().at(0).toString(), u"Em 10 minutos: Série no canal: SBT"_qs);
    }

    // The airings the rules find in a guide: only on mapped channels and not ended, one airing listed under
    // two guide channels of one registered channel found once, the first rule that covers it speaking for it,
    // and a programme without an end taken as half an hour.
    void rulesFindTheirAiringsInAGuide()
    {
        XmltvGuide guide = Guide({
            Programme(u"globo.br"_qs, u"Série: um"_qs, At("09:00"), 60), // ended before 12:00
            Programme(u"globo.br"_qs, u"Série: dois"_qs, At("20:00"), 60),
            Programme(u"globo.hd"_qs, u"Série: dois"_qs, At("20:00"), 60), // the same airing, in HD
            Programme(u"sbt.br"_qs, u"Série"_qs, At("21:00"), 45),
            Programme(u"outro.br"_qs, u"Série"_qs, At("21:00"), 45), // mapped to no registered channel
            Programme(u"sbt.br"_qs, u"Série: sem fim"_qs, At("23:00"), 0),
        });
        guide.programmes.last().stop = QDateTime();
        const QHash<QString, QString> mapping{
            {u"globo.br"_qs, u"Globo"_qs}, {u"globo.hd"_qs, u"Globo"_qs}, {u"sbt.br"_qs, u"SBT"_qs}};
        const QList<TitleRule> rules{{7, u"série"_qs, false, QString(), false, u"sérrie"_qs},
                                     {8, u"Série"_qs, true, QString(), false, QString()}};

        QStringList found;
        for (const ExtraAiring& airing : RuleAiringsInGuide(guide, mapping, rules, At("12:00")))
            found << u"%1|%2|%3|%4|%5|%6"_qs
                         .arg(airing.start.toString(u"HH:mm"_qs), airing.channel, airing.title)
                         .arg(airing.durationSecs / 60)
                         .arg(airing.sourceId)
                         .arg(airing.speech);
        QCOMPARE(found, (QStringList{u"20:00|Globo|Série: dois|60|8|Série: dois"_qs,
                                     u"21:00|SBT|Série|45|7|sérrie"_qs,
                                     u"23:00|SBT|Série: sem fim|30|8|Série: sem fim"_qs}));
    }

    // The rules' airings come from the kept copy, read off the window's thread, when it is newer than the one
    // they were found in, and again when the channel mapping changes; a tick with nothing changed reads
    // nothing.
    void theKeptCopyIsReadWhenItOrTheMappingChanges()
    {
        Engine engine;
        engine.clock.set(At("12:00"));
        TitleRules(engine.connection).add({0, u"Série"_qs, true, QString(), false, QString()});
        QTemporaryDir dir;
        const QString plain = dir.filePath(u"guia.xml"_qs);
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><tv>"
                   "<channel id=\"canal4.br\"><display-name>Quatro</display-name></channel>"
                   "<programme channel=\"canal4.br\" start=\"20261217210000 -0300\" "
                   "stop=\"20261217220000 -0300\"><title>Série: o retorno</title></programme></tv>");
        file.close();
        const QString keptPath = engine.db.dir() + u"/guia_xmltv.xml.gz"_qs;
        KeepGuideCopy(plain, keptPath);
        KeptGuide kept;
        kept.source = plain;
        kept.keptAt = At("11:00");
        kept.write(engine.settings);
        GuideReminders& reminders = engine.monitor->guideReminders();
        const auto readToTheEnd = [&] {
            QVERIFY(reminders.reading());
            QTRY_VERIFY_WITH_TIMEOUT(!reminders.reading(), 30000);
            engine.tickAt(engine.clock.now()); // stores what was found, if the store was busy
        };

        engine.tickAt(At("12:00"));
        readToTheEnd();
        QVERIFY(RuleAiringStore(engine.connection).load().isEmpty()); // "Quatro" is no registered channel
        engine.tickAt(At("12:01"));
        QVERIFY(!reminders.reading());

        XmltvMapping(engine.connection.handle()).store(u"canal4.br"_qs, u"SBT"_qs);
        engine.tickAt(At("12:02"));
        readToTheEnd();
        const QVector<ExtraAiring> found = RuleAiringStore(engine.connection).load();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().channel, u"SBT"_qs);
        QCOMPARE(found.first().start.toUTC(),
                 QDateTime(QDate(2026, 12, 18), QTime(0, 0), Qt::UTC)); // 21:00 -0300
        engine.tickAt(At("12:03"));
        QVERIFY(!reminders.reading());
    }

    // The guide read by the refresh gives the rules' airings; a one-off follows its airing when the guide
    // moves it and the user is told once; one the guide no longer has is told of once, but a title typed by
    // hand that the guide never showed is not.
    void remindersFollowTheGuide()
    {
        Engine engine;
        TitleRules(engine.connection).add({0, u"Série"_qs, true, QString(), false, u"sérrie"_qs});
        const qint64 moving = engine.oneOff(At("20:00", 1), 60, u"Globo"_qs, u"Especial"_qs);
        engine.oneOff(At("22:00", 1), 60, u"SBT"_qs, u"Entrevista"_qs, QString(), u"sbt.br"_qs);
        engine.oneOff(At("23:00", 1), 60, u"SBT"_qs, u"Jogo do Brasil"_qs); // the guide says "Mais uma"
        engine.oneOff(At("10:00", 3), 60, u"SBT"_qs, u"Fora do guia"_qs, QString(),
                      u"sbt.br"_qs); // past its end
        engine.clock.set(At("12:00"));
        GuideReminders& reminders = engine.monitor->guideReminders();
        QSignalSpy news(&reminders, &GuideReminders::oneOffNews);

        const XmltvGuide guide = Guide({
            Programme(u"sbt.br"_qs, u"Série: o retorno"_qs, At("21:00", 1), 60),
            Programme(u"sbt.br"_qs, u"Outra"_qs, At("22:00", 1), 60),
            Programme(u"sbt.br"_qs, u"Mais uma"_qs, At("23:00", 1), 60),
            Programme(u"globo.br"_qs, u"ESPECIAL"_qs, At("20:45", 1), 75),
            Programme(u"globo.br"_qs, u"Série"_qs, At("19:00", 1), 30),
        });
        reminders.guideRead(guide);
        QCOMPARE(news.count(), 2);
        QVERIFY2(news.at(0).at(0).toString().contains(u"passou para 17/12/2026 às 20:45"_qs),
                 qPrintable(news.at(0).at(0).toString()));
        QVERIFY2(news.at(1).at(0).toString().contains(u"não traz mais \"Entrevista\""_qs),
                 qPrintable(news.at(1).at(0).toString()));
        const QList<OneOffReminder> stored = OneOffReminders(engine.connection).all();
        const auto moved = std::find_if(stored.cbegin(), stored.cend(),
                                        [&](const OneOffReminder& r) { return r.id == moving; });
        QCOMPARE(moved->start, At("20:45", 1));
        QCOMPARE(moved->durationSecs, 75 * 60);

        // The rules' airings are kept, each with its speech form, and reminded of.
        const QVector<ExtraAiring> found = RuleAiringStore(engine.connection).load();
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0).title, u"Série"_qs);
        QCOMPARE(found.at(0).channel, u"Globo"_qs);
        QCOMPARE(found.at(1).title, u"Série: o retorno"_qs);
        QCOMPARE(found.at(1).speech, u"sérrie"_qs);
        engine.tickAt(At("21:05", 1));
        QCOMPARE(engine.monitor->onAir().size(), 2);
        QCOMPARE(engine.monitor->onAir().at(1).program, u"Série: o retorno"_qs);

        // The same guide again: nothing new to tell.
        engine.clock.set(At("12:00"));
        reminders.guideRead(guide);
        QCOMPARE(news.count(), 2);

        // Found once, the moved reminder knows its guide channel: a guide without it tells that it is gone.
        XmltvGuide without = guide;
        without.programmes[3] = Programme(u"globo.br"_qs, u"Novela"_qs, At("20:45", 1), 75);
        reminders.guideRead(without);
        QCOMPARE(news.count(), 3);
        QVERIFY2(news.at(2).at(0).toString().contains(u"não traz mais \"Especial\""_qs),
                 qPrintable(news.at(2).at(0).toString()));
    }
};

QTEST_GUILESS_MAIN(TestExtraReminders)
#include "test_extrareminders.moc"
