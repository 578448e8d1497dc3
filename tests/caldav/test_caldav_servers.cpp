#include "appfixture.h"
#include "caldavserver.h"
#include "calendarpublisher.h"
#include "schedulewriter.h"
#include "secretstore.h"

#include <QJsonArray>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

Q_DECLARE_METATYPE(CalDavTestServer::Kind)

namespace {

const QDate kWednesday(2026, 12, 16);

QStringList Field(const QVector<QJsonObject>& events, const char* name)
{
    QStringList values;
    for (const QJsonObject& event : events)
        values.append(event.value(QLatin1String(name)).toVariant().toString());
    values.sort();
    return values;
}

QJsonObject BySummary(const QVector<QJsonObject>& events, const QString& summary)
{
    for (const QJsonObject& event : events) {
        if (event.value(u"summary"_qs).toString() == summary)
            return event;
    }
    return {};
}

} // namespace

// The reminders published to real CalDAV servers (Radicale, Xandikos) on 127.0.0.1, read back with an
// independent client.
class TestCalDavServers : public QObject, public AppFixture
{
    Q_OBJECT

    std::unique_ptr<CalDavTestServer> server;
    QStringList notices;
    QVector<int> runs; // each run's requests in order, -1 for a run that failed
    qsizetype runsSeen = 0;

    CalendarPublisher& publisher() { return *windows->publisher; }

    // The program started with the server's calendar configured and its password in the secret store.
    void startPublishing()
    {
        settings.settings().setValue(u"caldav/collection"_qs, server->collection().toString());
        settings.settings().setValue(u"caldav/user"_qs, server->user());
        const QString collection = server->collection().toString();
        const QString user = server->user();
        const QString password = server->password();
        services->secretStore = [=] {
            auto store = std::make_unique<MemorySecretStore>();
            store->store(collection, user, password);
            return std::unique_ptr<SecretStore>(std::move(store));
        };
        QVERIFY(restartAt(kWednesday, "10:00:00"));
        runs.clear();
        runsSeen = 0;
        connect(&publisher().sync(), &CalDavSync::finished, this, [this](int requests) { runs << requests; });
        connect(&publisher().sync(), &CalDavSync::failed, this, [this](const CalDavResult& result) {
            qInfo() << "the run failed:" << result.detail;
            runs << -1;
        });
        connect(&publisher(), &CalendarPublisher::notice, this,
                [this](const QString& text) { notices << text; });
    }

    // Waits for the next run to end (it may have ended already): the requests it sent, or -1 when it
    // failed. This waits on the local server's answers.
    int runEnds()
    {
        if (!QTest::qWaitFor([this] { return runs.size() > runsSeen; }, 60000))
            return -2;
        return runs[runsSeen++];
    }

    void writeThroughTheSchedule(const QString& statement)
    {
        windows->writer->add(statement);
        windows->writer->run();
    }

private slots:
    void initTestCase()
    {
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }

    void init()
    {
        QFETCH_GLOBAL(CalDavTestServer::Kind, kind);
        server = std::make_unique<CalDavTestServer>(kind);
        QString why;
        if (!server->start(&why))
            QSKIP(qPrintable(why));
        notices.clear();
        setUpProgram();
        db->exec(u"insert into canais (canal, numero) values ('Globo', 5), ('SBT', 12)"_qs);
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
        addAiring("Jornal", "Globo", 2, "21:30:00", "00:30:00");
        addAiring("Desenho", "SBT", 1, "08:00:00", "01:15:00");
        settings.settings().setValue(u"aviso/minutos"_qs, u"30, 5"_qs);
    }

    void cleanup()
    {
        tearDownProgram();
        server.reset();
    }

    void initTestCase_data()
    {
        QTest::addColumn<CalDavTestServer::Kind>("kind");
        QTest::newRow("radicale") << CalDavTestServer::Kind::Radicale;
        QTest::newRow("xandikos") << CalDavTestServer::Kind::Xandikos;
    }

    // At start every series is one resource <uid>.ics with its alarms; a second run finds nothing to send.
    void everySeriesIsPublishedOnceWithItsAlarms()
    {
        startPublishing();
        QCOMPARE(runEnds(), 3);
        const QVector<QJsonObject> events = server->events();
        QCOMPARE(events.size(), 3);
        const QStringList uids = Field(events, "uid");
        QCOMPARE(QSet<QString>(uids.begin(), uids.end()).size(), 3);
        for (const QJsonObject& event : events) {
            QCOMPARE(event.value(u"href"_qs).toString(), event.value(u"uid"_qs).toString() + u".ics"_qs);
            QVERIFY(event.value(u"rrule"_qs).toString().startsWith(u"FREQ=WEEKLY"_qs));
        }
        const QJsonObject jornal = BySummary(events, u"Jornal"_qs);
        QCOMPARE(jornal.value(u"alarms"_qs).toArray(),
                 (QJsonArray{QJsonArray{u"DISPLAY"_qs, -1800, u"Em 30 minutos: Jornal no canal: Globo"_qs},
                             QJsonArray{u"DISPLAY"_qs, -300, u"Em 5 minutos: Jornal no canal: Globo"_qs}}));

        publisher().publish();
        QCOMPARE(runEnds(), 0);
        QVERIFY(notices.isEmpty());
    }

    // An OK that moves one airing sends that one resource again, under the same name.
    void anEditChangesTheSameResource()
    {
        startPublishing();
        QCOMPARE(runEnds(), 3);
        const QVector<QJsonObject> before = server->events();
        writeThroughTheSchedule(u"update tv set hora = #08:30:00# where programa = 'Desenho'"_qs);
        QCOMPARE(runEnds(), 1);
        const QVector<QJsonObject> after = server->events();
        QCOMPARE(Field(after, "href"), Field(before, "href"));
        const QJsonObject desenho = BySummary(after, u"Desenho"_qs);
        QCOMPARE(desenho.value(u"href"_qs), BySummary(before, u"Desenho"_qs).value(u"href"_qs));
        QCOMPARE(desenho.value(u"start"_qs).toString(), u"2026-12-20T08:30:00"_qs);
        QCOMPARE(desenho.value(u"sequence"_qs).toInt(), 1);
    }

    // A series gone is removed; what another client put in the calendar stays, and so does one of ours the
    // user changed there since (said once).
    void aDeleteRemovesOnlyOurs()
    {
        startPublishing();
        QCOMPARE(runEnds(), 3);
        QVERIFY(server->putForeign(u"aniversario@outro"_qs, u"Aniversário"_qs));
        const QString desenho = BySummary(server->events(), u"Desenho"_qs).value(u"uid"_qs).toString();
        QVERIFY(server->editSummary(desenho, u"Desenho (com a família)"_qs));

        writeThroughTheSchedule(u"delete from tv where canal = 'SBT'"_qs);
        QVERIFY(runEnds() >= 1);
        writeThroughTheSchedule(u"delete from tv where diasemana = 2"_qs);
        QCOMPARE(runEnds(), 1);
        const QVector<QJsonObject> events = server->events();
        QCOMPARE(Field(events, "summary"),
                 (QStringList{u"Aniversário"_qs, u"Desenho (com a família)"_qs, u"Jornal"_qs}));
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].contains(u"Desenho"_qs) && notices[0].contains(u"mantida"_qs),
                 qPrintable(notices[0]));

        // Nothing of ours is left to remove but the one series: emptying the schedule keeps the others.
        writeThroughTheSchedule(u"delete from tv"_qs);
        QCOMPARE(runEnds(), 1);
        QCOMPARE(Field(server->events(), "summary"),
                 (QStringList{u"Aniversário"_qs, u"Desenho (com a família)"_qs}));
    }

    // A copy the user changed on the server is not overwritten by the next change here.
    void aChangeOnTheServerIsKept()
    {
        startPublishing();
        QCOMPARE(runEnds(), 3);
        const QString desenho = BySummary(server->events(), u"Desenho"_qs).value(u"uid"_qs).toString();
        QVERIFY(server->editSummary(desenho, u"Desenho (gravar)"_qs));
        writeThroughTheSchedule(u"update tv set duracao = #01:30:00# where programa = 'Desenho'"_qs);
        QVERIFY(runEnds() >= 1);
        QVERIFY(!BySummary(server->events(), u"Desenho (gravar)"_qs).isEmpty());
        QCOMPARE(notices.size(), 1);
        // The version refused is not sent again.
        publisher().publish();
        QCOMPARE(runEnds(), 0);
        QCOMPARE(notices.size(), 1);
    }

    // A series the user removed on the server stays removed at the next change here, said once; the change
    // after that puts it back.
    void aSeriesRemovedOnTheServerStaysRemoved()
    {
        startPublishing();
        QCOMPARE(runEnds(), 3);
        QVERIFY(server->remove(BySummary(server->events(), u"Desenho"_qs).value(u"uid"_qs).toString()));
        writeThroughTheSchedule(u"update tv set duracao = #01:30:00# where programa = 'Desenho'"_qs);
        QVERIFY(runEnds() >= 1);
        QVERIFY(BySummary(server->events(), u"Desenho"_qs).isEmpty());
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].contains(u"apagado"_qs), qPrintable(notices[0]));
        publisher().publish();
        QCOMPARE(runEnds(), 0);

        writeThroughTheSchedule(u"update tv set duracao = #01:45:00# where programa = 'Desenho'"_qs);
        QCOMPARE(runEnds(), 1);
        QVERIFY(!BySummary(server->events(), u"Desenho"_qs).isEmpty());
        QCOMPARE(server->events().size(), 3);
        QCOMPARE(notices.size(), 1);
    }

    // Single airings handed in beside the weekly list are events of their own on their dates, with the
    // same alarms; one gone before its date is removed, one gone after it aired stays as it was.
    void singleAiringsAreEventsOfTheirOwn()
    {
        startPublishing();
        QCOMPARE(runEnds(), 3);
        QVector<DatedAiring> single{
            {WeeklySlot{u"Final"_qs, u"Globo"_qs, u"5"_qs, 0, QTime(16, 0), 7200}, QDate(2026, 12, 20), {}},
            {WeeklySlot{u"Show"_qs, u"SBT"_qs, u"12"_qs, 0, QTime(22, 0), 3600}, QDate(2026, 12, 18), {}}};
        publisher().setSingleAirings([&single] { return single; });
        publisher().publish();
        QCOMPARE(runEnds(), 2);
        QVector<QJsonObject> events = server->events();
        QCOMPARE(events.size(), 5);
        const QJsonObject final = BySummary(events, u"Final"_qs);
        QCOMPARE(final.value(u"rrule"_qs).toString(), QString());
        QCOMPARE(final.value(u"start"_qs).toString(), u"2026-12-20T16:00:00"_qs);
        QCOMPARE(final.value(u"alarms"_qs).toArray().size(), 2);

        single.removeLast();
        publisher().publish();
        QCOMPARE(runEnds(), 1);
        QVERIFY(BySummary(server->events(), u"Show"_qs).isEmpty());

        clock.set(QDate(2026, 12, 21), QTime(9, 0));
        single.clear();
        publisher().publish();
        QCOMPARE(runEnds(), 0);
        events = server->events();
        QCOMPARE(events.size(), 4);
        QVERIFY(!BySummary(events, u"Final"_qs).isEmpty());
    }

    // The server stops in the middle of a run: the failure is told once, later changes wait, the retry
    // comes later each time, and once the server answers again everything is there, each series once.
    void aServerStoppedMidSyncLosesNothing()
    {
        for (int i = 0; i < 40; ++i)
            addAiring(QStringLiteral("Programa %1").arg(i), "Globo", i % 7 + 1, "12:00:00", "00:30:00");
        startPublishing();
        publisher().sync().setParallel(2);
        const QMetaObject::Connection stopper =
            connect(&publisher().sync(), &CalDavSync::progress, this, [this](int done, int) {
                if (done == 15)
                    server->stop();
            });
        QCOMPARE(runEnds(), -1);
        disconnect(stopper);
        QCOMPARE(notices.size(), 1);
        QTimer& retry = publisher().sync().retryTimer();
        QVERIFY(retry.isActive());
        QCOMPARE(retry.interval(), 30000);

        // Changes made meanwhile try at once, and wait longer each time.
        writeThroughTheSchedule(u"delete from tv where programa = 'Programa 0'"_qs);
        QCOMPARE(runEnds(), -1);
        QCOMPARE(retry.interval(), 60000);
        writeThroughTheSchedule(u"update tv set hora = #13:00:00# where programa = 'Programa 1'"_qs);
        QCOMPARE(runEnds(), -1);
        QCOMPARE(retry.interval(), 120000);
        publisher().sync().retryTimerTimeout();
        QCOMPARE(runEnds(), -1);
        QCOMPARE(retry.interval(), 240000);
        QCOMPARE(notices.size(), 1); // the same kind of failure is not told again

        QString why;
        QVERIFY2(server->start(&why), qPrintable(why));
        publisher().sync().retryTimerTimeout();
        QVERIFY(runEnds() >= 0);
        QVERIFY(!retry.isActive());
        QCOMPARE(notices.size(), 2);
        QVERIFY(notices[1].contains(u"voltou"_qs));

        const QVector<QJsonObject> events = server->events();
        QCOMPARE(events.size(), 42);
        const QStringList uids = Field(events, "uid");
        QCOMPARE(QSet<QString>(uids.begin(), uids.end()).size(), 42);
        QVERIFY(BySummary(events, u"Programa 0"_qs).isEmpty());
        QCOMPARE(BySummary(events, u"Programa 1"_qs).value(u"start"_qs).toString().mid(11), u"13:00:00"_qs);
        publisher().publish();
        QCOMPARE(runEnds(), 0);
    }
};

QTEST_MAIN(TestCalDavServers)
#include "test_caldav_servers.moc"
