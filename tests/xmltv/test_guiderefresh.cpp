#include "connection.h"
#include "fakeclock.h"
#include "guiderefresh.h"
#include "guidewatch.h"
#include "keptguide.h"
#include "localhttpserver.h"
#include "networkguidedownload.h"
#include "settingskeys.h"
#include "testdatabase.h"
#include "testsettings.h"
#include "xmltvfixture.h"
#include "xmltvreader.h"
#include "xmltvsettings.h"

#include <QFileInfo>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <new>
#include <stdexcept>
#include <utility>

namespace {

// A guide of one channel with one programme of this title.
QByteArray Guide(const QString& title)
{
    return OneChannelGuide(
        "globo.br", "Globo",
        {ProgrammeElement("globo.br", "20261215210000 -0300", "20261215220000 -0300", title.toUtf8())});
}

const QByteArray kGuidePath = "/guia.xml";
const QByteArray kEtag1 = "\"v1\"";
const QByteArray kEtag2 = "\"v2\"";
const QByteArray kLastModified = "Mon, 21 Dec 2026 06:00:00 GMT";

} // namespace

class TestGuideRefresh : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dataFolder;
    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<LocalHttpServer> server;
    FakeClock clock;

    QString keptPath() const { return KeptGuidePath(dataFolder->path()); }
    std::unique_ptr<GuideRefresh> makeRefresh()
    {
        return std::make_unique<GuideRefresh>(*settings, clock, networkGuideDownloads(*settings), keptPath());
    }
    // Runs one try to its end; the spies see what it said.
    static void runTry(GuideRefresh& refresh, bool tick = false)
    {
        QSignalSpy ended(&refresh, &GuideRefresh::ended);
        tick ? refresh.tick() : refresh.refreshNow();
        if (ended.isEmpty())
            QVERIFY(ended.wait(30000));
        QCOMPARE(ended.size(), 1);
    }
    QStringList keptTitles() const
    {
        QStringList titles;
        for (const XmltvProgramme& programme : XmltvReader().readFile(keptPath()).programmes)
            titles << programme.title;
        return titles;
    }
    int guideRequests() const
    {
        int count = 0;
        for (const LocalHttpServer::Request& request : server->requests())
            count += request.target == kGuidePath;
        return count;
    }

private slots:
    void init()
    {
        dataFolder = std::make_unique<QTemporaryDir>();
        settings = std::make_unique<TestSettings>();
        server = std::make_unique<LocalHttpServer>();
        clock.set(QDate(2026, 12, 21), QTime(8, 0));
        RememberGuideSource(*settings, server->url(kGuidePath));
    }

    // The first refresh downloads and keeps the guide compressed with its validators; the next asks with
    // them, and a 304 leaves the copy as it was without reading anything. A guide changed on the server
    // (another ETag) is read and kept again.
    void conditionalRequestKeepsTheCopyUntilTheGuideChanges()
    {
        server->serve(kGuidePath, "application/xml", Guide(u"Novela"_qs));
        server->validate(kGuidePath, kEtag1, kLastModified);
        auto refresh = makeRefresh();
        QSignalSpy refreshed(refresh.get(), &GuideRefresh::refreshed);
        QSignalSpy unchanged(refresh.get(), &GuideRefresh::unchanged);

        runTry(*refresh);
        QCOMPARE(refreshed.size(), 1);
        QCOMPARE(refresh->guide().programmes.size(), 1);
        QCOMPARE(ReadAll(keptPath()).left(2), QByteArray("\x1f\x8b"));
        QCOMPARE(keptTitles(), QStringList{u"Novela"_qs});
        const KeptGuide kept = KeptGuide::read(*settings);
        QCOMPARE(kept.source, server->url(kGuidePath));
        QCOMPARE(kept.etag, kEtag1);
        QCOMPARE(kept.lastModified, kLastModified);
        QCOMPARE(kept.keptAt, clock.now());
        QVERIFY(!server->requests().last().headers.contains("if-none-match"));

        refresh->releaseGuide();
        clock.advanceSecs(3600);
        runTry(*refresh);
        QCOMPARE(server->requests().last().headers.value("if-none-match"), kEtag1);
        QCOMPARE(server->requests().last().headers.value("if-modified-since"), kLastModified);
        QCOMPARE(unchanged.size(), 1);
        QCOMPARE(refreshed.size(), 1);
        QVERIFY(refresh->guide().programmes.isEmpty()); // nothing was read
        QCOMPARE(KeptGuide::read(*settings).keptAt, kept.keptAt);

        server->serve(kGuidePath, "application/xml", Guide(u"Novela das nove"_qs));
        server->validate(kGuidePath, kEtag2, kLastModified);
        runTry(*refresh);
        QCOMPARE(refreshed.size(), 2);
        QCOMPARE(keptTitles(), QStringList{u"Novela das nove"_qs});
        QCOMPARE(KeptGuide::read(*settings).etag, kEtag2);
    }

    // Without the copy (deleted, or kept from another source) the request asks for the whole guide.
    void noConditionWithoutTheCopy_data()
    {
        QTest::addColumn<bool>("deleteCopy");
        QTest::newRow("copy deleted") << true;
        QTest::newRow("source changed") << false;
    }
    void noConditionWithoutTheCopy()
    {
        QFETCH(bool, deleteCopy);
        server->serve(kGuidePath, "application/xml", Guide(u"Novela"_qs));
        server->serve("/outro.xml", "application/xml", Guide(u"Jornal"_qs));
        server->validate(kGuidePath, kEtag1, kLastModified);
        server->validate("/outro.xml", kEtag1, kLastModified);
        auto refresh = makeRefresh();
        runTry(*refresh);
        if (deleteCopy)
            QVERIFY(QFile::remove(keptPath()));
        else
            RememberGuideSource(*settings, server->url("/outro.xml"));
        QSignalSpy refreshed(refresh.get(), &GuideRefresh::refreshed);
        runTry(*refresh);
        QVERIFY(!server->requests().last().headers.contains("if-none-match"));
        QCOMPARE(refreshed.size(), 1);
        QCOMPARE(keptTitles(), QStringList{deleteCopy ? u"Novela"_qs : u"Jornal"_qs});
    }

    // "Not modified" answers a conditional request only: to a plain one it is a failure, and nothing is kept.
    void notModifiedToAPlainRequestIsAFailure()
    {
        server->serve(kGuidePath, QByteArray(), QByteArray(), 304);
        auto refresh = makeRefresh();
        QSignalSpy reported(refresh.get(), &GuideRefresh::failureToReport);
        QSignalSpy unchanged(refresh.get(), &GuideRefresh::unchanged);
        runTry(*refresh);
        QCOMPARE(unchanged.size(), 0);
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported[0][0].toString().contains(u"304"), qPrintable(reported[0][0].toString()));
        QCOMPARE(SettingKeys::guideRefreshFailure.value(*settings).toString(), u"status 304"_qs);
        QVERIFY(!QFileInfo::exists(keptPath()));
    }

    // A validator no server should be sent back (too long, not printable) is not kept, so it is not sent.
    void unusableValidatorsAreNotKept_data()
    {
        QTest::addColumn<QByteArray>("etag");
        QTest::newRow("100 KB") << QByteArray('"' + QByteArray(100 * 1000, 'a') + '"');
        QTest::newRow("just over 1 KB") << QByteArray('"' + QByteArray(1023, 'a') + '"');
        QTest::newRow("not ASCII") << QByteArray("\"vers\xc3\xa3o\"");
    }
    void unusableValidatorsAreNotKept()
    {
        QFETCH(QByteArray, etag);
        server->serve(kGuidePath, "application/xml", Guide(u"Novela"_qs));
        server->validate(kGuidePath, etag, kLastModified);
        auto refresh = makeRefresh();
        runTry(*refresh);
        QCOMPARE(KeptGuide::read(*settings).etag, QByteArray());
        QCOMPARE(KeptGuide::read(*settings).lastModified, kLastModified);
        // One already kept (by an earlier version) is not sent either.
        KeptGuide kept = KeptGuide::read(*settings);
        kept.etag = etag;
        kept.write(*settings);
        runTry(*refresh);
        QVERIFY(!server->requests().last().headers.contains("if-none-match"));
        QCOMPARE(server->requests().last().headers.value("if-modified-since"), kLastModified);
    }

    // A server that refuses the request for its validators is asked once more without them: the guide
    // comes whole, with the validators it gives now. A plain request it refuses too is one failure.
    void refusedValidatorsAreDroppedOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("431 headers too large") << 431;
        QTest::newRow("400 bad request") << 400;
    }
    void refusedValidatorsAreDroppedOnce()
    {
        QFETCH(int, status);
        server->serve(kGuidePath, "application/xml", Guide(u"Novela"_qs));
        server->validate(kGuidePath, kEtag1, kLastModified);
        auto refresh = makeRefresh();
        runTry(*refresh);
        QSignalSpy refreshed(refresh.get(), &GuideRefresh::refreshed);
        QSignalSpy reported(refresh.get(), &GuideRefresh::failureToReport);

        server->serve(kGuidePath, "application/xml", Guide(u"Novela das nove"_qs));
        server->validate(kGuidePath, kEtag2, kLastModified);
        server->refuseConditional(kGuidePath, status);
        runTry(*refresh);
        QCOMPARE(guideRequests(), 3);
        QCOMPARE(server->requests().at(1).headers.value("if-none-match"), kEtag1);
        QVERIFY(!server->requests().last().headers.contains("if-none-match"));
        QVERIFY(!server->requests().last().headers.contains("if-modified-since"));
        QCOMPARE(reported.size(), 0);
        QCOMPARE(refreshed.size(), 1);
        QCOMPARE(keptTitles(), QStringList{u"Novela das nove"_qs});
        QCOMPARE(KeptGuide::read(*settings).etag, kEtag2);

        server->serve(kGuidePath, "text/plain", "recusado", status);
        runTry(*refresh);
        QCOMPARE(guideRequests(), 5);
        QCOMPARE(reported.size(), 1);
        QCOMPARE(SettingKeys::guideRefreshFailure.value(*settings).toString(), u"status %1"_qs.arg(status));
    }

    // Network failures are told in Portuguese (Qt's own text at most after it). A body that expands far
    // beyond what came (a compression bomb) is a failure of its own kind, not of the status it came with.
    void networkFailuresAreToldInPortuguese_data()
    {
        QTest::addColumn<bool>("bomb");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("kind");
        QTest::newRow("compression bomb")
            << true << u"o guia veio compactado e não pôde ser descompactado"_qs << u"decompression"_qs;
        QTest::newRow("connection refused")
            << false << u"o servidor recusou a conexão"_qs
            << u"network %1"_qs.arg(int(QNetworkReply::ConnectionRefusedError));
    }
    void networkFailuresAreToldInPortuguese()
    {
        QFETCH(bool, bomb);
        QFETCH(QString, why);
        QFETCH(QString, kind);
        QString source = server->url(kGuidePath);
        if (bomb) {
            server->serve(kGuidePath, "application/xml", Gzipped(QByteArray(64 << 20, ' ')));
            server->addHeader(kGuidePath, "Content-Encoding", "gzip");
        } else {
            auto closed = std::make_unique<LocalHttpServer>();
            source = closed->url(kGuidePath); // nobody listens there once it is gone
        }
        RememberGuideSource(*settings, source);
        auto refresh = makeRefresh();
        QSignalSpy reported(refresh.get(), &GuideRefresh::failureToReport);
        runTry(*refresh);
        QCOMPARE(reported.size(), 1);
        const QString message = reported[0][0].toString();
        QVERIFY2(message.startsWith(u"Não foi possível baixar o guia de %1: %2"_qs.arg(source, why)),
                 qPrintable(message));
        QVERIFY2(!message.contains(u": ."), qPrintable(message));
        QCOMPARE(SettingKeys::guideRefreshFailure.value(*settings).toString(), kind);
        QVERIFY(!QFileInfo::exists(keptPath()));
    }

    // A kept copy that cannot be read is not kept on the strength of an unchanged source: the next refresh
    // asks for (or reads) the whole guide and keeps it anew. Damage that leaves the gzip header is noticed
    // only by a reader, which tells the refresh; anything else the refresh sees itself.
    void damagedCopyIsKeptAnew_data()
    {
        QTest::addColumn<bool>("fileSource");
        QTest::addColumn<bool>("looksWhole");
        QTest::newRow("address, copy overwritten") << false << false;
        QTest::newRow("address, copy cut short, told") << false << true;
        QTest::newRow("file, copy overwritten") << true << false;
        QTest::newRow("file, copy cut short, told") << true << true;
    }
    void damagedCopyIsKeptAnew()
    {
        QFETCH(bool, fileSource);
        QFETCH(bool, looksWhole);
        const QString file = dataFolder->filePath(u"grabber.xml"_qs);
        if (fileSource) {
            WriteFile(file, Guide(u"Novela"_qs));
            RememberGuideSource(*settings, file);
        } else {
            server->serve(kGuidePath, "application/xml", Guide(u"Novela"_qs));
            server->validate(kGuidePath, kEtag1, kLastModified);
        }
        auto refresh = makeRefresh();
        runTry(*refresh, true);
        QCOMPARE(keptTitles(), QStringList{u"Novela"_qs});
        const QByteArray whole = ReadAll(keptPath());
        WriteFile(keptPath(), looksWhole ? whole.left(whole.size() / 2) : QByteArray("não é um guia"));
        if (looksWhole)
            refresh->keptCopyUnreadable();

        QSignalSpy refreshed(refresh.get(), &GuideRefresh::refreshed);
        QSignalSpy unchanged(refresh.get(), &GuideRefresh::unchanged);
        clock.advanceSecs(60); // long before the next refresh would be due
        if (looksWhole)
            runTry(*refresh, true);
        else
            runTry(*refresh);
        QCOMPARE(unchanged.size(), 0);
        QCOMPARE(refreshed.size(), 1);
        QCOMPARE(ReadAll(keptPath()), whole);
        if (!fileSource) {
            QCOMPARE(guideRequests(), 2);
            QVERIFY(!server->requests().last().headers.contains("if-none-match"));
            QVERIFY(!server->requests().last().headers.contains("if-modified-since"));
            QCOMPARE(KeptGuide::read(*settings).etag, kEtag1); // and conditional again from now on
        }
    }

    // A failing source is told once per kind of failure, across restarts, until a refresh succeeds; a guide
    // that cannot be read leaves the copy kept before.
    void failuresAreReportedOncePerKind()
    {
        server->serve(kGuidePath, "application/xml", Guide(u"Novela"_qs));
        auto refresh = makeRefresh();
        runTry(*refresh);
        QSignalSpy reported(refresh.get(), &GuideRefresh::failureToReport);

        server->serve(kGuidePath, "text/plain", "falhou", 500);
        runTry(*refresh);
        runTry(*refresh);
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported[0][0].toString().contains(server->url(kGuidePath)),
                 qPrintable(reported[0][0].toString()));

        refresh = makeRefresh(); // a restart
        QSignalSpy reportedAfterRestart(refresh.get(), &GuideRefresh::failureToReport);
        runTry(*refresh);
        QCOMPARE(reportedAfterRestart.size(), 0);

        server->serve(kGuidePath, "application/xml", "<tv><programme");
        runTry(*refresh);
        runTry(*refresh);
        QCOMPARE(reportedAfterRestart.size(), 1);
        QVERIFY(reportedAfterRestart[0][0].toString().startsWith(u"O guia XMLTV de "_qs));
        QCOMPARE(keptTitles(), QStringList{u"Novela"_qs});

        server->serve(kGuidePath, "application/xml", Guide(u"Novela"_qs));
        runTry(*refresh);
        server->serve(kGuidePath, "text/plain", "falhou", 500);
        runTry(*refresh);
        QCOMPARE(reportedAfterRestart.size(), 2);
    }

    // At the first tick, then every refresh_hours hours (an hour after a failure); 0 turns it off.
    void refreshesWhenDue()
    {
        server->serve(kGuidePath, "application/xml", Guide(u"Novela"_qs));
        server->validate(kGuidePath, kEtag1, kLastModified);
        auto refresh = makeRefresh();
        runTry(*refresh, true);
        QCOMPARE(guideRequests(), 1);
        clock.advanceSecs(11 * 3600);
        refresh->tick();
        QVERIFY(!refresh->running());
        QCOMPARE(guideRequests(), 1);
        clock.advanceSecs(3600);
        runTry(*refresh, true);
        QCOMPARE(guideRequests(), 2);

        server->serve(kGuidePath, "text/plain", "falhou", 503);
        clock.advanceSecs(12 * 3600);
        runTry(*refresh, true);
        QCOMPARE(guideRequests(), 3);
        clock.advanceSecs(3600);
        runTry(*refresh, true);
        QCOMPARE(guideRequests(), 4);

        setXmltvRefreshHours(*settings, 0);
        clock.advanceSecs(48 * 3600);
        refresh->tick();
        QVERIFY(!refresh->running());
        QCOMPARE(guideRequests(), 4);
    }

    // A refresh the import stops ends without a word and keeps nothing; the next one starts afresh.
    void cancelledRefreshIsNotReported()
    {
        server->serve(kGuidePath, "application/xml", Guide(u"Novela"_qs));
        server->hold(kGuidePath);
        auto refresh = makeRefresh();
        QSignalSpy reported(refresh.get(), &GuideRefresh::failureToReport);
        QSignalSpy ended(refresh.get(), &GuideRefresh::ended);
        QSignalSpy asked(server.get(), &LocalHttpServer::requestReceived);
        refresh->refreshNow();
        QVERIFY(asked.wait(30000));
        refresh->cancel();
        if (ended.isEmpty())
            QVERIFY(ended.wait(30000));
        QVERIFY(!refresh->running());
        QCOMPARE(reported.size(), 0);
        QVERIFY(!QFileInfo::exists(keptPath()));

        server->release(kGuidePath);
        QSignalSpy refreshed(refresh.get(), &GuideRefresh::refreshed);
        runTry(*refresh);
        QCOMPARE(refreshed.size(), 1);
        QCOMPARE(reported.size(), 0);
    }

    // A file source is read again only when its size or time changed.
    void fileSourceIsReadWhenItChanged()
    {
        const QString file = dataFolder->filePath(u"grabber.xml"_qs);
        WriteFile(file, Guide(u"Novela"_qs));
        RememberGuideSource(*settings, file);
        auto refresh = makeRefresh();
        QSignalSpy refreshed(refresh.get(), &GuideRefresh::refreshed);
        QSignalSpy unchanged(refresh.get(), &GuideRefresh::unchanged);
        runTry(*refresh);
        QCOMPARE(refreshed.size(), 1);
        runTry(*refresh);
        QCOMPARE(unchanged.size(), 1);
        WriteFile(file, Guide(u"Novela das nove"_qs));
        runTry(*refresh);
        QCOMPARE(refreshed.size(), 2);
        QCOMPARE(keptTitles(), QStringList{u"Novela das nove"_qs});

        QSignalSpy reported(refresh.get(), &GuideRefresh::failureToReport);
        QVERIFY(QFile::remove(file));
        runTry(*refresh);
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported[0][0].toString(), u"O guia XMLTV %1 não foi encontrado."_qs.arg(file));
        QCOMPARE(keptTitles(), QStringList{u"Novela das nove"_qs});
    }

    void keptCopyIsReplacedWhole_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::newRow("plain source") << false;
        QTest::newRow("gzip source, kept as it came") << true;
    }
    void keptCopyIsReplacedWhole()
    {
        QFETCH(bool, compressed);
        const QString file = dataFolder->filePath(u"grabber.xml.gz"_qs);
        const QByteArray guide = Guide(u"Novela"_qs);
        WriteFile(file, compressed ? Gzipped(guide) : guide);
        WriteFile(keptPath(), "antiga");
        KeepGuideCopy(file, keptPath());
        if (compressed)
            QCOMPARE(ReadAll(keptPath()), ReadAll(file));
        QCOMPARE(keptTitles(), QStringList{u"Novela"_qs});
        QVERIFY_THROWS_EXCEPTION(XmltvError, KeepGuideCopy(file, dataFolder->filePath(u"nada/copia.gz"_qs)));
    }

    void handlerFailuresEndTheTry_data()
    {
        QTest::addColumn<QString>("signal"); // the signal whose listener throws
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("out of memory after a read")
            << u"refreshed"_qs << 0 << u"não há memória suficiente."_qs;
        QTest::newRow("standard exception after a read") << u"refreshed"_qs << 1 << u"falha de teste."_qs;
        QTest::newRow("anything else, nothing newer") << u"unchanged"_qs << 2 << u"erro desconhecido."_qs;
        QTest::newRow("out of memory, nothing newer")
            << u"unchanged"_qs << 0 << u"não há memória suficiente."_qs;
    }

    // Whatever the refresh's own handlers meet on the window's thread, a lack of memory included, stays in
    // them: the try ends, told once as a failure in Portuguese, and the next one goes as usual.
    void handlerFailuresEndTheTry()
    {
        QFETCH(QString, signal);
        QFETCH(int, kind);
        QFETCH(QString, why);
        const QString file = dataFolder->filePath(u"grabber.xml"_qs);
        WriteFile(file, Guide(u"Novela"_qs));
        RememberGuideSource(*settings, file);
        auto refresh = makeRefresh();
        if (signal == u"unchanged")
            runTry(*refresh); // the copy kept: the next try finds nothing newer
        bool thrown = false;
        const auto fault = [&thrown, kind] {
            if (std::exchange(thrown, true))
                return;
            if (kind == 0)
                throw std::bad_alloc();
            if (kind == 1)
                throw std::runtime_error("falha de teste");
            throw 42;
        };
        if (signal == u"refreshed")
            connect(refresh.get(), &GuideRefresh::refreshed, this, fault);
        else
            connect(refresh.get(), &GuideRefresh::unchanged, this, fault);
        QSignalSpy reported(refresh.get(), &GuideRefresh::failureToReport);
        runTry(*refresh);
        QVERIFY(thrown);
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported[0][0].toString(), u"A atualização do guia XMLTV falhou: "_qs + why);
        QVERIFY(!refresh->running());

        WriteFile(file, Guide(u"Novela das nove"_qs));
        QSignalSpy refreshed(refresh.get(), &GuideRefresh::refreshed);
        runTry(*refresh);
        QCOMPARE(refreshed.size(), 1);
        QCOMPARE(keptTitles(), QStringList{u"Novela das nove"_qs});
    }

    // Whatever a check of the guide meets on the window's thread, a lack of memory included, ends as the
    // failure the watch reports, and the guide is let go rather than checked again at every tick.
    void failedCheckIsReported_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("out of memory") << 0 << u"não há memória suficiente."_qs;
        QTest::newRow("standard exception") << 1 << u"falha de teste."_qs;
        QTest::newRow("anything else") << 2 << u"erro desconhecido."_qs;
    }
    void failedCheckIsReported()
    {
        QFETCH(int, kind);
        QFETCH(QString, why);
        TestDatabase db;
        Connection connection;
        connection.Open(db.path());
        const QString file = dataFolder->filePath(u"grabber.xml"_qs);
        WriteFile(file, Guide(u"Novela"_qs));
        RememberGuideSource(*settings, file);
        int checks = 0;
        GuideWatch::setCheckObserver([&checks, kind] {
            ++checks;
            if (kind == 0)
                throw std::bad_alloc();
            if (kind == 1)
                throw std::runtime_error("falha de teste");
            throw 42;
        });
        auto forget = qScopeGuard([] { GuideWatch::setCheckObserver({}); });

        GuideWatch watch(*settings, clock, networkGuideDownloads(*settings), connection, keptPath());
        QSignalSpy failed(&watch, &GuideWatch::refreshFailed);
        runTry(watch.refresh(), true);
        QCOMPARE(checks, 1);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0][0].toString(), u"A grade não pôde ser conferida com o guia XMLTV: "_qs + why);
        QVERIFY(watch.refresh().guide().programmes.isEmpty());
        watch.tick();
        QCOMPARE(checks, 1);
    }
};

QTEST_MAIN(TestGuideRefresh)
#include "test_guiderefresh.moc"
