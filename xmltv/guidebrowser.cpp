/*
 * Arranges a guide for browsing by channel, day, time and title. The constructor ties guide
 * channels to registered ones, sorts those that have programmes and lays the airings out in one
 * array, channel after channel, each run ordered by start. m_channelStart holds the borders of the
 * runs, so the time lookups are binary searches inside one run. Search scans the distinct titles
 * and follows their lists of positions in that array. The airings point into the guide held by the
 * object, so they are valid only as long as it is.
 */
#include "guidebrowser.h"

#include "channelmatch.h"
#include "guidetitle.h"
#include "weekdaynames.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// Half an hour, for an airing with no usable stop and no later start on its channel to end at.
constexpr qint64 kMissingStopMs = 30 * 60 * 1000;

// Looks at the start alone, so the lookups can search with a probe airing that has only startMs
// filled in.
bool EarlierStart(const BrowsedAiring& a, const BrowsedAiring& b)
{
    return a.startMs < b.startMs;
}

// Where the channels tied to a registered one stand: by its number, then its name, then the guide's name,
// numbers within names by their value ("Canal 2" before "Canal 10").
bool ListedBefore(const BrowsedChannel& a, const BrowsedChannel& b, const QCollator& names)
{
    // Tied channels come first, which lets days() and search() restrict themselves to a leading
    // stretch of the list.
    const bool aMapped = !a.canal.isEmpty();
    const bool bMapped = !b.canal.isEmpty();
    if (aMapped != bMapped)
        return aMapped;
    if (aMapped) {
        if (a.numero != b.numero)
            return a.numero < b.numero;
        if (a.canal != b.canal)
            return names.compare(a.canal, b.canal) < 0;
    }
    // Also reached by two guide channels tied to the same canal. The id settles equal names, so
    // the order does not hinge on the guide's.
    const int byName = names.compare(NameKey(a.name), NameKey(b.name));
    return byName != 0 ? byName < 0 : a.id < b.id;
}

} // namespace

GuideBrowser::GuideBrowser(XmltvGuide guide, const QHash<QString, QString>& storedMapping,
                           const QList<NumberedChannel>& registered, const QTimeZone& zone)
    : m_guide(std::move(guide)), m_zone(zone)
{
    // Which registered channel each guide channel stands for: what the user chose (an empty choice is none),
    // else the match by name the import window proposes.
    QStringList canais;
    QHash<QString, int> numeroOf;
    for (const NumberedChannel& channel : registered) {
        canais << channel.canal;
        numeroOf.insert(channel.canal, channel.numero);
    }
    QHash<QString, QString> mapping = MatchChannels(m_guide.channels, canais);
    // Must follow the match by name: insert replaces the proposal already there for the same guide
    // channel.
    for (auto it = storedMapping.constBegin(); it != storedMapping.constEnd(); ++it)
        mapping.insert(it.key(), it.value());

    // The programmes of each of the guide's channels, found through the entry the reader set, or by id.
    const qsizetype guideChannels = m_guide.channels.size();
    QHash<QString, qsizetype> entryOf;
    auto entryOfProgramme = [&](const XmltvProgramme& programme) -> qsizetype {
        if (programme.channelIndex >= 0 && programme.channelIndex < guideChannels)
            return programme.channelIndex;
        // The id table is built only once a programme arrives without a usable channelIndex.
        if (entryOf.isEmpty()) {
            // Runs backwards so that the first channel with a repeated id wins: for the same id at
            // 2 and 5, the insert for 2 comes last and stays.
            for (qsizetype i = guideChannels - 1; i >= 0; --i)
                entryOf.insert(m_guide.channels[i].id, i);
        }
        return entryOf.value(programme.channel, -1);
    };
    QVector<QVector<BrowsedAiring>> perEntry(guideChannels);
    // The addresses of these programmes are kept in the airings, so the list must not be changed
    // or reallocated afterwards. Reading it as const avoids a detaching copy.
    for (const XmltvProgramme& programme : std::as_const(m_guide.programmes)) {
        const qsizetype entry = entryOfProgramme(programme);
        if (entry < 0)
            continue;
        BrowsedAiring airing;
        airing.programme = &programme;
        airing.startMs = programme.start.toMSecsSinceEpoch();
        // Zero stands for a missing stop until the run is sorted and the next start is known.
        airing.endMs = programme.stop.isValid() ? programme.stop.toMSecsSinceEpoch() : 0;
        perEntry[entry].append(airing);
    }

    // Channels without programmes have nothing to show.
    QVector<qsizetype> entries;
    for (qsizetype i = 0; i < guideChannels; ++i) {
        if (perEntry[i].isEmpty())
            continue;
        const XmltvChannel& channel = m_guide.channels[i];
        BrowsedChannel browsed;
        browsed.id = channel.id;
        browsed.name = channel.displayNames.isEmpty() ? channel.id : channel.displayNames.first();
        const QString canal = mapping.value(channel.id);
        // A mapping to a canal that is not among the registered ones is ignored, and the channel
        // is listed as untied.
        if (!canal.isEmpty() && numeroOf.contains(canal)) {
            browsed.canal = canal;
            browsed.numero = numeroOf.value(canal);
        }
        m_channels.append(browsed);
        // Grows in step with m_channels, recording which guide channel each one came from, since
        // skipped channels make the two numberings differ.
        entries.append(i);
    }
    // Positions are sorted instead of channels to keep that link. With guide channel 1 of three
    // empty, entries is {0, 2}; if the second sorts first, order is {1, 0}, and listed channel 0
    // finds its airings in perEntry[2].
    QVector<int> order(m_channels.size());
    std::iota(order.begin(), order.end(), 0);
    // The program's own language, whatever the system's: a "C" locale's collation has no numeric order.
    QCollator names(QLocale(QLocale::Portuguese, QLocale::Brazil));
    names.setNumericMode(true);
    names.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return ListedBefore(m_channels[a], m_channels[b], names); });
    QList<BrowsedChannel> listed;
    listed.reserve(m_channels.size());
    for (int i : std::as_const(order))
        listed.append(m_channels[i]);
    m_channels = std::move(listed);
    m_mapped = int(std::count_if(m_channels.cbegin(), m_channels.cend(),
                                 [](const BrowsedChannel& c) { return !c.canal.isEmpty(); }));

    // Maps a title to its position in m_titleKeys and m_titleAirings, which must grow together.
    QHash<QString, qsizetype> titleOf;
    m_airings.reserve(m_guide.programmes.size());
    m_channelStart.reserve(m_channels.size() + 1);
    for (int c = 0; c < m_channels.size(); ++c) {
        QVector<BrowsedAiring>& run = perEntry[entries[order[c]]];
        std::stable_sort(run.begin(), run.end(), EarlierStart);
        m_channelStart.append(m_airings.size());
        for (qsizetype i = 0; i < run.size(); ++i) {
            BrowsedAiring& airing = run[i];
            airing.channel = c;
            // Covers a missing stop and one not after the start. An airing at 20:00 followed by
            // one at 20:45 ends at 20:45; if it is the last, or the next also starts at 20:00, it
            // ends at 20:30. This needs the run already sorted.
            if (airing.endMs <= airing.startMs)
                airing.endMs = i + 1 < run.size() && run[i + 1].startMs > airing.startMs
                                   ? run[i + 1].startMs
                                   : airing.startMs + kMissingStopMs;
            // Titles repeat all week long: each is reduced once.
            const QString& title = airing.programme->title;
            auto known = titleOf.constFind(title);
            if (known == titleOf.constEnd()) {
                known = titleOf.insert(title, m_titleKeys.size());
                m_titleKeys.append(GuideTitleKey(title));
                m_titleAirings.append(QVector<qsizetype>());
            }
            // Taken before the append, so the current size is the position this airing is about to
            // get.
            m_titleAirings[*known].append(m_airings.size());
            m_airings.append(airing);
        }
    }
    // One closing border, so that channelEnd can read the entry after the last channel's.
    m_channelStart.append(m_airings.size());
}

QVector<BrowsedAiring>::const_iterator GuideBrowser::channelBegin(int channel) const
{
    // The channel is not checked here; callers must pass one within the list.
    return m_airings.cbegin() + m_channelStart[channel];
}

QVector<BrowsedAiring>::const_iterator GuideBrowser::channelEnd(int channel) const
{
    return m_airings.cbegin() + m_channelStart[channel + 1];
}

QList<QDate> GuideBrowser::days(const QDate& today, bool all) const
{
    const int shown = shownChannels(all);
    if (shown == 0)
        return {};
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    for (int c = 0; c < shown; ++c) {
        // Reading the first and last airing needs a run that is not empty, which holds because
        // channels without programmes were left out. As runs are sorted by start, these two give
        // the channel's extremes.
        first = std::min(first, channelBegin(c)->startMs);
        last = std::max(last, (channelEnd(c) - 1)->startMs);
    }
    const QDate lastDay = QDateTime::fromMSecsSinceEpoch(last, m_zone).date();
    // Past days are left out: a guide from the 8th to the 14th opened on the 10th gives the 10th
    // to the 14th. If it ended before today, the loop adds nothing. Days between without airings
    // are still listed.
    QDate day = std::max(today, QDateTime::fromMSecsSinceEpoch(first, m_zone).date());
    QList<QDate> days;
    for (; day <= lastDay; day = day.addDays(1))
        days.append(day);
    return days;
}

QVector<BrowsedAiring> GuideBrowser::airingsOn(int channel, const QDate& day) const
{
    if (channel < 0 || channel >= m_channels.size())
        return {};
    BrowsedAiring from;
    // Both limits are the zone's own starts of day rather than 24 hours apart, so days with a
    // clock change keep their true length.
    from.startMs = day.startOfDay(m_zone).toMSecsSinceEpoch();
    BrowsedAiring until;
    until.startMs = day.addDays(1).startOfDay(m_zone).toMSecsSinceEpoch();
    auto begin = std::lower_bound(channelBegin(channel), channelEnd(channel), from, EarlierStart);
    // An airing that starts exactly at the next midnight falls outside this range and belongs to
    // the next day.
    const auto end = std::lower_bound(begin, channelEnd(channel), until, EarlierStart);
    // A film begun late the night before belongs to the night the user is looking at too.
    if (begin != channelBegin(channel) && (begin - 1)->endMs > from.startMs)
        --begin;
    return QVector<BrowsedAiring>(begin, end);
}

std::optional<BrowsedAiring> GuideBrowser::onAirOrNext(int channel, qint64 nowMs) const
{
    if (channel < 0 || channel >= m_channels.size())
        return std::nullopt;
    BrowsedAiring now;
    now.startMs = nowMs;
    // The first to start after now; the one before it is on the air if it has not ended.
    const auto later = std::upper_bound(channelBegin(channel), channelEnd(channel), now, EarlierStart);
    // An airing starting exactly at nowMs is on the air, and one ending at nowMs is over: at
    // 21:00, a 20:00 to 21:00 airing gives way to the one starting at 21:00.
    if (later != channelBegin(channel) && (later - 1)->endMs > nowMs)
        return *(later - 1);
    if (later != channelEnd(channel))
        return *later;
    return std::nullopt;
}

std::optional<BrowsedAiring> GuideBrowser::following(const BrowsedAiring& airing) const
{
    if (airing.channel < 0 || airing.channel >= m_channels.size())
        return std::nullopt;
    const auto end = channelEnd(airing.channel);
    // Finds the first strictly later start, so airings sharing this one's start are skipped. Only
    // channel and startMs are used, so a copy of the airing serves as well.
    auto it = std::upper_bound(channelBegin(airing.channel), end, airing, EarlierStart);
    if (it == end)
        return std::nullopt;
    return *it;
}

GuideSearchResult GuideBrowser::search(const QString& text, qint64 nowMs, bool all, int limit) const
{
    GuideSearchResult result;
    const QString needle = GuideTitleKey(text);
    // Every title contains an empty key, so text that reduces to nothing would otherwise match the
    // whole guide.
    if (needle.isEmpty())
        return result;
    const int shown = shownChannels(all);
    QVector<qsizetype> found;
    for (qsizetype t = 0; t < m_titleKeys.size(); ++t) {
        if (!m_titleKeys[t].contains(needle))
            continue;
        for (qsizetype entry : m_titleAirings[t]) {
            const BrowsedAiring& airing = m_airings[entry];
            // Testing the end rather than the start keeps airings that are on the air now.
            if (airing.channel < shown && airing.endMs > nowMs)
                found.append(entry);
        }
    }
    // Counts every match, so it can exceed the number of airings returned under the limit.
    result.total = found.size();
    // Only the first ones are shown: sorting them alone keeps a search of a common word quick.
    const auto byStart = [this](qsizetype a, qsizetype b) {
        const BrowsedAiring& x = m_airings[a];
        const BrowsedAiring& y = m_airings[b];
        return x.startMs != y.startMs ? x.startMs < y.startMs : x.channel < y.channel;
    };
    // A negative limit counts as zero, and one above the number of matches returns them all.
    const auto shownEnd = found.begin() + std::min<qsizetype>(found.size(), qMax(0, limit));
    std::partial_sort(found.begin(), shownEnd, found.end(), byStart);
    result.airings.reserve(shownEnd - found.begin());
    for (auto it = found.begin(); it != shownEnd; ++it)
        result.airings.append(m_airings[*it]);
    return result;
}

// The weekday formula turns Monday, 1, into 2 and Sunday, 7, into 1.
QString GuideDayLabel(const QDate& day, const QDate& today)
{
    if (day == today)
        return QStringLiteral("Hoje");
    if (day == today.addDays(1))
        return QStringLiteral("Amanhã");
    // Qt counts Monday as 1; the weekday names start on Sunday as 1.
    QString weekday = WeekdayNames.at(std::size_t(day.dayOfWeek() % 7 + 1));
    if (!weekday.isEmpty())
        weekday[0] = weekday[0].toUpper();
    return QStringLiteral("%1, %2").arg(weekday, day.toString(QStringLiteral("dd/MM")));
}
