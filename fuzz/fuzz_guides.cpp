// Any bytes given to the guide reader as a file (plain or gzip, told by its first bytes) come back as a guide
// or as an XmltvError with a message; a guide read keeps the reader's promises. The bytes live in an
// in-memory file, which the reader opens by its /proc path as it would any file.
#include "xmltvguide.h"
#include "xmltvlimits.h"
#include "xmltvreader.h"

#include <QSet>
#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "fuzz_guides: %s\n%s\n", what, detail.left(2000).toUtf8().constData());
    std::abort();
}

// What a guide read must hold: every programme's channel is listed, at the index the programme carries;
// names and titles are within the limits; a stop given is after its start.
void Check(const XmltvGuide& guide, const XmltvLimits& limits)
{
    QSet<QString> ids;
    for (const XmltvChannel& channel : guide.channels) {
        if (channel.id.size() > limits.channelNameChars)
            Fail("a channel id over the limit", channel.id);
        for (const QString& name : channel.displayNames) {
            if (name.size() > limits.channelNameChars)
                Fail("a display name over the limit", name);
        }
        ids.insert(channel.id);
    }
    for (const XmltvProgramme& programme : guide.programmes) {
        if (programme.title.size() > limits.titleChars)
            Fail("a title over the limit", programme.title);
        if (programme.channel.isEmpty())
            Fail("a programme without a channel was kept", programme.title);
        if (!programme.start.isValid())
            Fail("a programme without a start was kept", programme.title);
        // A stop equal to the start is kept (a programme of no length); one before it is not.
        if (programme.stop.isValid() && programme.stop < programme.start)
            Fail("a stop before its start", programme.title);
        if (programme.channelIndex < 0 || programme.channelIndex >= guide.channels.size() ||
            guide.channels[programme.channelIndex].id != programme.channel)
            Fail("a programme whose channel entry is wrong", programme.channel);
        if (!ids.contains(programme.channel))
            Fail("a programme's channel is not listed", programme.channel);
    }
    if (guide.skippedProgrammes < 0 || guide.programmesWithoutChannel < 0)
        Fail("a negative count of programmes left out", QString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("guide", 0);
    if (fd < 0)
        Fail("no in-memory file", QString());
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        Fail("cannot fill the in-memory file", QString());
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);

    XmltvReader reader;
    try {
        Check(reader.readFile(path), XmltvLimits());
    } catch (const XmltvError& error) {
        if (error.message().isEmpty())
            Fail("an error without a message", QString());
    }
    return 0;
}
