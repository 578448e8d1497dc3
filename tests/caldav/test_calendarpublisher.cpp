#include "appfixture.h"
#include "calendarpublisher.h"
#include "guiderefresh.h"
#include "guidewatch.h"
#include "main_tv.h"
#include "schedulewriter.h"
#include "secretstore.h"
#include "tlscalendarserver.h"

#include <QTest>

namespace {

const QDate kWednesday(2026, 12, 16);

} // namespace

// How the publisher takes a server's refusals: each kind told once, until publishing works again.
class TestCalendarPublisher : public QObject, public AppFixture
{
    Q_OBJECT

    std::unique_ptr<TlsCalendarServer> server;
    QStringList notices;
    int runsEnded = 0;

    CalendarPublisher& publisher() { return *windows->publisher; }

    void start(const QTime& at)
    {
        const QString collection = server->collection();
        settings.settings().setValue(u"caldav/collection"_qs, collection);
        settings.settings().setValue(u"caldav/user"_qs, u"tv"_qs);
        services->secretStore = [collection] {
            auto store = std::make_unique<MemorySecretStore>();
            store->store(collection, u"tv"_qs, u"segredo"_qs);
            return std::unique_ptr<SecretStore>(std::move(store));
        };
        windows.reset();
        clock.set(kWednesday, at);
        runsEnded = 0;
        QVERIFY(startProgram());
        connect(&publisher().sync(), &CalDavSync::finished, this, [this] { ++runsEnded; });
        connect(&publisher().sync(), &CalDavSync::failed, this, [this] { ++runsEnded; });
        connect(&publisher(), &CalendarPublisher::notice, this,
                [this](const QString& text) { notices << text; });
    }

    // Waits for the runs to have ended, on the local server's answers.
    void runsEnd(int runs)
    {
        QVERIFY(QTest::qWaitFor([&] { return runsEnded >= runs; }, 30000));
        QCOMPARE(runsEnded, runs);
    }

    void change(const QString& time)
    {
        windows->writer->add(u"update tv set hora = #%1# where programa = 'Jornal'"_qs.arg(time));
        windows->writer->run();
    }

private slots:
    void init()
    {
        server = std::make_unique<TlsCalendarServer>(TlsCalendarServer::Transport::Http);
        QVERIFY(server->listen());
        notices.clear();
        setUpProgram();
        db->exec(u"insert into canais (canal, numero) values ('Globo', 5)"_qs);
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
    }

    void cleanup()
    {
        tearDownProgram();
        server.reset();
    }

    // A guide refresh publishes what the single airings' source gives after it.
    void aGuideRefreshPublishes()
    {
        start(QTime(10, 0));
        runsEnd(1);
        QCOMPARE(server->requests.size(), 1);
        QVector<DatedAiring> single;
        publisher().setSingleAirings([&single] { return single; });
        single.append(
            {WeeklySlot{u"Final"_qs, u"Globo"_qs, u"5"_qs, 0, QTime(16, 0), 7200}, QDate(2026, 12, 20), {}});
        emit windows->main_frm->guideWatch().refresh().refreshed();
        runsEnd(2);
        QCOMPARE(server->requests.size(), 2);
        QVERIFY(server->requests[1].startsWith("PUT "));
    }

    // New advance-warning lead times are new alarms: every series is sent again.
    void newLeadTimesArePublished()
    {
        start(QTime(10, 0));
        runsEnd(1);
        dialogs.answerInput(u"10"_qs);
        windows->main_frm->askAdvanceWarning();
        runsEnd(2);
        QCOMPARE(server->requests.size(), 2);
        QVERIFY(server->requests[1].startsWith("PUT "));
    }

    // A program ended in the middle of a run keeps what was answered: the next start sends only the rest.
    void whatWasAnsweredOutlivesTheProgram()
    {
        addAiring("Novela", "Globo", 2, "21:00:00", "01:00:00");
        addAiring("Filme", "Globo", 6, "22:00:00", "02:00:00");
        server->answerOnly(1);
        start(QTime(10, 0));
        int answered = 0;
        connect(&publisher().sync(), &CalDavSync::progress, this, [&answered](int done) { answered = done; });
        QVERIFY(QTest::qWaitFor([&] { return answered == 1 && server->requests.size() == 3; }, 30000));
        server->answerOnly(-1);
        start(QTime(10, 5));
        runsEnd(1);
        QCOMPARE(server->requests.size(), 5);
        QVERIFY(!server->requests.mid(3).contains(server->requests[0]));
    }

    // A server error is told once, also across a restart, and tried again on the timer; a refused password
    // is another kind, told too, and waits for the next change instead. Once publishing works the user
    // hears so, and a failure after that is told again.
    void eachKindOfFailureIsToldOnce()
    {
        server->answerPuts(503);
        start(QTime(10, 0));
        runsEnd(1);
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].contains(u"HTTP 503"_qs), qPrintable(notices[0]));
        QVERIFY(publisher().sync().retryTimer().isActive());
        publisher().sync().retryTimerTimeout();
        runsEnd(2);
        start(QTime(10, 5));
        runsEnd(1);
        QCOMPARE(notices.size(), 1);

        server->answerPuts(401);
        change(u"21:45:00"_qs);
        runsEnd(2);
        QCOMPARE(notices.size(), 2);
        QVERIFY2(notices[1].contains(u"senha"_qs), qPrintable(notices[1]));
        QVERIFY(!publisher().sync().retryTimer().isActive());
        change(u"21:50:00"_qs);
        runsEnd(3);
        QCOMPARE(notices.size(), 2);

        server->answerPuts(201);
        change(u"21:55:00"_qs);
        runsEnd(4);
        QCOMPARE(notices.size(), 3);
        QVERIFY2(notices[2].contains(u"voltou a responder"_qs), qPrintable(notices[2]));

        server->answerPuts(503);
        change(u"22:00:00"_qs);
        runsEnd(5);
        QCOMPARE(notices.size(), 4);
        QVERIFY(notices[3].contains(u"HTTP 503"_qs));
    }
};

QTEST_MAIN(TestCalendarPublisher)
#include "test_calendarpublisher.moc"
