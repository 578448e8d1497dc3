/*
 * Copies a guide file into gzip form and stores the facts about that copy in the settings.
 * KeepGuideCopy looks at the first two bytes of its source: gzip data is copied as is, while plain
 * text goes through Deflate. Both paths write into one QSaveFile, which replaces the target only
 * at commit. Failures in the copying leave as XmltvError with the text CannotKeep builds. The file
 * and the KeptGuide record are written by separate calls, so a caller has to keep the two in step.
 */
#include "keptguide.h"

#include "settingskeys.h"
#include "xmltvguide.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSettings>
#include <QUrl>

#include <zlib.h>

#include <vector>

namespace {

constexpr qint64 kChunkBytes = 256 * 1024;

QString CannotKeep(const QString& path, const QString& why)
{
    return QStringLiteral("Não foi possível guardar uma cópia do guia em %1: %2.")
        .arg(QDir::toNativeSeparators(path), why);
}

// Compresses everything `in` holds into `out`.
void Deflate(QFile& in, QSaveFile& out)
{
    // Zeroed fields leave zlib's allocator pointers null, which makes it use its own default
    // allocation.
    z_stream stream{};
    // 15 + 16: a gzip header and trailer around the deflate stream, as gzread expects.
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw XmltvError(CannotKeep(out.fileName(), QStringLiteral("a compactação não pôde começar")));
    // Set only once deflateInit2 has succeeded; it frees zlib's state on the normal return and on
    // each throw below.
    const auto end = qScopeGuard([&stream] { deflateEnd(&stream); });
    std::vector<char> input(kChunkBytes);
    std::vector<unsigned char> output(kChunkBytes);
    int flush = Z_NO_FLUSH;
    do {
        const qint64 got = in.read(input.data(), qint64(input.size()));
        if (got < 0)
            throw XmltvError(CannotKeep(out.fileName(), in.errorString()));
        // The last block must carry Z_FINISH, or the gzip trailer is not written. A 600 KiB file
        // is read as 256, 256 and 88 KiB, and the third read finds the end. An empty file gives
        // got == 0 at once and still yields a complete, empty gzip stream.
        flush = in.atEnd() || got == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<unsigned char*>(input.data());
        stream.avail_in = unsigned(got);
        // One input block can need several output buffers. A buffer filled to the brim may mean
        // more is pending, so deflate runs again; space left over means the block is used up and
        // next_in may be replaced.
        do {
            stream.next_out = output.data();
            stream.avail_out = unsigned(output.size());
            deflate(&stream, flush);
            const qint64 produced = qint64(output.size()) - stream.avail_out;
            if (out.write(reinterpret_cast<const char*>(output.data()), produced) != produced)
                throw XmltvError(CannotKeep(out.fileName(), out.errorString()));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
}

} // namespace

KeptGuide KeptGuide::read(const QSettings& settings)
{
    KeptGuide kept;
    kept.source = SettingKeys::keptGuideSource.value(settings).toString();
    kept.etag = SettingKeys::keptGuideEtag.value(settings).toByteArray();
    kept.lastModified = SettingKeys::keptGuideLastModified.value(settings).toByteArray();
    kept.fileStamp = SettingKeys::keptGuideFileStamp.value(settings).toString();
    // The stored text carries its UTC offset and milliseconds, so parsing restores the same
    // instant even after the computer's time zone changes. Text that doesn't parse gives an
    // invalid QDateTime.
    kept.keptAt =
        QDateTime::fromString(SettingKeys::keptGuideAt.value(settings).toString(), Qt::ISODateWithMs);
    return kept;
}

void KeptGuide::write(QSettings& settings) const
{
    SettingKeys::keptGuideSource.setValue(settings, source);
    SettingKeys::keptGuideEtag.setValue(settings, etag);
    SettingKeys::keptGuideLastModified.setValue(settings, lastModified);
    SettingKeys::keptGuideFileStamp.setValue(settings, fileStamp);
    // As text with its offset, readable in the settings file.
    SettingKeys::keptGuideAt.setValue(
        settings, keptAt.toOffsetFromUtc(keptAt.offsetFromUtc()).toString(Qt::ISODateWithMs));
}

QString KeptGuidePath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("guia_xmltv.xml.gz"));
}

bool KeptCopyLooksWhole(const QString& path)
{
    QFile file(path);
    // The smallest gzip frame is a 10-byte header plus an 8-byte trailer. Only the length and the
    // two magic bytes are tested, so damage further in goes unnoticed.
    constexpr qint64 kGzipHeaderAndTrailerBytes = 18;
    return file.open(QIODevice::ReadOnly) && file.size() >= kGzipHeaderAndTrailerBytes &&
           file.read(2) == QByteArray("\x1f\x8b", 2);
}

// A 1024-byte file modified 5000 ms after the epoch gives "1024 5000". A folder counts as no file.
QString FileStamp(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QString();
    return QStringLiteral("%1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

void KeepGuideCopy(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw XmltvError(CannotKeep(to, in.errorString()));
    // Data goes to a temporary file first. A throw before commit destroys this object, which
    // discards that file and leaves the old copy in place.
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        throw XmltvError(CannotKeep(to, out.errorString()));
    // A guide that came compressed is kept as it came.
    if (in.peek(2) == QByteArray("\x1f\x8b", 2)) {
        // peek consumed nothing, so this loop copies from the first byte, magic included.
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(kChunkBytes);
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                throw XmltvError(CannotKeep(to, in.errorString()));
            if (out.write(chunk) != chunk.size())
                throw XmltvError(CannotKeep(to, out.errorString()));
        }
    } else {
        Deflate(in, out);
    }
    if (!out.commit())
        throw XmltvError(CannotKeep(to, out.errorString()));
}

QString RememberedGuideSource(const QSettings& settings)
{
    return SettingKeys::guideSource.value(settings).toString();
}

void RememberGuideSource(QSettings& settings, const QString& source)
{
    SettingKeys::guideSource.setValue(settings, source);
}

// A Windows path such as C:/guia.xml has at most its drive letter for a scheme, so it counts as a
// file.
bool IsGuideAddress(const QString& source)
{
    const QString scheme = QUrl(source).scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

QString GuideSourceFile(const QString& source)
{
    const QUrl url(source);
    return url.isLocalFile() ? url.toLocalFile() : source;
}
