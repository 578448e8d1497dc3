/*
 * Gathers what the programmes say about channels, in one pass over them with ids looked up by
 * hash.
 */
#include "guidechannels.h"

#include <QSet>

void AddUndeclaredChannels(XmltvGuide& guide)
{
    QSet<QString> known;
    for (const XmltvChannel& channel : guide.channels)
        known.insert(channel.id);
    for (const XmltvProgramme& programme : guide.programmes) {
        if (known.contains(programme.channel))
            continue;
        // Remembered at once, so three programmes of the same undeclared id append one channel.
        known.insert(programme.channel);
        guide.channels.append({programme.channel, {programme.channel}});
    }
}

QHash<QString, int> ProgrammeCounts(const XmltvGuide& guide)
{
    QHash<QString, int> counts;
    for (const XmltvProgramme& programme : guide.programmes)
        ++counts[programme.channel];
    return counts;
}
