// The guide's refresh from an address on 127.0.0.1, with a 50 MB guide kept: answered "not modified" (304),
// which must cost no read at all, beside the same refresh answered with the whole guide (download, read and
// kept copy).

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
#include <zlib.h>

namespace {

constexpr int kChannels = 120;
constexpr qint64 kTargetBytes = 50LL * 1024 * 1024;
const QByteArray kEtag = "\"guia-1\"";

// Half-hour programmes on every channel until the plain text reaches 50 MB, written gzip-compressed.
QByteArray GzipGuide()
{
    QByteArray plain = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
    for (int c = 0; c < kChannels; ++c)
        plain += "<channel id=\"canal" + QByteArray::number(c) + ".br\"><display-name>Canal " +
                 QByteArray::number(c) + "</display-name></channel>\n";
    const QDateTime first(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC);
    for (int slot = 0; plain.size() < kTargetBytes; ++slot) {
        const QDateTime start = first.addSecs(qint64(slot) * 1800);
        const QByteArray startText = start.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " +0000";
        const QByteArray stopText =
            start.addSecs(1800).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " +0000";
        for (int c = 0; c < kChannels; ++c)
            plain += "<programme start=\"" + startText + "\" stop=\"" + stopText + "\" channel=\"canal" +
                     QByteArray::number(c) + ".br\"><title>Programa " + QByteArray::number((slot + c) % 48) +
                     "</title><desc>Descrição do episódio " + QByteArray::number(slot) +
                     ".</desc></programme>\n";
    }
    plain += "</tv>\n";
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(plain.data());
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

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
    GuideServer server{GzipGuide()};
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
