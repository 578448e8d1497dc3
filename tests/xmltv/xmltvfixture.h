#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <ctime>
#include <zlib.h>

// The guide fixtures and a fixed local time zone, so local weekdays and clock times come out the same on
// every machine: Brazil, -0300 all year now, with summer time (-0200) in the years up to 2019.

inline void UseBrazilianTime()
{
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
}

inline QString XmltvFixture(const QString& name)
{
    return qEnvironmentVariable("ZELINTO_TEST_DATA") + u"/xmltv/"_qs + name;
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing file %s", qPrintable(path));
    return file.readAll();
}

// A programme element of a guide: start and stop as XMLTV times with their zone ("20261215203000 -0300"),
// the title already escaped for XML.
inline QByteArray ProgrammeElement(const QByteArray& channel, const QByteArray& start, const QByteArray& stop,
                                   const QByteArray& title)
{
    return "<programme start=\"" + start + "\" stop=\"" + stop + "\" channel=\"" + channel + "\"><title>" +
           title + "</title></programme>\n";
}

// A guide of one channel, its id and display name given, with these programme elements in this order.
inline QByteArray OneChannelGuide(const QByteArray& id, const QByteArray& name,
                                  const QList<QByteArray>& programmes)
{
    QByteArray guide = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n<channel id=\"" + id +
                       "\"><display-name>" + name + "</display-name></channel>\n";
    for (const QByteArray& programme : programmes)
        guide += programme;
    return guide + "</tv>\n";
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray Gzipped(const QByteArray& bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("deflateInit2 failed");
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        qFatal("deflate failed");
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// head, unit count times, then tail, gzip-compressed a block at a time, so that a guide of hundreds of
// megabytes never sits whole in the test's memory.
inline QByteArray GzippedRepeat(const QByteArray& head, const QByteArray& unit, qint64 count,
                                const QByteArray& tail)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("deflateInit2 failed");
    QByteArray out;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    auto feed = [&](const QByteArray& bytes, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        stream.avail_in = uInt(bytes.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            out.append(buffer.constData(), buffer.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    const qint64 unitsPerBlock = qMax<qint64>(1, (1 << 20) / qMax<qsizetype>(1, unit.size()));
    const QByteArray block = unit.repeated(qsizetype(qMin(count, unitsPerBlock)));
    qint64 left = count;
    for (; left >= unitsPerBlock; left -= unitsPerBlock)
        feed(block, Z_NO_FLUSH);
    feed(unit.repeated(qsizetype(left)), Z_NO_FLUSH);
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
    return out;
}
