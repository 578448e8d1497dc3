#include "icsexport.h"

#include "errors.h"

#include <QCryptographicHash>
#include <QSaveFile>
#include <QSet>

#include <libical/ical.h>

#include <memory>

namespace {

struct ComponentDeleter
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

icaltimezone* KnownZone(const QByteArray& timeZoneId)
{
    if (timeZoneId.isEmpty())
        return nullptr;
    return icaltimezone_get_builtin_timezone(timeZoneId.constData());
}

QDate FirstOnWeekday(const QDate& from, int weekday)
{
    const int qtDay = weekday == 1 ? 7 : weekday - 1; // Qt counts Monday = 1 ... Sunday = 7
    return from.addDays((qtDay - from.dayOfWeek() + 7) % 7);
}

QByteArray SlotUid(const WeeklySlot& slot)
{
    // The same slot gets the same UID on every export, so re-importing updates events instead of doubling
    // them.
    const QString key =
        QStringList{QString::number(slot.weekday), slot.start.toString(QStringLiteral("HH:mm:ss")),
                    QString::number(slot.durationSecs), slot.program, slot.channel}
            .join(u'\x1f');
    return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex() + "@zelinto";
}

icalcomponent* NewEvent(const WeeklySlot& slot, icaltimezone* zone, const QDate& firstDay,
                        const icaltimetype& stamp)
{
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(SlotUid(slot).constData()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));

    const QDate day = FirstOnWeekday(firstDay, slot.weekday);
    icaltimetype start = icaltime_null_time();
    start.year = day.year();
    start.month = day.month();
    start.day = day.day();
    start.hour = slot.start.hour();
    start.minute = slot.start.minute();
    start.second = slot.start.second();
    icalproperty* dtstart = icalproperty_new_dtstart(start);
    if (zone)
        icalproperty_add_parameter(dtstart, icalparameter_new_tzid(icaltimezone_get_location(zone)));
    icalcomponent_add_property(event, dtstart);

    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    rule.freq = ICAL_WEEKLY_RECURRENCE;
    rule.by_day[0] = short(slot.weekday); // libical numbers weekdays from Sunday = 1 as well
    icalcomponent_add_property(event, icalproperty_new_rrule(rule));

    icalcomponent_add_property(event,
                               icalproperty_new_duration(icaldurationtype_from_int(slot.durationSecs)));
    icalcomponent_add_property(event, icalproperty_new_summary(slot.program.toUtf8().constData()));
    const QString location = slot.channel + QStringLiteral(" (") + slot.number + QLatin1Char(')');
    icalcomponent_add_property(event, icalproperty_new_location(location.toUtf8().constData()));
    return event;
}

} // namespace

QByteArray WeeklyCalendarText(const QVector<WeeklySlot>& weeklySlots, const QByteArray& timeZoneId,
                              const QDate& firstDay, const QDateTime& stamp)
{
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Zelinto//Agenda de TV//PT-BR"));

    icaltimezone* zone = KnownZone(timeZoneId);
    if (zone) {
        // The library names its zones with a vendor prefix; calendar programs recognise the plain IANA name
        // best.
        icalcomponent* definition = icalcomponent_new_clone(icaltimezone_get_component(zone));
        icalproperty_set_tzid(icalcomponent_get_first_property(definition, ICAL_TZID_PROPERTY),
                              icaltimezone_get_location(zone));
        icalcomponent_add_component(calendar.get(), definition);
    }

    const icaltimetype stampUtc =
        icaltime_from_timet_with_zone(time_t(stamp.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
    QSet<QByteArray> written;
    for (const WeeklySlot& slot : weeklySlots) {
        if (slot.weekday < 1 || slot.weekday > 7 || !slot.start.isValid())
            continue; // no weekly rule can be said for it
        const QByteArray uid = SlotUid(slot);
        if (written.contains(uid))
            continue; // a slot stored twice is still one weekly event
        written.insert(uid);
        icalcomponent_add_component(calendar.get(), NewEvent(slot, zone, firstDay, stampUtc));
    }

    char* text = icalcomponent_as_ical_string_r(calendar.get());
    const QByteArray result(text);
    icalmemory_free_buffer(text);
    return result;
}

void WriteWeeklyCalendar(const QString& path, const QVector<WeeklySlot>& weeklySlots,
                         const QByteArray& timeZoneId, const QDate& firstDay, const QDateTime& stamp)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(WeeklyCalendarText(weeklySlots, timeZoneId, firstDay, stamp)) < 0 || !file.commit())
        throw Error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString()));
}
