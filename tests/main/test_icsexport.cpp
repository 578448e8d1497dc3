/*
 * Exports the schedule as an iCalendar file, reads it back with libical and compares its events,
 * times, alarms and UIDs with what the database and earlier exports call for. The usual test adds
 * rows, calls exportThroughMenu and parses the text into a Component, which owns the tree that the
 * helpers walk. Exports within one test are linked: the program remembers written series in the
 * agenda_series table, so the order of exports and the clock between them decide first days,
 * SEQUENCE values and cancellations. A few tests skip the menu and call the planning and text
 * functions with hand-made slots.
 */
#include "appfixture.h"
#include "calendarpublisher.h"
#include "icsexport.h"
#include "main_tv.h"
#include "oneoffreminders.h"
#include "ruleairings.h"
#include "ui_main_tv.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

#include <libical/ical.h>

#include <cstdlib>
#include <ctime>

namespace {

// The day of the first export, stored as weekday 4 in the schedule, where Sunday is 1.
const QDate kWednesday(2026, 12, 16);

// Freeing the calendar frees its child components and properties too. The raw pointers the tests
// take from it are borrowed: they must not be freed, nor used after their Component is gone.
struct ComponentDeleter
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

// The caller owns the result. It is null when the text holds no component, as after an export that
// wrote no file, so most tests check it before they walk it.
Component Parse(const QByteArray& text)
{
    return Component(icalparser_parse_string(text.constData()));
}

// Copies the clock reading and drops the zone, so results compare by local date and time. The
// daylight saving test therefore converts to UTC with libical before it reads the hour.
QDateTime ToQt(const icaltimetype& t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

// Reads the first property of that kind. A missing one gives a null string, so a comparison fails
// cleanly instead of following a null pointer.
QString Text(icalcomponent* event, icalproperty_kind kind)
{
    icalproperty* property = icalcomponent_get_first_property(event, kind);
    return property ? QString::fromUtf8(icalproperty_get_value_as_string(property)) : QString();
}

// Every occurrence of every event in [from, from + days), as "start|seconds|summary|location" in local time.
QStringList Occurrences(icalcomponent* calendar, const QDate& from, int days)
{
    QStringList found;
    const QDateTime end(from.addDays(days), QTime(0, 0));
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(event);
        const icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        // Single airings have no RRULE and are passed over; the tests on single airings read those
        // events directly.
        if (!rrule)
            continue;
        const int seconds = icaldurationtype_as_int(icalcomponent_get_duration(event));
        // Expansion begins at the event's own DTSTART, so a series that starts on the wrong day
        // shows up as wrong or missing lines.
        icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), start);
        // A weekly rule without an end would go on for ever, so the first occurrence at or past
        // end stops the loop. The null time covers a rule that runs out by itself.
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && ToQt(t) < end;
             t = icalrecur_iterator_next(it)) {
            found.append(ToQt(t).toString(Qt::ISODate) + u'|' + QString::number(seconds) + u'|' +
                         QString::fromUtf8(icalcomponent_get_summary(event)) + u'|' +
                         QString::fromUtf8(icalcomponent_get_location(event)));
        }
        // The iterator is not part of the calendar, so the Component does not free it.
        icalrecur_iterator_free(it);
    }
    // Events come series by series. Sorting text that begins with an ISO date puts them in time
    // order, the same order ExpectedFromDatabase returns.
    found.sort();
    return found;
}

// The alarms of an event as "trigger seconds|action|description", in the event's order.
QStringList Alarms(icalcomponent* event)
{
    QStringList alarms;
    for (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        const icaltriggertype trigger =
            icalproperty_get_trigger(icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY));
        alarms.append(QString::number(icaldurationtype_as_int(trigger.duration)) + u'|' +
                      Text(alarm, ICAL_ACTION_PROPERTY) + u'|' +
                      QString::fromUtf8(icalcomponent_get_description(alarm)));
    }
    return alarms;
}

// What a calendar that updates by UID keeps of one exported event.
struct Exported
{
    QDateTime start;
    int sequence = 0;
    bool cancelled = false;
    QString summary;
};

// Copies everything it needs, so the result outlives the calendar. Two events with the same UID
// would collapse into one entry, which makes a size check here a count of distinct UIDs.
QHash<QString, Exported> EventsByUid(icalcomponent* calendar)
{
    QHash<QString, Exported> events;
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        events.insert(QString::fromUtf8(icalcomponent_get_uid(event)),
                      {ToQt(icalcomponent_get_dtstart(event)), icalcomponent_get_sequence(event),
                       icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED,
                       QString::fromUtf8(icalcomponent_get_summary(event))});
    }
    return events;
}

// The UID of the one event that starts at start.
QString UidStartingAt(const QHash<QString, Exported>& events, const QDateTime& start)
{
    QStringList found;
    for (auto it = events.constBegin(); it != events.constEnd(); ++it) {
        if (it->start == start)
            found << it.key();
    }
    return found.size() == 1 ? found[0] : QString();
}

} // namespace

class TestIcsExport : public QObject, public AppFixture
{
    Q_OBJECT

    Tmain_frm& main() { return *windows->main_frm; }

    // Exports through the menu to the working folder and returns the file's text.
    QByteArray exportThroughMenu()
    {
        const QString path = db->dir() + QStringLiteral("/agenda.ics");
        files.answer = path;
        main().ui()->ExportarAgenda1->trigger();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }
    // What tv.mdb says should be on the calendar in the days from 'from': every event joined with its
    // channel.
    QStringList ExpectedFromDatabase(const QDate& from, int days)
    {
        // Works out the expected lines straight from the tables, apart from the program's own
        // export code. The inner join drops airings whose channel is not registered, as the export
        // must. The columns return as f[0] to f[5], with the time and duration in seconds.
        const QStringList rows =
            db->rows(QStringLiteral("select programa, tv.canal, numero, diasemana, hora, duracao "
                                    "from tv join canais on tv.canal = canais.canal"));
        // A set, so that a slot stored twice is expected once.
        QSet<QString> expected;
        for (int i = 0; i < days; ++i) {
            const QDate day = from.addDays(i);
            // Qt counts Monday as 1 and Sunday as 7, while the schedule counts Sunday as 1. Sunday
            // gives 7 % 7 + 1 = 1, Wednesday 3 % 7 + 1 = 4 and Saturday 6 % 7 + 1 = 7.
            const int weekday = day.dayOfWeek() % 7 + 1;
            for (const QString& row : rows) {
                const QStringList f = row.split(u'|');
                if (f[3].toInt() != weekday)
                    continue;
                // The time is kept as seconds since midnight: 77400 becomes 21:30:00. The line has
                // the same layout as those of Occurrences, with the location written as channel
                // and number.
                expected.insert(QDateTime(day, QTime(0, 0).addSecs(f[4].toInt())).toString(Qt::ISODate) +
                                u'|' + f[5] + u'|' + f[0] + u'|' + f[1] + u" ("_qs + f[2] + u')');
            }
        }
        QStringList sorted(expected.begin(), expected.end());
        sorted.sort();
        return sorted;
    }

private slots:
    void initTestCase()
    {
        // Set once before any test starts the program, so the zone in the exported file does not
        // depend on the machine. tzset makes the C library read the changed variable.
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }
    void init()
    {
        setUpProgram();
        // The second name holds a comma, a semicolon and quotes, which have special meaning in
        // iCalendar text, so the export has to escape them for the name to come back unchanged.
        db->exec(QStringLiteral(
            "insert into canais (canal, numero) values ('Globo', 5), ('SBT, Rede; \"A\"', 12)"));
        // Ten o'clock lies between the 06:00 and 21:30 airings used below, so Wednesday has one
        // airing that is over and one still to come.
        QVERIFY(restartAt(kWednesday, "10:00:00"));
    }
    void cleanup() { tearDownProgram(); }

    void everyOccurrenceOfTwoWeeksMatchesTheDatabase()
    {
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
        addAiring("Jornal", "Globo", 2, "21:30:00", "00:30:00");
        // Starts at 23:00 and lasts two hours. It has to stay one event of 7200 seconds, not be
        // split at midnight.
        addAiring("Corujão, o filme; \"especial\"", "Globo", 7, "23:00:00", "02:00:00"); // past midnight
        addAiring("Desenho", "SBT, Rede; \"A\"", 1, "08:00:00", "01:15:00");
        addAiring("Desenho", "SBT, Rede; \"A\"", 1, "08:00:00", "01:15:00"); // stored twice: one weekly event
        addAiring("Manhã", "Globo", 4, "06:00:00", "00:45:00");              // today, before the export time
        addAiring("Sem canal", "Fantasma", 3, "12:00:00", "01:00:00"); // no registered channel: not joined

        const Component calendar = Parse(exportThroughMenu());
        QVERIFY(calendar);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Information);

        const QStringList occurrences = Occurrences(calendar.get(), kWednesday, 14);
        // Five distinct weekly airings, twice each in 14 days, make 10. The fixed number keeps the
        // next comparison from passing with two empty lists.
        QCOMPARE(occurrences.size(), 10);
        QCOMPARE(occurrences, ExpectedFromDatabase(kWednesday, 14));
        // Seven rows were added: the repeated Desenho merges into one event and the airing on an
        // unregistered channel is left out.
        QCOMPARE(icalcomponent_count_components(calendar.get(), ICAL_VEVENT_COMPONENT), 5);
    }

    void eventsCarryTheUsersTimeZoneAndStableUids()
    {
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
        // Same channel, weekday and time as Jornal, so the UIDs must differ through the program.
        addAiring("Novela", "Globo", 4, "21:30:00", "01:00:00");
        const QByteArray first = exportThroughMenu();
        const Component calendar = Parse(first);
        QVERIFY(calendar);

        // A TZID on an event refers to a VTIMEZONE in the same calendar, so the zone has to be
        // written along with the events.
        icalcomponent* zone = icalcomponent_get_first_component(calendar.get(), ICAL_VTIMEZONE_COMPONENT);
        QVERIFY(zone);
        QCOMPARE(Text(zone, ICAL_TZID_PROPERTY), u"America/Sao_Paulo"_qs);

        QStringList uids;
        for (icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
             event; event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
            icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
            icalparameter* tzid = icalproperty_get_first_parameter(dtstart, ICAL_TZID_PARAMETER);
            QVERIFY(tzid);
            QCOMPARE(QString::fromUtf8(icalparameter_get_tzid(tzid)), u"America/Sao_Paulo"_qs);
            QCOMPARE(Text(event, ICAL_RRULE_PROPERTY), u"FREQ=WEEKLY;BYDAY=WE"_qs);
            // The airing of the export day itself is the start of the series.
            QCOMPARE(ToQt(icalcomponent_get_dtstart(event)), QDateTime(kWednesday, timeOfDay("21:30:00")));
            QVERIFY(icalcomponent_get_first_property(event, ICAL_DTSTAMP_PROPERTY));
            uids.append(QString::fromUtf8(icalcomponent_get_uid(event)));
        }
        QCOMPARE(uids.size(), 2);
        QVERIFY(uids[0] != uids[1]);

        // A later export of the same events names them the same way.
        clock.set(kWednesday.addDays(3), timeOfDay("09:00:00"));
        const Component again = Parse(exportThroughMenu());
        QStringList againUids;
        for (icalcomponent* event = icalcomponent_get_first_component(again.get(), ICAL_VEVENT_COMPONENT);
             event; event = icalcomponent_get_next_component(again.get(), ICAL_VEVENT_COMPONENT))
            againUids.append(QString::fromUtf8(icalcomponent_get_uid(event)));
        // Compares the lists as they come, so the order of the events has to be stable as well as
        // their UIDs.
        QCOMPARE(againUids, uids);
    }

    // A week later every series still starts where the first export started it, so the week that passed
    // stays on the calendar.
    void seriesKeepTheirFirstDayAcrossExports()
    {
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");  // Wednesday, today
        addAiring("Desenho", "Globo", 2, "08:00:00", "00:30:00"); // Monday, after today
        const Component first = Parse(exportThroughMenu());
        const QHash<QString, Exported> before = EventsByUid(first.get());
        QVERIFY(!UidStartingAt(before, QDateTime(kWednesday, timeOfDay("21:30:00"))).isEmpty());
        // The first Monday after Wednesday the 16th is the 21st; a series starts on its first
        // airing day from the export date on.
        QVERIFY(!UidStartingAt(before, QDateTime(QDate(2026, 12, 21), timeOfDay("08:00:00"))).isEmpty());

        // An export that worked from this date alone would start the series on the 23rd and the
        // 28th. The remembered first days have to win.
        clock.set(kWednesday.addDays(7), timeOfDay("10:00:00"));
        const Component later = Parse(exportThroughMenu());
        const QHash<QString, Exported> after = EventsByUid(later.get());
        QCOMPARE(after.keys().size(), 2);
        for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
            QVERIFY(after.contains(it.key()));
            QCOMPARE(after[it.key()].start, it->start);
            // Nothing about the series changed, so a plain repeat of the export must not count as
            // an update.
            QCOMPARE(after[it.key()].sequence, 0);
        }
        QVERIFY(Occurrences(later.get(), kWednesday, 7)
                    .contains(u"2026-12-16T21:30:00|1800|Jornal|Globo (5)"_qs));
    }

    // The UID names the program, channel, weekday and which airing of the day it is: a new time or duration
    // updates the same event with a higher SEQUENCE; the day's other airing is left as it was.
    void editedSlotKeepsItsUid_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("sequence");
        QTest::addColumn<QTime>("start");
        // The times are seconds since midnight: 77400 is 21:30 and 79200 is 22:00. The condition
        // on hora leaves the noon airing untouched.
        QTest::newRow("a later time")
            << u"update tv set hora = 79200 where hora = 77400"_qs << 1 << timeOfDay("22:00:00");
        QTest::newRow("a longer airing")
            << u"update tv set duracao = 3600 where hora = 77400"_qs << 1 << timeOfDay("21:30:00");
        // The number is part of the location text alone. It is not treated as a change of the
        // airing, so the SEQUENCE stays 0.
        QTest::newRow("only the channel's number")
            << u"update canais set numero = 7 where canal = 'Globo'"_qs << 0 << timeOfDay("21:30:00");
    }
    void editedSlotKeepsItsUid()
    {
        QFETCH(QString, change);
        QFETCH(int, sequence);
        QFETCH(QTime, start);
        addAiring("Jornal", "Globo", 4, "12:00:00", "00:30:00");
        // The second Jornal of the day, so the two UIDs differ by their place in the day. Moving
        // it to 22:00 keeps it second, and it keeps its UID.
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
        const Component first = Parse(exportThroughMenu());
        const QHash<QString, Exported> before = EventsByUid(first.get());
        const QString noon = UidStartingAt(before, QDateTime(kWednesday, timeOfDay("12:00:00")));
        const QString evening = UidStartingAt(before, QDateTime(kWednesday, timeOfDay("21:30:00")));
        QVERIFY(!noon.isEmpty() && !evening.isEmpty());

        // Changes the tables behind the program's back; the next export reads the schedule from
        // the database again.
        db->exec(change);
        clock.set(kWednesday.addDays(7), timeOfDay("10:00:00"));
        const Component later = Parse(exportThroughMenu());
        const QHash<QString, Exported> after = EventsByUid(later.get());
        QCOMPARE(after.size(), 2);
        QVERIFY(after.contains(evening));
        // The new time applies from the remembered first day, the 16th, and not from the 23rd,
        // when this export is made.
        QCOMPARE(after[evening].start, QDateTime(kWednesday, start));
        QCOMPARE(after[evening].sequence, sequence);
        QVERIFY(!after[evening].cancelled);
        QVERIFY(after.contains(noon));
        QCOMPARE(after[noon].start, before[noon].start);
        QCOMPARE(after[noon].sequence, 0);
    }

    // A deleted slot is exported once more, cancelled under its UID with a higher SEQUENCE, and then no
    // more; stored again later, it outranks its cancellation and starts from the week it came back.
    void deletedSlotIsCancelledOnceThenForgotten()
    {
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
        addAiring("Novela", "Globo", 4, "21:30:00", "01:00:00");
        const Component first = Parse(exportThroughMenu());
        const QHash<QString, Exported> exported = EventsByUid(first.get());
        // Both airings start at 21:30, so UidStartingAt could not tell them apart and the summary
        // is used instead.
        QString novela;
        for (auto it = exported.constBegin(); it != exported.constEnd(); ++it) {
            if (it->summary == u"Novela")
                novela = it.key();
        }
        QVERIFY(!novela.isEmpty());

        db->exec(u"delete from tv where programa = 'Novela'"_qs);
        const Component second = Parse(exportThroughMenu());
        const QHash<QString, Exported> cancelled = EventsByUid(second.get());
        QCOMPARE(cancelled.size(), 2);
        QVERIFY(cancelled[novela].cancelled);
        // The cancellation counts as a change: the SEQUENCE goes from 0 to 1, so that a calendar
        // accepts it over the event it holds.
        QCOMPARE(cancelled[novela].sequence, 1);
        QCOMPARE(cancelled[novela].start, QDateTime(kWednesday, timeOfDay("21:30:00")));
        // Jornal shares the time and channel of the deleted airing and must not be cancelled along
        // with it.
        for (auto it = cancelled.constBegin(); it != cancelled.constEnd(); ++it)
            QVERIFY(it.key() == novela || !it->cancelled);

        // Nothing changes between these two exports. The cancellation has been written once, so
        // the event now disappears from the file.
        const Component third = Parse(exportThroughMenu());
        const QHash<QString, Exported> afterwards = EventsByUid(third.get());
        QCOMPARE(afterwards.size(), 1);
        QVERIFY(!afterwards.contains(novela));

        addAiring("Novela", "Globo", 4, "21:30:00", "01:00:00");
        clock.set(kWednesday.addDays(14), timeOfDay("10:00:00"));
        const Component fourth = Parse(exportThroughMenu());
        const QHash<QString, Exported> back = EventsByUid(fourth.get());
        QVERIFY(back.contains(novela));
        QVERIFY(!back[novela].cancelled);
        // First export 0, cancellation 1, return 2. Although the third file no longer held the
        // series, its last number was kept; starting again at 0 would rank below the cancellation.
        QCOMPARE(back[novela].sequence, 2);
        // Back on the 30th, two weeks later. Starting from the old first day would put airings
        // into weeks when the slot did not exist.
        QCOMPARE(back[novela].start, QDateTime(kWednesday.addDays(14), timeOfDay("21:30:00")));
    }

    // Every event warns as the tray does: one display alarm per lead time, or one at the start.
    void eventsCarryAnAlarmPerLeadTime_data()
    {
        QTest::addColumn<QString>("leads");
        QTest::addColumn<QStringList>("alarms");
        // With no lead time there is still one alarm, at the start itself, with its own wording.
        QTest::newRow("no advance warning")
            << u"0"_qs << QStringList{u"0|DISPLAY|Começa agora: Jornal no canal: Globo"_qs};
        QTest::newRow("one minute") << u"1"_qs
                                    << QStringList{u"-60|DISPLAY|Em 1 minuto: Jornal no canal: Globo"_qs};
        // The setting has the nearer lead first, while the alarms come farthest first: 30 x 60 =
        // 1800 and 5 x 60 = 300 seconds before the start.
        QTest::newRow("two lead times")
            << u"5, 30"_qs
            << QStringList{u"-1800|DISPLAY|Em 30 minutos: Jornal no canal: Globo"_qs,
                           u"-300|DISPLAY|Em 5 minutos: Jornal no canal: Globo"_qs};
    }
    void eventsCarryAnAlarmPerLeadTime()
    {
        QFETCH(QString, leads);
        QFETCH(QStringList, alarms);
        settings.settings().setValue(u"aviso/minutos"_qs, leads);
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
        // A second series of the same program on Monday, so the alarms are checked on more than
        // one event and with the same text.
        addAiring("Jornal", "Globo", 2, "21:30:00", "00:30:00");
        const Component calendar = Parse(exportThroughMenu());
        QVERIFY(calendar);
        int events = 0;
        for (icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
             event; event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
            QCOMPARE(Alarms(event), alarms);
            ++events;
        }
        // Without this count the loop above would pass on a calendar that has no events.
        QCOMPARE(events, 2);
    }

    // New lead times change what every calendar shows of the series: their SEQUENCE rises once. A table kept
    // by a version that exported no alarms is taken over, and its series rise too.
    void changedLeadTimesRaiseTheSequence()
    {
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
        // The table is created in its older form, without the avisos column, before the first
        // export. The update statement further down names that column, so the export has to add it
        // to the existing table.
        db->exec(u"create table agenda_series (uid text primary key not null, programa text not null, "
                 "canal text not null, numero text not null, diasemana integer not null, hora text not null, "
                 "duracao integer not null, primeiro_dia text not null, sequencia integer not null, "
                 "cancelada integer not null)"_qs);
        const Component first = Parse(exportThroughMenu());
        QVERIFY(first);
        const QString uid = EventsByUid(first.get()).keys().value(0);
        db->exec(u"update agenda_series set avisos = null"_qs); // as an older version left it
        // A null avisos means the lead times last written are unknown, so the series counts as
        // changed and rises from 0 to 1. The temporary Component lives until the end of the
        // statement, and EventsByUid has copied what is read from it.
        QCOMPARE(EventsByUid(Parse(exportThroughMenu()).get())[uid].sequence, 1);
        // The lead times were stored by the previous export, so the same settings raise nothing
        // more.
        QCOMPARE(EventsByUid(Parse(exportThroughMenu()).get())[uid].sequence, 1);

        settings.settings().setValue(u"aviso/minutos"_qs, u"10"_qs);
        const Component later = Parse(exportThroughMenu());
        QCOMPARE(EventsByUid(later.get())[uid].sequence, 2);
        QCOMPARE(Alarms(icalcomponent_get_first_component(later.get(), ICAL_VEVENT_COMPONENT)),
                 QStringList{u"-600|DISPLAY|Em 10 minutos: Jornal no canal: Globo"_qs});
        // One more export under the same lead confirms that the change to 10 minutes was counted
        // once.
        QCOMPARE(EventsByUid(Parse(exportThroughMenu()).get())[uid].sequence, 2);
    }

    // A single airing is one event on its date; once it has aired and left its source it is forgotten, not
    // cancelled, so the calendar keeps it as it happened.
    void singleAiringsAreOneEventAndExpireUncancelled()
    {
        // The weekday is left at 0 here; PlanCalendar has to fill it in from the date.
        const WeeklySlot slot{u"Final"_qs, u"Globo"_qs, u"5"_qs, 0, timeOfDay("16:00:00"), 7200};
        // No weekly slots, and the same dated airing twice, which has to end up as one event.
        const CalendarSources sources{{},
                                      {DatedAiring{slot, QDate(2026, 12, 18), QString()},
                                       DatedAiring{slot, QDate(2026, 12, 18), QString()}}};
        // The plan takes the remembered series as an argument and hands back the new state in
        // plan.remembered. The two later plans both start from this result, so they are
        // alternatives and not successive steps.
        const CalendarPlan plan = PlanCalendar(sources, {}, kWednesday, {15});
        QCOMPARE(plan.events.size(), 1);
        const CalendarSeries& single = plan.events[0];
        QVERIFY(single.single);
        QCOMPARE(single.firstDay, QDate(2026, 12, 18));
        // Qt calls Friday 5, which becomes 5 % 7 + 1 = 6 in the schedule's count.
        QCOMPARE(single.slot.weekday, 6); // a Friday
        const Component calendar = Parse(
            SeriesCalendarText(single, "America/Sao_Paulo", QDateTime(kWednesday, timeOfDay("10:00:00"))));
        icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
        QVERIFY(event);
        // The missing RRULE is what makes it a single event; with one it would repeat weekly.
        QVERIFY(!icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY));
        QCOMPARE(ToQt(icalcomponent_get_dtstart(event)),
                 QDateTime(QDate(2026, 12, 18), timeOfDay("16:00:00")));
        QCOMPARE(Alarms(event), QStringList{u"-900|DISPLAY|Em 15 minutos: Final no canal: Globo"_qs});

        // Still the 16th, two days before the airing, and its source no longer has it: this counts
        // as a removal and must be sent as a cancellation.
        const CalendarPlan before = PlanCalendar(CalendarSources{}, plan.remembered, kWednesday, {15});
        QCOMPARE(before.events.size(), 1);
        QVERIFY(before.events[0].cancelled); // removed before it aired
        // On the 19th the airing lies in the past. Leaving its source is now normal, so it is
        // listed as expired and dropped from the memory without an event; a cancellation would
        // take it off the user's calendar.
        const CalendarPlan after =
            PlanCalendar(CalendarSources{}, plan.remembered, QDate(2026, 12, 19), {15});
        QVERIFY(after.events.isEmpty());
        QVERIFY(after.remembered.isEmpty());
        QCOMPARE(after.expired.size(), 1);
    }

    // The single airings the publisher is handed go into the exported file as well, as events of their own.
    void theExportHoldsTheSingleAirings()
    {
        const WeeklySlot slot{u"Final"_qs, u"Globo"_qs, u"5"_qs, 0, timeOfDay("16:00:00"), 7200};
        // Given as a function, so the publisher can ask for the airings when it needs them. The
        // slot is captured by value because the lambda is stored beyond this statement. It is set
        // on the run that init started; a restart in between would bring another publisher.
        windows->publisher->setSingleAirings([slot] {
            return QVector<DatedAiring>{DatedAiring{slot, QDate(2026, 12, 18), QString()}};
        });
        const Component calendar = Parse(exportThroughMenu());
        QVERIFY(calendar);
        int singles = 0;
        for (icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
             event; event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
            if (icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY))
                continue;
            ++singles;
            QCOMPARE(QString::fromUtf8(icalcomponent_get_summary(event)), u"Final"_qs);
            QCOMPARE(ToQt(icalcomponent_get_dtstart(event)),
                     QDateTime(QDate(2026, 12, 18), timeOfDay("16:00:00")));
        }
        // Shows that the loop found the airing, since its checks do not run when no event lacks an
        // RRULE.
        QCOMPARE(singles, 1);
    }

    void localTimeHoldsAcrossADaylightSavingChange()
    {
        // New York moves its clocks on 14/03/2027: the same local 21:30 is another UTC hour each side of it.
        const QVector<WeeklySlot> weekly{
            {u"Jornal"_qs, u"Globo"_qs, u"5"_qs, 4, timeOfDay("21:30:00"), 1800}};
        // 8 March 2027 is a Monday, so the weekday 4 series starts on Wednesday the 10th, before
        // the change, and comes again on the 17th, after it.
        const Component calendar =
            Parse(WeeklyCalendarText(weekly, "America/New_York", QDate(2027, 3, 8),
                                     QDateTime(QDate(2027, 3, 8), timeOfDay("10:00:00"))));
        QVERIFY(calendar);
        icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
        icaltimetype start = icalcomponent_get_dtstart(event);
        // Without a zone the time would be floating, and the conversion to UTC below would leave
        // the hour at 21.
        QVERIFY(start.zone);
        icalrecur_iterator* it = icalrecur_iterator_new(
            icalproperty_get_rrule(icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)), start);
        QList<int> utcHours;
        // Two occurrences are enough, one on each side of the change. Local time must stay at
        // 21:30 while the UTC hour moves, which a series stored in UTC could not do.
        for (int i = 0; i < 2; ++i) {
            icaltimetype t = icalrecur_iterator_next(it);
            QCOMPARE(ToQt(t).time(), timeOfDay("21:30:00"));
            t = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
            utcHours.append(t.hour);
        }
        icalrecur_iterator_free(it);
        QCOMPARE(utcHours, (QList<int>{2, 1})); // 21:30 EST = 02:30 UTC, 21:30 EDT = 01:30 UTC
    }

    void unknownZoneLeavesFloatingTimes()
    {
        // Weekday 1 is Sunday, so the first airing after Wednesday the 16th is on the 20th.
        const QVector<WeeklySlot> weekly{{u"Jornal"_qs, u"Globo"_qs, u"5"_qs, 1, timeOfDay("07:00:00"), 600}};
        const Component calendar = Parse(WeeklyCalendarText(weekly, "Nowhere/Atlantis", kWednesday,
                                                            QDateTime(kWednesday, timeOfDay("10:00:00"))));
        QVERIFY(calendar);
        // A zone that cannot be found leaves out the VTIMEZONE, but the events are still exported
        // with their plain local times.
        QVERIFY(!icalcomponent_get_first_component(calendar.get(), ICAL_VTIMEZONE_COMPONENT));
        QCOMPARE(Occurrences(calendar.get(), kWednesday, 14),
                 (QStringList{u"2026-12-20T07:00:00|600|Jornal|Globo (5)"_qs,
                              u"2026-12-27T07:00:00|600|Jornal|Globo (5)"_qs}));
    }

    // The one-off and guide reminders' airings are single events beside the weekly series: no recurrence, in
    // the user's zone, with a UID that stays across exports; those already over, and those a weekly series
    // holds, are left out.
    void singleAiringsAreOneEventEach()
    {
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
        OneOffReminders(connection)
            .add({0, QDateTime(kWednesday.addDays(2), QTime(23, 30)), 7200, u"Globo"_qs,
                  u"Filme, \"o especial\""_qs, QString(), QString()});
        // Ran from 08:00 to 08:30 on the export day, so it is over by the 10:00 export and must be
        // left out.
        OneOffReminders(connection)
            .add({0, QDateTime(kWednesday, QTime(8, 0)), 1800, u"Globo"_qs, u"Já passou"_qs, QString(),
                  QString()});
        ExtraAiring fromGuide;
        fromGuide.origin = ExtraAiring::Origin::Guide;
        fromGuide.sourceId = 3;
        fromGuide.start = QDateTime(kWednesday.addDays(1), QTime(20, 0));
        fromGuide.durationSecs = 2700;
        fromGuide.channel = u"SBT, Rede; \"A\""_qs;
        fromGuide.title = u"Série"_qs;
        // Same channel, weekday and time as the weekly Jornal, a week ahead. The title differs,
        // Jornal Nacional against Jornal, and it still has to be recognised as the same airing.
        ExtraAiring alsoWeekly = fromGuide; // the weekly series holds it already
        alsoWeekly.start = QDateTime(kWednesday.addDays(7), QTime(21, 30));
        alsoWeekly.channel = u"Globo"_qs;
        alsoWeekly.title = u"Jornal Nacional"_qs;
        RuleAiringStore(connection).replace({fromGuide, alsoWeekly});

        const Component calendar = Parse(exportThroughMenu());
        QVERIFY(calendar);
        // One weekly series, one one-off reminder and one guide airing; the finished reminder and
        // the airing the series already covers are missing.
        QCOMPARE(icalcomponent_count_components(calendar.get(), ICAL_VEVENT_COMPONENT), 3);
        QStringList singles;
        for (icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
             event; event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
            if (icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY))
                continue;
            icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
            icalparameter* tzid = icalproperty_get_first_parameter(dtstart, ICAL_TZID_PARAMETER);
            QVERIFY(tzid);
            QCOMPARE(QString::fromUtf8(icalparameter_get_tzid(tzid)), u"America/Sao_Paulo"_qs);
            // The UID goes last, in field 4, so the first four fields can be compared with fixed
            // text while the UID is checked separately.
            singles << ToQt(icalcomponent_get_dtstart(event)).toString(Qt::ISODate) + u'|' +
                           QString::number(icaldurationtype_as_int(icalcomponent_get_duration(event))) +
                           u'|' + QString::fromUtf8(icalcomponent_get_summary(event)) + u'|' +
                           QString::fromUtf8(icalcomponent_get_location(event)) + u'|' +
                           QString::fromUtf8(icalcomponent_get_uid(event));
        }
        singles.sort();
        QCOMPARE(singles.size(), 2);
        // Sorted by start, so the guide airing of the 17th comes first. Its number 12 was not
        // given with the airing and has to be looked up from the registered channel.
        QCOMPARE(singles[0].section(u'|', 0, 3), u"2026-12-17T20:00:00|2700|Série|SBT, Rede; \"A\" (12)"_qs);
        QCOMPARE(singles[1].section(u'|', 0, 3),
                 u"2026-12-18T23:30:00|7200|Filme, \"o especial\"|Globo (5)"_qs);
        QVERIFY(singles[0].section(u'|', 4) != singles[1].section(u'|', 4));

        // A later export names them the same way.
        const Component again = Parse(exportThroughMenu());
        // The keys of a hash have no fixed order, so the UIDs are looked up one by one and not
        // compared as lists.
        QStringList uids = EventsByUid(again.get()).keys();
        for (const QString& single : std::as_const(singles))
            QVERIFY(uids.contains(single.section(u'|', 4)));
    }

    void cancelWritesNothingAndAFailedWriteSaysSo()
    {
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
        // An empty answer stands for a cancelled save dialog. It must end without a message, as
        // the user has chosen not to export.
        files.answer.clear();
        main().ui()->ExportarAgenda1->trigger();
        QVERIFY(dialogs.shown.isEmpty());
        // The save dialog starts in the user's documents, not the program's data folder.
        QCOMPARE(files.asked.size(), 1);
        QCOMPARE(QFileInfo(files.asked[0].path).fileName(), u"agenda.ics"_qs);
        QCOMPARE(QFileInfo(files.asked[0].path).absolutePath(),
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));

        // The folder does not exist, so the file cannot be created; the error must name the path
        // that was chosen.
        const QString unwritable = db->dir() + QStringLiteral("/no/such/folder/agenda.ics");
        files.answer = unwritable;
        main().ui()->ExportarAgenda1->trigger();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
        QVERIFY(dialogs.shown[0].text.contains(unwritable));
        QVERIFY(!QFile::exists(unwritable));
        // A calendar that was never written is not remembered as exported.
        QCOMPARE(db->scalar(u"select count(*) from agenda_series"_qs), 0);
    }
};

// Supplies main with a Qt application and runs the private slots as tests. The moc include after
// it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestIcsExport)
#include "test_icsexport.moc"
