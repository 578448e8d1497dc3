#pragma once

#include <QtGlobal>

// How much of a guide the reader takes before it refuses the file. Real guides stay far below each of
// these; a hostile one (an entity bomb, a comment of gigabytes) meets one of them long before it can exhaust
// memory or keep the reader busy for long.
struct XmltvLimits
{
    // A programme's title, kept to this many characters: longer ones are cut, the programme kept.
    int titleChars = 500;
    // A programme's description, cut likewise; its sub-title, categories, episode numbers and rating are
    // kept to titleChars.
    int descriptionChars = 4000;
    // The actors kept of a programme's credits (each kept to titleChars): enough for a details pane, while a
    // film's full credits in every airing would weigh on a large guide.
    int castNames = 12;
    // The text of a title, a programme's detail or a channel name as the guide gives it, in bytes in
    // memory: past this the guide is refused, as no guide has such texts.
    qint64 elementTextBytes = qint64(1) << 20;
    // A channel's id or display name: a guide with a longer one is refused, since a name cut short could
    // pair the wrong channels.
    int channelNameChars = 500;
    // How deep elements may nest; a guide needs four or five levels.
    int depth = 32;
    // One start or end tag, in the file's bytes, and how many attributes it may carry. The XML reader
    // parses a whole tag in one step that cannot be cancelled, at a cost that grows with the square of its
    // attributes, so tags are measured before the reader sees them.
    qint64 tagBytes = qint64(64) << 10;
    int tagAttributes = 256;
    // Bytes handed to the XML reader while it returned no token: one comment, CDATA section, tag or text run
    // still being read. The XML reader scans such a piece again from its start whenever data is added, so
    // this also bounds the cost of each chunk.
    qint64 pendingBytes = qint64(1) << 20;
    // The whole guide after decompression, and all of its text (attribute values included) after entity
    // expansion, counted in the bytes it takes in memory.
    qint64 decodedSize = qint64(1) << 30;
    // What one declared entity may expand to, its nested entities included.
    int entityChars = 64;
};
