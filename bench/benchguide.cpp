#include "benchguide.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <zlib.h>

namespace {

constexpr qint64 kTargetBytes = 50LL * 1024 * 1024;

} // namespace

const BenchGuideFiles& BenchGuide()
{
    static QTemporaryDir dir;
    static BenchGuideFiles files = [] {
        BenchGuideFiles f{dir.filePath(QStringLiteral("guia.xml")),
                          dir.filePath(QStringLiteral("guia.xml.gz"))};
        QFile out(f.plain);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(f.plain));
        gzFile gz = gzopen(QFile::encodeName(f.gzip).constData(), "wb6");
        auto put = [&](const QByteArray& bytes) {
            out.write(bytes);
            gzwrite(gz, bytes.constData(), unsigned(bytes.size()));
        };
        put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"bench\">\n");
        for (int c = 0; c < kBenchGuideChannels; ++c)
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
            for (int c = 0; c < kBenchGuideChannels; ++c) {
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
