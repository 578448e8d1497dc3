#include "airings.h"
#include "regional.h"

#include "channelmatch.h"
#include "guidetitle.h"

#include <QHash>
#include <QTime>
#include <QTimeZone>

#include <algorithm>

namespace {

constexpr qint64 kDaySeconds = 24 * 60 * 60;
constexpr qint64 kFallbackSeconds = 30 * 60;

QString ClockText(qint64 seconds)
{
    return QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

QStringList CandidateTitles(const XmltvGuide& guide, const QSet<QString>& channelIds, const QString& text)
{
    const QString wanted = NameKey(text);
    QStringList titles;
    QSet<QString> seen; // title keys: one entry for all the spellings of a title
    for (const XmltvProgramme& programme : guide.programmes) {
        if (!channelIds.contains(programme.channel))
            continue;
        const QString key = GuideTitleKey(programme.title);
        if (!seen.contains(key) && key.contains(wanted)) {
            seen.insert(key);
            titles.append(programme.title);
        }
    }
    return titles;
}

QList<Airing> WeeklyAirings(const XmltvGuide& guide, const QSet<QString>& channelIds, const QString& title)
{
    // Each channel's programme starts in time order, for airings that give no stop.
    QHash<QString, QList<QDateTime>> starts;
    for (const XmltvProgramme& programme : guide.programmes) {
        if (channelIds.contains(programme.channel))
            starts[programme.channel].append(programme.start);
    }
    for (QList<QDateTime>& list : starts)
        std::sort(list.begin(), list.end());

    const QString wanted = GuideTitleKey(title);
    QList<const XmltvProgramme*> chosen;
    for (const XmltvProgramme& programme : guide.programmes) {
        if (channelIds.contains(programme.channel) && GuideTitleKey(programme.title) == wanted)
            chosen.append(&programme);
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const XmltvProgramme* a, const XmltvProgramme* b) { return a->start < b->start; });

    const QTimeZone local = QTimeZone::systemTimeZone();
    QList<Airing> airings;
    QSet<QString> seenSlots;
    for (const XmltvProgramme* programme : chosen) {
        qint64 seconds = kFallbackSeconds;
        if (programme->stop.isValid()) {
            seconds = programme->start.secsTo(programme->stop);
        } else {
            const QList<QDateTime>& list = starts.value(programme->channel);
            const auto next = std::upper_bound(list.begin(), list.end(), programme->start);
            if (next != list.end())
                seconds = programme->start.secsTo(*next);
        }
        if (seconds <= 0 || seconds >= kDaySeconds)
            continue;
        const QDateTime start = programme->start.toTimeZone(local);
        Airing airing{WeekdayNumber(start.date()), ClockText(start.time()), ClockText(seconds)};
        const QString slot = QString::number(airing.diasemana) + u' ' + airing.hora;
        if (seenSlots.contains(slot))
            continue;
        seenSlots.insert(slot);
        airings.append(airing);
    }
    std::stable_sort(airings.begin(), airings.end(), [](const Airing& a, const Airing& b) {
        return a.diasemana != b.diasemana ? a.diasemana < b.diasemana : a.hora < b.hora;
    });
    return airings;
}
