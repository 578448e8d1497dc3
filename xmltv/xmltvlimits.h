#pragma once

#include <QtGlobal>

// How much of a guide the reader takes before it refuses the file. Real guides stay far below each of
// these; a hostile one (an entity bomb, a comment of gigabytes) meets one of them long before it can exhaust
// memory or keep the reader busy for long.
struct XmltvLimits
{
    // The text of one title or channel name, the only texts the reader keeps.
    qint64 elementTextChars = qint64(1) << 20;
    // Bytes handed to the XML reader while it returned no token: one comment, CDATA section, tag or text run
    // still being read. The XML reader scans such a piece again from its start whenever data is added, so
    // this also bounds the cost of each chunk.
    qint64 pendingBytes = qint64(1) << 20;
    // The whole guide after decompression, and all of its text after entity expansion.
    qint64 decodedSize = qint64(1) << 30;
    // What one declared entity may expand to, its nested entities included.
    int entityChars = 64;
};
