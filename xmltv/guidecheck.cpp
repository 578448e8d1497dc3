#include "guidecheck.h"

#include "airings.h"
#include "guidetitle.h"
#include "regional.h"
#include "weekdaynames.h"

#include <QMap>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <vector>

namespace {

constexpr int kDaySeconds = 24 * 60 * 60;

int SecondsOf(const QString& clock)
{
    const QTime time = QTime::fromString(clock, QStringLiteral("HH:mm:ss"));
    return time.isValid() ? time.msecsSinceStartOfDay() / 1000 : -1;
}

// The guide's titles reduced to their keys (GuideTitleKey), each once: a guide repeats its few hundred titles
// on every channel and every day, and reducing one is far dearer than finding it here.
class TitleKeys
{
public:
    QString of(const QString& title)
    {
        auto found = m_keys.constFind(title);
        if (found == m_keys.constEnd())
            found = m_keys.insert(title, GuideTitleKey(title));
        return *found;
    }

private:
    QHash<QString, QString> m_keys;
};

QString Minutes(const QString& clock)
{
    return clock.left(5);
}

// The clock-time spans of each weekday that the guide reaches, in local time, with the date of each.
class Coverage
{
public:
    Coverage() = default; // reaches nothing
    Coverage(qint64 firstMs, qint64 lastMs, const QTimeZone& local)
    {
        if (firstMs >= lastMs)
            return;
        const QDateTime first = QDateTime::fromMSecsSinceEpoch(firstMs, local);
        const QDateTime last = QDateTime::fromMSecsSinceEpoch(lastMs, local);
        const QDate firstDay = first.date();
        const QDate lastDay = last.date();
        // Eight days reach every clock time of every weekday; later days add nothing.
        for (QDate day = firstDay; day <= lastDay && firstDay.daysTo(day) <= 8; day = day.addDays(1)) {
            const int from = day == firstDay ? first.time().msecsSinceStartOfDay() / 1000 : 0;
            const int to = day == lastDay ? last.time().msecsSinceStartOfDay() / 1000 : kDaySeconds;
            if (from < to)
                m_spans[std::size_t(WeekdayNumber(day))].append({from, to, day});
        }
    }

    // The date of that weekday on which the guide reaches the clock time; invalid when it reaches it on none.
    QDate dateCovering(int weekday, int seconds) const
    {
        if (weekday < 1 || weekday > 7 || seconds < 0)
            return QDate();
        for (const Span& span : m_spans[std::size_t(weekday)]) {
            if (span.from <= seconds && seconds < span.to)
                return span.date;
        }
        return QDate();
    }
    bool covers(int weekday, int seconds) const { return dateCovering(weekday, seconds).isValid(); }
    bool reaches(int weekday) const { return !m_spans[std::size_t(weekday)].isEmpty(); }

private:
    struct Span
    {
        int from = 0;
        int to = 0;
        QDate date;
    };
    std::array<QList<Span>, 8> m_spans;
};

// The clock time a slot starting at seconds past midnight has on that date: on the night the clocks jump
// forward, a time inside the hour they skip does not exist, and the clocks show it moved on by the jump
// (01:30 is 02:30 then); any other time is itself. A time moved past midnight stays as it is.
int ClockOnTheNight(const QDate& date, int seconds, ZoneOffsets& offsets)
{
    constexpr qint64 kDayMs = qint64(kDaySeconds) * 1000;
    // The date's clock time read as if it were UTC; a zone's offsets a day either side bracket any jump.
    const qint64 wallMs = QDate(1970, 1, 1).daysTo(date) * kDayMs + qint64(seconds) * 1000;
    const int before = offsets.at(wallMs - kDayMs);
    const int after = offsets.at(wallMs + kDayMs);
    if (after <= before)
        return seconds;
    // The time exists when the instant it names under one of the two offsets has that offset.
    if (offsets.at(wallMs - qint64(before) * 1000) == before ||
        offsets.at(wallMs - qint64(after) * 1000) == after)
        return seconds;
    const int moved = seconds + (after - before);
    return moved < kDaySeconds ? moved : seconds;
}

// An event of the weekday being compared, and the second of the day it starts at on the night the guide
// covers (see ClockOnTheNight).
struct EventOnNight
{
    const ScheduledSlot* event = nullptr;
    int start = 0;
};

// The airings found per channel and title key, and what the guide's mapped channels cover, from one pass.
struct GuideIndex
{
    std::vector<QList<TimedProgramme>> airingLists;
    QHash<QString, QHash<QString, int>> listOfCanalAndTitle; // canal -> title key -> entry of airingLists
    // The programme starts, in time order, of the guide channels with a wanted airing of no stop or no
    // length.
    QHash<QString, QList<QDateTime>> startsOfChannelsWithoutStop;
    // What all the mapped channels together reach, and what each canal's do, in ms since the epoch.
    qint64 firstMs = std::numeric_limits<qint64>::max();
    qint64 lastMs = std::numeric_limits<qint64>::min();
    QHash<QString, QPair<qint64, qint64>> spanOfCanal;

    const QList<TimedProgramme>* airingsOf(const QString& canal, const QString& titleKey) const
    {
        const int list = listOfCanalAndTitle.value(canal).value(titleKey, -1);
        return list >= 0 ? &airingLists[std::size_t(list)] : nullptr;
    }
};

// A large guide holds a few hundred thousand programmes: each costs one lookup, its title's on its channel,
// as the reader gave each programme its channel's entry in guide.channels; a title is reduced to its key
// once.
GuideIndex IndexGuide(const XmltvGuide& guide, const QHash<QString, QString>& mapping,
                      const QHash<QString, QSet<QString>>& wantedTitles, TitleKeys& titleKeys)
{
    struct ChannelEntry
    {
        QString canal;
        const QSet<QString>* wanted = nullptr;
        QHash<QString, int> listOfTitle; // -1: not wanted
    };
    GuideIndex index;
    QHash<QString, ChannelEntry> channels;
    for (auto it = mapping.constBegin(); it != mapping.constEnd(); ++it) {
        if (it.value().isEmpty())
            continue;
        const auto wanted = wantedTitles.constFind(it.value());
        channels.insert(it.key(), {it.value(), wanted != wantedTitles.constEnd() ? &*wanted : nullptr, {}});
    }
    std::vector<ChannelEntry*> entryOfGuideChannel(std::size_t(guide.channels.size()), nullptr);
    for (qsizetype i = 0; i < guide.channels.size(); ++i) {
        const auto found = channels.find(guide.channels[i].id);
        if (found != channels.end())
            entryOfGuideChannel[std::size_t(i)] = &*found;
    }
    // A guide made in code gives no channel entries: its programmes' channels are looked up by id.
    auto entryOf = [&](const XmltvProgramme& programme) -> ChannelEntry* {
        if (programme.channelIndex >= 0 && programme.channelIndex < guide.channels.size())
            return entryOfGuideChannel[std::size_t(programme.channelIndex)];
        const auto found = channels.find(programme.channel);
        return found != channels.end() ? &*found : nullptr;
    };
    QSet<QString> channelsWithoutStop;
    for (const XmltvProgramme& programme : guide.programmes) {
        ChannelEntry* const channel = entryOf(programme);
        if (!channel)
            continue;
        const TimedProgramme timed = TimedProgramme::of(programme);
        const bool hasStop = timed.stopMs != TimedProgramme::kNoStop;
        const qint64 endMs = hasStop ? timed.stopMs : timed.startMs;
        index.firstMs = std::min(index.firstMs, timed.startMs);
        index.lastMs = std::max(index.lastMs, endMs);
        auto span = index.spanOfCanal.find(channel->canal);
        if (span == index.spanOfCanal.end())
            span = index.spanOfCanal.insert(channel->canal, {timed.startMs, endMs});
        span->first = std::min(span->first, timed.startMs);
        span->second = std::max(span->second, endMs);
        if (!channel->wanted)
            continue;
        auto list = channel->listOfTitle.constFind(programme.title);
        if (list == channel->listOfTitle.constEnd()) {
            const QString key = titleKeys.of(programme.title);
            int entry = -1;
            if (channel->wanted->contains(key)) {
                QHash<QString, int>& lists = index.listOfCanalAndTitle[channel->canal];
                entry = lists.value(key, -1);
                if (entry < 0) {
                    entry = int(index.airingLists.size());
                    index.airingLists.emplace_back();
                    lists.insert(key, entry);
                }
            }
            list = channel->listOfTitle.insert(programme.title, entry);
        }
        if (*list < 0)
            continue;
        index.airingLists[std::size_t(*list)].append(timed);
        if (!hasStop || timed.stopMs == timed.startMs)
            channelsWithoutStop.insert(programme.channel);
    }
    // Only the channels with such an airing need what follows each programme.
    if (!channelsWithoutStop.isEmpty()) {
        for (const XmltvProgramme& programme : guide.programmes) {
            if (channelsWithoutStop.contains(programme.channel))
                index.startsOfChannelsWithoutStop[programme.channel].append(programme.start);
        }
        for (QList<QDateTime>& starts : index.startsOfChannelsWithoutStop)
            std::sort(starts.begin(), starts.end());
    }
    return index;
}

GuideDifference Row(GuideChange change, const ScheduledSlot& program, int weekday)
{
    GuideDifference row;
    row.change = change;
    row.programa = program.programa;
    row.modofalar = program.modofalar;
    row.canal = program.canal;
    row.diasemana = weekday;
    return row;
}

// For each of the starts "from" (ascending), the index of the start of "to" (ascending) it pairs with, or
// -1: as many pairs as the shorter list has, shifting the starts least in all. Two crossing pairs never
// shift less than the same starts paired uncrossed, so the pairs keep the order of both lists, and a table
// of the least shift of each pair of suffixes finds them; of equal shifts, the earlier start pairs.
std::vector<int> LeastShiftPairs(const std::vector<int>& from, const std::vector<int>& to)
{
    const std::size_t n = from.size();
    const std::size_t m = to.size();
    const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    // least[at(i, j)]: the least shift pairing from[i..] with to[j..] as fully as the shorter allows.
    std::vector<qint64> least((n + 1) * (m + 1), 0);
    const auto pairShift = [&](std::size_t i, std::size_t j) {
        return qint64(std::abs(from[i] - to[j])) + least[at(i + 1, j + 1)];
    };
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            qint64 best = pairShift(i, j);
            if (n - i > m - j)
                best = std::min(best, least[at(i + 1, j)]); // this start may stay unpaired
            if (m - j > n - i)
                best = std::min(best, least[at(i, j + 1)]); // that one may
            least[at(i, j)] = best;
        }
    }
    std::vector<int> pairOf(n, -1);
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (pairShift(i, j) == least[at(i, j)]) {
            pairOf[i++] = int(j++);
        } else if (n - i > m - j && least[at(i + 1, j)] == least[at(i, j)]) {
            ++i;
        } else {
            ++j;
        }
    }
    return pairOf;
}

// One weekday of one program. Events and airings at the same start pair first; the rest pair as moves, as
// many as both have, by least total shift: when the 14:30 repeat is gone and the 21:00 airing is at 21:15,
// 21:00 moved and 14:30 does not air, rather than 14:30 moving to 21:15. What is left is not airing, or new.
void CompareWeekday(const QList<EventOnNight>& events, QList<Airing> airings, const ScheduledSlot& program,
                    int weekday, bool withConfirmed, QList<GuideDifference>& rows)
{
    std::vector<int> airingStarts; // the airings of a weekday come in order of start
    for (const Airing& airing : airings)
        airingStarts.push_back(SecondsOf(airing.hora));
    QList<EventOnNight> unmatched;
    for (const EventOnNight& onNight : events) {
        const ScheduledSlot* event = onNight.event;
        const auto sameStart = std::find(airingStarts.begin(), airingStarts.end(), onNight.start);
        if (sameStart == airingStarts.end()) {
            unmatched.append(onNight);
            continue;
        }
        const qsizetype same = sameStart - airingStarts.begin();
        const Airing& airing = airings[same];
        const GuideChange change =
            airing.duracao == event->duracao ? GuideChange::Confirmed : GuideChange::DurationChanged;
        if (change != GuideChange::Confirmed || withConfirmed) {
            GuideDifference row = Row(change, *event, weekday);
            row.hora = event->hora;
            row.duracao = event->duracao;
            row.guideHora = airing.hora;
            row.guideDuracao = airing.duracao;
            rows.append(row);
        }
        airings.removeAt(same);
        airingStarts.erase(sameStart);
    }
    std::stable_sort(unmatched.begin(), unmatched.end(),
                     [](const EventOnNight& a, const EventOnNight& b) { return a.start < b.start; });
    std::vector<int> eventStarts;
    for (const EventOnNight& onNight : unmatched)
        eventStarts.push_back(onNight.start);
    const std::vector<int> pairOf = LeastShiftPairs(eventStarts, airingStarts);

    std::vector<bool> paired(std::size_t(airings.size()), false);
    for (qsizetype i = 0; i < unmatched.size(); ++i) {
        const ScheduledSlot& event = *unmatched[i].event;
        const int airing = pairOf[std::size_t(i)];
        GuideDifference row = Row(airing >= 0 ? GuideChange::Moved : GuideChange::NotAiring, event, weekday);
        row.hora = event.hora;
        row.duracao = event.duracao;
        if (airing >= 0) {
            row.guideHora = airings[airing].hora;
            row.guideDuracao = airings[airing].duracao;
            paired[std::size_t(airing)] = true;
        }
        rows.append(row);
    }
    for (qsizetype i = 0; i < airings.size(); ++i) {
        if (paired[std::size_t(i)])
            continue;
        GuideDifference row = Row(GuideChange::NewAiring, program, weekday);
        row.guideHora = airings[i].hora;
        row.guideDuracao = airings[i].duracao;
        rows.append(row);
    }
}

} // namespace

QString GuideDifference::description() const
{
    const QString durationChange = QStringLiteral("Duração mudou (de %1 para %2)");
    switch (change) {
    case GuideChange::Moved: {
        QString text = QStringLiteral("Horário mudou (de %1 para %2)").arg(Minutes(hora), Minutes(guideHora));
        if (duracao != guideDuracao)
            text +=
                QStringLiteral("; ") + durationChange.arg(Minutes(duracao), Minutes(guideDuracao)).toLower();
        return text;
    }
    case GuideChange::NotAiring:
        return QStringLiteral("Não passa nesta semana");
    case GuideChange::NewAiring:
        return QStringLiteral("Novo horário no guia");
    case GuideChange::DurationChanged:
        return durationChange.arg(Minutes(duracao), Minutes(guideDuracao));
    case GuideChange::Confirmed:
        break;
    }
    return QStringLiteral("Confirmado");
}

bool GuideDifference::operator==(const GuideDifference& other) const
{
    return change == other.change && programa == other.programa && modofalar == other.modofalar &&
           canal == other.canal && diasemana == other.diasemana && hora == other.hora &&
           duracao == other.duracao && guideHora == other.guideHora && guideDuracao == other.guideDuracao;
}

GuideCheckResult CheckScheduleAgainstGuide(const XmltvGuide& guide, const QHash<QString, QString>& mapping,
                                           const QList<ScheduledSlot>& schedule,
                                           const QHash<ProgramKey, FollowedTitle>& followed,
                                           const QTimeZone& local, bool withConfirmed)
{
    QSet<QString> mappedCanais;
    for (const QString& canal : mapping) {
        if (!canal.isEmpty())
            mappedCanais.insert(canal);
    }

    // The events of each program on a mapped channel, programs in the order met, and the titles they follow.
    QList<ProgramKey> programs;
    QHash<ProgramKey, QList<const ScheduledSlot*>> eventsOf;
    QHash<ProgramKey, QString> titleKeyOf;
    QHash<QString, QSet<QString>> wantedTitles; // canal -> title keys
    TitleKeys titleKeys;
    for (const ScheduledSlot& event : schedule) {
        if (!mappedCanais.contains(event.canal))
            continue;
        const ProgramKey program{event.programa, event.canal};
        auto events = eventsOf.find(program);
        if (events == eventsOf.end()) {
            programs.append(program);
            events = eventsOf.insert(program, {});
            const QString key = titleKeys.of(FollowedTitleOf(followed, program));
            titleKeyOf.insert(program, key);
            wantedTitles[event.canal].insert(key);
        }
        events->append(&event);
    }

    const GuideIndex index = IndexGuide(guide, mapping, wantedTitles, titleKeys);
    const Coverage coverage(index.firstMs, index.lastMs, local);
    // Each canal's own: a channel whose data ends a day early is not "missing" its programs on that day.
    QHash<QString, Coverage> coverageOfCanal;
    auto canalCoverage = [&](const QString& canal) -> const Coverage& {
        auto found = coverageOfCanal.constFind(canal);
        if (found == coverageOfCanal.constEnd()) {
            const auto span = index.spanOfCanal.constFind(canal);
            found = coverageOfCanal.insert(canal, span == index.spanOfCanal.constEnd()
                                                      ? Coverage()
                                                      : Coverage(span->first, span->second, local));
        }
        return *found;
    };
    QMap<QString, QSet<int>> uncheckedWeekdaysOfCanal;
    const Following following = [&index](const XmltvProgramme& programme) {
        const auto starts = index.startsOfChannelsWithoutStop.constFind(programme.channel);
        return starts != index.startsOfChannelsWithoutStop.constEnd() ? FollowingIn(*starts, programme.start)
                                                                      : FollowingProgramme();
    };

    // Rows come out by program and weekday as they are made; only each weekday's few need ordering by start.
    std::sort(programs.begin(), programs.end(), [](const ProgramKey& a, const ProgramKey& b) {
        return std::tie(a.programa, a.canal) < std::tie(b.programa, b.canal);
    });
    GuideCheckResult result;
    ZoneOffsets offsets(local);
    // The events' start texts, each parsed once: a schedule has few different ones.
    QHash<QString, int> secondsOfClock;
    auto secondsOf = [&secondsOfClock](const QString& clock) {
        auto found = secondsOfClock.constFind(clock);
        if (found == secondsOfClock.constEnd())
            found = secondsOfClock.insert(clock, SecondsOf(clock));
        return *found;
    };
    for (const ProgramKey& program : programs) {
        const QList<TimedProgramme>* programmes = index.airingsOf(program.canal, titleKeyOf.value(program));
        // A name typed by hand that the guide never shows follows no guide title.
        if (!programmes && !followed.contains(program))
            continue;
        const QList<Airing> airings =
            programmes ? WeeklySlotsOf(*programmes, following, offsets) : QList<Airing>();
        const QList<const ScheduledSlot*>& events = eventsOf.value(program);
        const Coverage& ownCoverage = canalCoverage(program.canal);
        for (int weekday = 1; weekday <= 7; ++weekday) {
            QList<EventOnNight> checkable;
            for (const ScheduledSlot* event : events) {
                if (event->diasemana != weekday)
                    continue;
                const int seconds = secondsOf(event->hora);
                if (const QDate night = ownCoverage.dateCovering(weekday, seconds); night.isValid())
                    checkable.append({event, ClockOnTheNight(night, seconds, offsets)});
                else if (coverage.covers(weekday, seconds))
                    uncheckedWeekdaysOfCanal[program.canal].insert(weekday);
            }
            QList<Airing> onWeekday;
            for (const Airing& airing : airings) {
                if (airing.diasemana == weekday)
                    onWeekday.append(airing);
            }
            const qsizetype first = result.rows.size();
            CompareWeekday(checkable, std::move(onWeekday), *events.first(), weekday, withConfirmed,
                           result.rows);
            std::stable_sort(result.rows.begin() + first, result.rows.end(),
                             [](const GuideDifference& a, const GuideDifference& b) {
                                 return (a.hora.isEmpty() ? a.guideHora : a.hora) <
                                        (b.hora.isEmpty() ? b.guideHora : b.hora);
                             });
        }
    }
    for (int weekday = 1; weekday <= 7; ++weekday) {
        if (!coverage.reaches(weekday))
            result.uncheckedWeekdays.append(weekday);
    }
    for (auto it = uncheckedWeekdaysOfCanal.constBegin(); it != uncheckedWeekdaysOfCanal.constEnd(); ++it) {
        QList<int> weekdays(it->begin(), it->end());
        std::sort(weekdays.begin(), weekdays.end());
        result.uncheckedChannels.append({it.key(), weekdays});
    }
    return result;
}

QString UncheckedChannelsText(const QList<UncheckedChannel>& channels)
{
    QStringList lines;
    for (const UncheckedChannel& channel : channels) {
        lines.append((channel.weekdays.size() == 1
                          ? QStringLiteral("No canal %1, o guia não cobre %2: esse dia não foi conferido.")
                          : QStringLiteral("No canal %1, o guia não cobre %2: esses dias não foram "
                                           "conferidos."))
                         .arg(channel.canal, WeekdayNameList(channel.weekdays)));
    }
    return lines.join(u'\n');
}
