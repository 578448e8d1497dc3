#pragma once

#include "xmltvguide.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVector>

#include <optional>

// A registered channel and its number, by which the guide channels tied to it are listed.
struct NumberedChannel
{
    QString canal;
    int numero = 0;
};

// A guide channel with programmes, as the guide window lists it.
struct BrowsedChannel
{
    QString id;
    QString name;  // its first display-name; its id when it has none
    QString canal; // the registered channel it is tied to; empty when none
    int numero = 0;
};

// One programme as the guide window lists it, with its times in milliseconds since the epoch. The end is the
// programme's stop or, without one, the start of the next programme on its channel (30 minutes when none
// follows).
struct BrowsedAiring
{
    const XmltvProgramme* programme = nullptr;
    int channel = -1; // its entry in GuideBrowser::channels()
    qint64 startMs = 0;
    qint64 endMs = 0;

    int durationSecs() const { return int((endMs - startMs) / 1000); }
};

// The airings a search found: the first ones by start, and how many there were in all.
struct GuideSearchResult
{
    QVector<BrowsedAiring> airings;
    qsizetype total = 0;
};

// What the guide window shows of a guide, read once so that changing the day, the channel or the search text
// costs no pass over the whole guide: each channel's programmes in start order, and the guide's titles
// reduced for a search that ignores case and accents. Building it takes a pass over the guide and may run on
// a worker thread; the browser keeps its own copy of the guide (which shares the data of the one it was
// given). The channels tied to a registered one (the stored mapping, else a match by name) come first, by
// the registered channel's number; the others follow by name.
class GuideBrowser
{
public:
    GuideBrowser(XmltvGuide guide, const QHash<QString, QString>& storedMapping,
                 const QList<NumberedChannel>& registered, const QTimeZone& zone);

    const XmltvGuide& guide() const { return m_guide; }
    const QList<BrowsedChannel>& channels() const { return m_channels; }
    // How many of the first channels are tied to a registered channel: those listed unless all are asked for.
    int mappedChannels() const { return m_mapped; }
    int shownChannels(bool all) const { return all ? int(m_channels.size()) : m_mapped; }

    // The local dates from today (or the guide's first day, when that is later) to the last day a shown
    // channel has a programme on; empty when the guide ends before today.
    QList<QDate> days(const QDate& today, bool all) const;

    // The programmes of a channel that start on a local date, in start order, after the one begun the day
    // before that is still on the air at the date's first instant, when there is one.
    QVector<BrowsedAiring> airingsOn(int channel, const QDate& day) const;

    // The programme of a channel on the air at nowMs or, when none is, the next one to start; nullopt when
    // the channel has nothing left.
    std::optional<BrowsedAiring> onAirOrNext(int channel, qint64 nowMs) const;
    // The one that follows an airing on its channel.
    std::optional<BrowsedAiring> following(const BrowsedAiring& airing) const;

    // The programmes of the shown channels whose title contains the text (ignoring case, accents and runs of
    // blanks) and that have not ended by nowMs: the first `limit` by start, then channel.
    GuideSearchResult search(const QString& text, qint64 nowMs, bool all, int limit) const;

    QTimeZone zone() const { return m_zone; }

private:
    QVector<BrowsedAiring>::const_iterator channelBegin(int channel) const;
    QVector<BrowsedAiring>::const_iterator channelEnd(int channel) const;

    XmltvGuide m_guide;
    QTimeZone m_zone;
    QList<BrowsedChannel> m_channels;
    int m_mapped = 0;
    // Every airing, channel after channel, each channel's in start order; channel c's run starts at
    // m_channelStart[c] and ends where c + 1's starts.
    QVector<BrowsedAiring> m_airings;
    QVector<qsizetype> m_channelStart;
    // The guide's titles, each reduced once, and the airings (entries of m_airings) of each.
    QStringList m_titleKeys;
    QVector<QVector<qsizetype>> m_titleAirings;
};

// The day chooser's text for a date: "Hoje", "Amanhã", then the weekday and the date ("Quarta, 23/12").
QString GuideDayLabel(const QDate& day, const QDate& today);
