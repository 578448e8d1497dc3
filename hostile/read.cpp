// Reads one hostile input with the program's own reader code and says how it went, on one line of
// key=value fields for hostile/run:
//
//   hostile_read page FILE        the page serializer and the table readers on a schedule page
//   hostile_read guide FILE       the guide loader (its worker thread) on a guide file
//   hostile_read keptcopy FILE    a kept guide copy: its quick check, then the loader
//   hostile_read download FILE    the guide download, against FILE served raw as the answer on 127.0.0.1
//   hostile_read pageload FILE    the page loader, likewise
//
// Fields: outcome (read: the reader took the input; refused: it gave its ordinary refusal), verdict (pass,
// or fail when the reader broke a rule that does not depend on time or memory), seconds (the read alone),
// budget_ms (pages: the parse time allowed), peak_rss_kb (the process), reader_rss_kb (the peak less what the
// process held before the read), stall_ms (guides: the longest the calling thread went without turning its
// event loop while the worker read) and detail. Time and memory are judged by hostile/run. A crash or an
// abort ends the program without its line, which is how the runner tells it.
#include "htmlserializer.h"
#include "keptguide.h"
#include "networkguidedownload.h"
#include "networkpageloader.h"
#include "schedulepage.h"
#include "xmltvloader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace {

struct Report
{
    QByteArray outcome = "read";
    bool pass = true;
    double seconds = 0;
    qint64 budgetMs = -1;
    qint64 stallMs = -1;
    QString detail;
};

long currentRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "hostile_read: cannot open %s\n", qPrintable(path));
        std::exit(2);
    }
    return file.readAll();
}

// The time the calling thread goes without turning its event loop: a window on that thread would answer
// nothing for as long.
class StallWatch : public QObject
{
public:
    StallWatch()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = qMax(m_longest, m_sinceTick.restart()); });
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 longestMs() const { return qMax(m_longest, m_sinceTick.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

void readPage(const QString& path, Report& report)
{
    const QString html = QString::fromUtf8(readWhole(path));
    report.budgetMs = HtmlSerializer::parseTimeBudget(html.toUtf8().size()).count();
    QElapsedTimer clock;
    clock.start();
    const QString text = HtmlSerializer::pageText(html);
    const QString table = extrair_tabela(text, ImportTableScanBound);
    const QStringList names = coletar_nomes(table, QStringLiteral("Jornal"));
    const QStringList times = coletar_horarios(table, QStringLiteral("Jornal"));
    report.seconds = clock.nsecsElapsed() / 1e9;
    if (text.isEmpty()) {
        report.outcome = "refused";
        report.detail = QStringLiteral("empty page text");
    } else {
        report.detail = QStringLiteral("page text %1 chars, table %2, names %3, times %4")
                            .arg(text.size())
                            .arg(table.size())
                            .arg(names.size())
                            .arg(times.size());
    }
}

void readGuide(const QString& path, Report& report)
{
    XmltvLoader loader;
    QEventLoop loop;
    QObject::connect(&loader, &XmltvLoader::loaded, &loop, [&] {
        report.detail = QStringLiteral("%1 channels, %2 programmes")
                            .arg(loader.guide().channels.size())
                            .arg(loader.guide().programmes.size());
        loop.quit();
    });
    QObject::connect(&loader, &XmltvLoader::failed, &loop, [&](const QString& message) {
        report.outcome = "refused";
        report.detail = message;
        loop.quit();
    });
    StallWatch stalls;
    QElapsedTimer clock;
    clock.start();
    loader.start(path);
    loop.exec();
    report.seconds = clock.nsecsElapsed() / 1e9;
    report.stallMs = stalls.longestMs();
}

void readKeptCopy(const QString& path, Report& report)
{
    if (!KeptCopyLooksWhole(path)) {
        report.outcome = "refused";
        report.detail = QStringLiteral("the quick check refused the copy");
        return;
    }
    readGuide(path, report);
    // A damaged copy must never pass for a guide: it has to be refused, and read anew by the refresh.
    if (report.outcome == "read") {
        report.pass = false;
        report.detail = QStringLiteral("a damaged copy was read as a guide: ") + report.detail;
    }
}

// Serves one raw answer, as it stands, to every connection on 127.0.0.1, after reading the request's head;
// the heads are kept so the case can tell what was asked.
class RawServer : public QObject
{
public:
    explicit RawServer(QByteArray answer) : m_answer(std::move(answer))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    QByteArray& buffer = m_pending[socket];
                    buffer += socket->readAll();
                    if (!buffer.contains("\r\n\r\n"))
                        return;
                    requests.append(buffer);
                    m_pending.remove(socket);
                    socket->write(m_answer);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        if (!m_server.listen(QHostAddress::LocalHost)) {
            std::fprintf(stderr, "hostile_read: cannot listen on 127.0.0.1\n");
            std::exit(2);
        }
    }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    QList<QByteArray> requests;

private:
    QTcpServer m_server;
    QByteArray m_answer;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

void download(const QString& path, Report& report)
{
    RawServer server(readWhole(path));
    NetworkGuideDownload download;
    QEventLoop loop;
    bool finished = false;
    bool notModified = false;
    QObject::connect(&download, &GuideDownload::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QObject::connect(&download, &GuideDownload::notModified, &loop, [&] {
        notModified = true;
        loop.quit();
    });
    QObject::connect(&download, &GuideDownload::failed, &loop, [&](const QString& message) {
        report.outcome = "refused";
        report.detail = message;
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    download.start(server.url(QStringLiteral("/guia.xml")));
    loop.exec();
    report.seconds = clock.nsecsElapsed() / 1e9;

    // No request here carries validators, so "not modified" is never an answer to take; a validator kept
    // must be one that can be sent back.
    const bool conditional = server.requests.value(0).toLower().contains("if-none-match");
    if (notModified) {
        report.outcome = "not-modified";
        report.pass = conditional;
        report.detail =
            QStringLiteral("a 304 was taken as \"not modified\" for a request without validators");
    } else if (finished) {
        report.detail = QStringLiteral("%1 bytes downloaded, ETag kept %2 bytes")
                            .arg(QFile(download.fileName()).size())
                            .arg(download.etag().size());
        if (download.etag().size() > 1024) {
            report.pass = false;
            report.detail += QStringLiteral(" (longer than can be sent back)");
        }
    }
}

void loadPage(const QString& path, Report& report)
{
    RawServer server(readWhole(path));
    NetworkPageLoader loader;
    QElapsedTimer clock;
    clock.start();
    const QString text = loader.pegar_pagina(server.url(QStringLiteral("/pagina.html")).toString());
    report.seconds = clock.nsecsElapsed() / 1e9;
    report.budgetMs = loader.timeoutMs();
    if (text.isEmpty()) {
        report.outcome = "refused";
        report.detail = QStringLiteral("empty page text");
    } else {
        report.detail = QStringLiteral("page text %1 chars").arg(text.size());
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QHash<QString, std::function<void(const QString&, Report&)>> modes{
        {QStringLiteral("page"), readPage},         {QStringLiteral("guide"), readGuide},
        {QStringLiteral("keptcopy"), readKeptCopy}, {QStringLiteral("download"), download},
        {QStringLiteral("pageload"), loadPage},
    };
    if (args.size() != 3 || !modes.contains(args[1])) {
        std::fprintf(stderr, "usage: hostile_read page|guide|keptcopy|download|pageload FILE\n");
        return 2;
    }
    const long before = currentRssKb();
    Report report;
    modes[args[1]](args[2], report);
    const long peak = peakRssKb();
    const QString detail = report.detail.simplified().left(300);
    std::printf("outcome=%s\tverdict=%s\tseconds=%.3f\tbudget_ms=%lld\tpeak_rss_kb=%ld\treader_rss_kb=%ld\t"
                "stall_ms=%lld\tdetail=%s\n",
                report.outcome.constData(), report.pass ? "pass" : "fail", report.seconds,
                static_cast<long long>(report.budgetMs), peak, peak - before,
                static_cast<long long>(report.stallMs), detail.toUtf8().constData());
    return report.pass ? 0 : 1;
}
