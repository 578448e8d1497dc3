// The guide's refresh from an address on 127.0.0.1, with a 50 MB guide kept: answered "not modified" (304),
// which must cost no read at all, beside the same refresh answered with the whole guide (download, read and
// kept copy).

#include "benchguide.h"
#include "clock.h"
#include "guidedownload.h"
#include "guiderefresh.h"
#include "keptguide.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QByteArray kEtag = "\"guia-1\"";

// Answers every request with the guide and its ETag, or with 304 when the request names that ETag.
class GuideServer : public QObject
{
public:
    explicit GuideServer(QByteArray body) : m_body(std::move(body))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }
    QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/guia.xml.gz").arg(m_server.serverPort());
    }

private:
    void answer(QTcpSocket* socket)
    {
        m_request += socket->readAll();
        if (!m_request.contains("\r\n\r\n"))
            return;
        const bool notModified = m_request.contains("If-None-Match: " + kEtag);
        m_request.clear();
        const QByteArray head = "Connection: close\r\nETag: " + kEtag + "\r\n";
        if (notModified)
            socket->write("HTTP/1.1 304 Not Modified\r\n" + head + "\r\n");
        else
            socket->write("HTTP/1.1 200 OK\r\n" + head +
                          "Content-Type: application/gzip\r\nContent-Length: " +
                          QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_body;
    QByteArray m_request;
};

QByteArray ReadBenchGuideGzip()
{
    QFile file(BenchGuide().gzip);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

class StillClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 21), QTime(8, 0)); }
};

struct Setup
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("zelinto.ini")), QSettings::IniFormat};
    StillClock clock;
    GuideServer server{ReadBenchGuideGzip()};
    QString kept = KeptGuidePath(dir.path());
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

void RunRefresh(benchmark::State& state, bool conditional)
{
    Setup& setup = TheSetup();
    RememberGuideSource(setup.settings, setup.server.url());
    GuideRefresh refresh(setup.settings, setup.clock, networkGuideDownloads(setup.settings), setup.kept);
    int reads = 0;
    QObject::connect(&refresh, &GuideRefresh::refreshed, [&reads] { ++reads; });
    // The first refresh keeps the guide; the measured ones ask with its ETag, or without it.
    QEventLoop loop;
    QObject::connect(&refresh, &GuideRefresh::ended, &loop, &QEventLoop::quit);
    refresh.refreshNow();
    loop.exec();
    refresh.releaseGuide();
    reads = 0;
    for (auto _ : state) {
        if (!conditional) {
            KeptGuide kept = KeptGuide::read(setup.settings);
            kept.etag.clear();
            kept.write(setup.settings);
        }
        refresh.refreshNow();
        loop.exec();
        refresh.releaseGuide();
    }
    state.counters["guide_reads"] = double(reads) / double(state.iterations());
    state.counters["kept_MB"] = double(QFile(setup.kept).size()) / (1024 * 1024);
}

void BM_refresh_answered_304(benchmark::State& state)
{
    RunRefresh(state, true);
}

void BM_refresh_answered_200(benchmark::State& state)
{
    RunRefresh(state, false);
}

} // namespace

BENCHMARK(BM_refresh_answered_304)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_refresh_answered_200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
