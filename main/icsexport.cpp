/*
 * Turns calendar series into iCalendar text with libical. All three public functions end in
 * CalendarText, which builds one calendar with its zone definition and an event for each series,
 * alarms included. WeeklyCalendarText plans with nothing remembered, SeriesCalendarText writes one
 * series as given, and WriteWeeklyCalendar plans against the file export's memory and updates it
 * after the file is in place. A property or component belongs to the one it was added to, so
 * freeing the calendar frees the whole tree.
 */
#include "icsexport.h"

#include "advancewarning.h"
#include "calendarmemory.h"
#include "calendarseries.h"
#include "errors.h"

#include <QSaveFile>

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
    // Without a zone the calendar gets no definition and the events no TZID, so their starts are
    // plain local times wherever they are read.
    if (timeZoneId.isEmpty())
        return nullptr;
    return icaltimezone_get_builtin_timezone(timeZoneId.constData());
}

// The alarm's text is the advance warning's balloon, so the calendar and the tray say the same.
QString AlarmText(const WeeklySlot& slot, int lead)
{
    if (lead <= 0)
        return QStringLiteral("Começa agora: ") + slot.program + QStringLiteral(" no canal: ") + slot.channel;
    DueWarning warning;
    warning.airing.program = slot.program;
    warning.airing.channel = slot.channel;
    // The alarm goes off exactly at its lead, so the minutes left equal it.
    warning.minutesLeft = lead;
    warning.lead = lead;
    return WarningBalloonText(warning);
}

icalcomponent* NewAlarm(const WeeklySlot& slot, int lead)
{
    icalcomponent* alarm = icalcomponent_new_valarm();
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icaltriggertype trigger;
    // A null time makes libical write the trigger as a duration relative to the start. The minus
    // sign puts it before: a lead of 15 gives -900 seconds.
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_from_int(-60 * lead);
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_property(alarm,
                               icalproperty_new_description(AlarmText(slot, lead).toUtf8().constData()));
    return alarm;
}

// Returns a component the caller owns until it is added to a calendar. Its slot needs a valid
// start and, for a weekly series, a weekday from 1 to 7, which PlanCalendar sees to.
icalcomponent* NewEvent(const CalendarSeries& series, icaltimezone* zone, const icaltimetype& stamp)
{
    const WeeklySlot& slot = series.slot;
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(series.uid.constData()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(event, icalproperty_new_sequence(series.sequence));
    if (series.cancelled)
        icalcomponent_add_property(event, icalproperty_new_status(ICAL_STATUS_CANCELLED));

    icaltimetype start = icaltime_null_time();
    start.year = series.firstDay.year();
    start.month = series.firstDay.month();
    start.day = series.firstDay.day();
    start.hour = slot.start.hour();
    start.minute = slot.start.minute();
    start.second = slot.start.second();
    icalproperty* dtstart = icalproperty_new_dtstart(start);
    // This name must equal the TZID set on the definition in CalendarText; both come from
    // icaltimezone_get_location.
    if (zone)
        icalproperty_add_parameter(dtstart, icalparameter_new_tzid(icaltimezone_get_location(zone)));
    icalcomponent_add_property(event, dtstart);

    if (!series.single) {
        icalrecurrencetype rule;
        // Clearing fills the unused entries with libical's end marker, so the one weekday set
        // below is the whole list. Weekday 3 gives BYDAY=TU, with no end date or count.
        icalrecurrencetype_clear(&rule);
        rule.freq = ICAL_WEEKLY_RECURRENCE;
        rule.by_day[0] = short(slot.weekday); // libical numbers weekdays from Sunday = 1 as well
        icalcomponent_add_property(event, icalproperty_new_rrule(rule));
    }

    icalcomponent_add_property(event,
                               icalproperty_new_duration(icaldurationtype_from_int(slot.durationSecs)));
    icalcomponent_add_property(event, icalproperty_new_summary(slot.program.toUtf8().constData()));
    const QString location = slot.channel + QStringLiteral(" (") + slot.number + QLatin1Char(')');
    icalcomponent_add_property(event, icalproperty_new_location(location.toUtf8().constData()));
    // A cancelled event carries no alarms. Otherwise leads of {15, 5} give two alarms, and an
    // empty list gives one at the start.
    if (!series.cancelled) {
        if (series.alarmLeads.isEmpty())
            icalcomponent_add_component(event, NewAlarm(slot, 0));
        for (int lead : series.alarmLeads)
            icalcomponent_add_component(event, NewAlarm(slot, lead));
    }
    return event;
}

QByteArray CalendarText(const QVector<CalendarSeries>& events, const QByteArray& timeZoneId,
                        const QDateTime& stamp)
{
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Zelinto//Agenda de TV//PT-BR"));

    icaltimezone* zone = KnownZone(timeZoneId);
    if (zone) {
        // The library names its zones with a vendor prefix; calendar programs recognise the plain IANA name
        // best.
        icalcomponent* definition = icalcomponent_new_clone(icaltimezone_get_component(zone));
        // Changed on a clone, because the built-in zone belongs to libical and is shared with
        // later calls.
        icalproperty_set_tzid(icalcomponent_get_first_property(definition, ICAL_TZID_PROPERTY),
                              icaltimezone_get_location(zone));
        icalcomponent_add_component(calendar.get(), definition);
    }

    // Seconds since the epoch do not depend on the zone of the stamp, so the DTSTAMP comes out in
    // UTC, the same for all events.
    const icaltimetype stampUtc =
        icaltime_from_timet_with_zone(time_t(stamp.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
    for (const CalendarSeries& series : events)
        icalcomponent_add_component(calendar.get(), NewEvent(series, zone, stampUtc));

    // The _r form hands over a buffer the caller must release, so the text is copied into the
    // result before it is freed.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    const QByteArray result(text);
    icalmemory_free_buffer(text);
    return result;
}

} // namespace

QByteArray WeeklyCalendarText(const QVector<WeeklySlot>& weeklySlots, const QByteArray& timeZoneId,
                              const QDate& firstDay, const QDateTime& stamp, const QVector<int>& alarmLeads)
{
    // With nothing remembered, every event has SEQUENCE 0 and there are no cancellations.
    return CalendarText(PlanCalendar(weeklySlots, {}, firstDay, alarmLeads).events, timeZoneId, stamp);
}

QByteArray SeriesCalendarText(const CalendarSeries& series, const QByteArray& timeZoneId,
                              const QDateTime& stamp)
{
    return CalendarText({series}, timeZoneId, stamp);
}

void WriteWeeklyCalendar(const QString& path, const StoredWeeklySlots& stored, const QByteArray& timeZoneId,
                         const QDate& firstDay, const QDateTime& stamp, const QVector<int>& alarmLeads,
                         const QVector<DatedAiring>& single)
{
    const CalendarMemory memory(stored.store);
    const CalendarPlan plan =
        PlanCalendar(CalendarSources{stored.weeklySlots, single}, memory.load(), firstDay, alarmLeads);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed export
    // leaves the earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(CalendarText(plan.events, timeZoneId, stamp)) < 0 ||
        !file.commit())
        throw Error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString()));
    // Must follow the commit. A plan lists a cancellation among its events only once, so
    // remembering it before a write that fails would keep it from ever reaching the file.
    memory.replace(plan.remembered);
}
