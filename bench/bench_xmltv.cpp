// Reading a generated guide of about 50 MB: plain and gzip-compressed, with the worker thread's progress
// handling, then the search steps run on the guide read (candidate titles and weekly slots) and the check of
// a weekly schedule against it.

#include "airings.h"
#include "guidecheck.h"
#include "xmltvreader.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

constexpr int kChannels = 120;
constexpr qint64 kTargetBytes = 50LL * 1024 * 1024;

struct GuideFiles
{
    QString plain;
    QString gzip;
    qint64 plainBytes = 0;
    qint64 gzipBytes = 0;
};

// Each channel gets half-hour programmes back to back from 1 December 2026 until the file reaches its size.
const GuideFiles& Files()
{
    static QTemporaryDir dir;
    static GuideFiles files = [] {
        GuideFiles f{dir.filePath(QStringLiteral("guia.xml")), dir.filePath(QStringLiteral("guia.xml.gz"))};
        QFile out(f.plain);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(f.plain));
        gzFile gz = gzopen(QFile::encodeName(f.gzip).constData(), "wb6");
        auto put = [&](const QByteArray& bytes) {
            out.write(bytes);
            gzwrite(gz, bytes.constData(), unsigned(bytes.size()));
        };
        put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"bench\">\n");
        for (int c = 0; c < kChannels; ++c)
            put(QStringLiteral(
                    "  <channel id=\"canal%1.br\"><display-name>Canal %1</display-name></channel>\n")
                    .arg(c)
                    .toUtf8());
        const QDateTime first(QDate(2026, 12, 1), QTime(0, 0), QTimeZone(-3 * 3600));
        for (int slot = 0; out.size() < kTargetBytes; ++slot) {
            const QDateTime start = first.addSecs(qint64(slot) * 1800);
            const QByteArray startText =
                start.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " -0300";
            const QByteArray stopText =
                start.addSecs(1800).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " -0300";
            QByteArray chunk;
            for (int c = 0; c < kChannels; ++c) {
                chunk += "  <programme start=\"" + startText + "\" stop=\"" + stopText +
                         "\" channel=\"canal" + QByteArray::number(c) +
                         ".br\">\n    <title lang=\"pt\">Programa " + QByteArray::number((slot + c) % 48) +
                         " &amp; Cia</title>\n" + "    <desc lang=\"pt\">Descrição do episódio " +
                         QByteArray::number(slot) + ", com legendas.</desc>\n  </programme>\n";
            }
            put(chunk);
        }
        put("</tv>\n");
        out.close();
        gzclose(gz);
        f.plainBytes = QFile(f.plain).size();
        f.gzipBytes = QFile(f.gzip).size();
        return f;
    }();
    return files;
}

void ReadGuide(benchmark::State& state, const QString& path, qint64 bytes)
{
    qint64 programmes = 0;
    int progressCalls = 0;
    for (auto _ : state) {
        XmltvReader reader;
        reader.setProgress([&progressCalls](qint64, qint64) { ++progressCalls; });
        const XmltvGuide guide = reader.readFile(path);
        programmes = guide.programmes.size();
        benchmark::DoNotOptimize(guide.programmes.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_MB"] = double(bytes) / (1024 * 1024);
    state.counters["programmes"] = double(programmes);
}

void BM_read_plain_50MB(benchmark::State& state)
{
    ReadGuide(state, Files().plain, Files().plainBytes);
}

void BM_read_gzip_50MB(benchmark::State& state)
{
    ReadGuide(state, Files().gzip, Files().gzipBytes);
    state.counters["uncompressed_MB"] = double(Files().plainBytes) / (1024 * 1024);
}

void BM_search_on_read_guide(benchmark::State& state)
{
    static const XmltvGuide guide = XmltvReader().readFile(Files().plain);
    const QSet<QString> ids = {QStringLiteral("canal7.br")};
    for (auto _ : state) {
        const QStringList titles = CandidateTitles(guide, ids, QStringLiteral("programa 1"));
        const QList<Airing> airings = WeeklyAirings(guide, ids, titles.value(0));
        benchmark::DoNotOptimize(airings.size());
    }
}

// 2,000 events over every channel of the guide, each following one of its titles: some at a time the title
// airs, most not, so the check gives every kind of row.
void BM_check_2000_events_on_read_guide(benchmark::State& state)
{
    static const XmltvGuide guide = XmltvReader().readFile(Files().plain);
    QHash<QString, QString> mapping;
    for (int c = 0; c < kChannels; ++c)
        mapping.insert(QStringLiteral("canal%1.br").arg(c), QStringLiteral("Canal %1").arg(c));
    QList<ScheduledSlot> schedule;
    for (int i = 0; i < 2000; ++i) {
        const QString programa = QStringLiteral("Programa %1 & Cia").arg((i / kChannels) % 48);
        const QString hora = QTime(0, 0).addSecs((i * 37 % 48) * 1800).toString(QStringLiteral("HH:mm:ss"));
        schedule.append({programa, programa, QStringLiteral("Canal %1").arg(i % kChannels), 1 + i % 7, hora,
                         QStringLiteral("00:30:00")});
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        const GuideCheckResult result =
            CheckScheduleAgainstGuide(guide, mapping, schedule, {}, QTimeZone(-3 * 3600), true);
        rows = result.rows.size();
        benchmark::DoNotOptimize(result.rows.constData());
    }
    state.counters["programmes"] = double(guide.programmes.size());
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK(BM_read_plain_50MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_read_gzip_50MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_search_on_read_guide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_check_2000_events_on_read_guide)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
