/*
 * Checks CheckScheduleAgainstGuide by comparing small weekly schedules with small guides, both
 * written as bar-separated text. Helpers turn that text into ScheduledSlot and XmltvGuide values,
 * and Rows turns the result back into text, so a test compares plain string lists. A long
 * background programme sets the span a guide covers, which decides whether an absent airing is
 * reported as missing or as not checked. Later tests give one channel a shorter span than another,
 * then use London's clock changes and a UTC airing to pin how instants become local weekdays,
 * times and durations.
 */
#include "guidecheck.h"

#include <QTest>

namespace {

// A fixed offset of three hours behind UTC, with no clock changes, so local times and elapsed
// times agree in the tests that use it.
const QTimeZone kBrasilia(-3 * 3600);
// Two guide ids lead to the one channel Globo. The background programme can therefore sit on
// globo.hd and still extend what is covered for airings on globo.sd.
const QHash<QString, QString> kMapping = {
    {u"globo.sd"_qs, u"Globo"_qs}, {u"globo.hd"_qs, u"Globo"_qs}, {u"nada.br"_qs, QString()}};

// The clock must be written HH:mm with both digits, as in 06:00; text in another form gives an
// invalid time.
QDateTime At(int day, const QString& clock)
{
    return QDateTime(QDate(2026, 12, day), QTime::fromString(clock, u"HH:mm"_qs), kBrasilia);
}

// Programmes written "title|day of December 2026|HH:mm|minutes" on globo.sd, over a background programme
// that makes the guide cover [from, until) (day and clock of each end).
XmltvGuide Guide(const QStringList& programmes, int fromDay = 13, const QString& fromClock = u"00:00"_qs,
                 int untilDay = 20, const QString& untilClock = u"00:00"_qs)
{
    XmltvGuide guide;
    // No schedule here has a program called Sinal, so this programme adds coverage without adding
    // a row. The default span, the 13th to the 20th at midnight, is one whole week from Sunday to
    // Sunday.
    guide.programmes.append({u"globo.hd"_qs, u"Sinal"_qs, At(fromDay, fromClock), At(untilDay, untilClock)});
    for (const QString& text : programmes) {
        // All four fields must be present, since they are indexed without a check, and a title
        // cannot contain a bar.
        const QStringList f = text.split(u'|');
        const QDateTime start = At(f[1].toInt(), f[2]);
        // The length is given in minutes: 90 becomes 5400 seconds. A length of 0 makes the stop
        // equal to the start, which the rows about programmes of no length depend on.
        guide.programmes.append({u"globo.sd"_qs, f[0], start, start.addSecs(f[3].toInt() * 60)});
    }
    return guide;
}

// Events written "programa|canal|weekday|HH:MM:SS|HH:MM:SS".
QList<ScheduledSlot> Schedule(const QStringList& texts)
{
    QList<ScheduledSlot> events;
    for (const QString& text : texts) {
        const QStringList f = text.split(u'|');
        // The second member gets the name in lower case, so "Novela" is followed by "novela".
        // Weekdays count from Sunday as 1, and the last field is a duration, not an end time.
        events.append({f[0], f[0].toLower(), f[1], f[2].toInt(), f[3], f[4]});
    }
    return events;
}

// Joins each difference as program, weekday, scheduled time, guide time, guide duration and
// description. A missing airing leaves both guide fields empty, hence three bars in a row; a new
// airing leaves the scheduled time empty. The order of the result is kept, so the comparisons
// check it too.
QStringList Rows(const GuideCheckResult& result)
{
    QStringList rows;
    for (const GuideDifference& row : result.rows)
        rows << QStringList{row.programa,     QString::number(row.diasemana),
                            row.hora,         row.guideHora,
                            row.guideDuracao, row.description()}
                    .join(u'|');
    return rows;
}

} // namespace

// Qt Test runs the private slots. One with a partner ending in _data runs once for each row that
// partner adds, and fetches its columns by name.
class TestGuideCheck : public QObject
{
    Q_OBJECT

private slots:
    void differences_data()
    {
        // The names and types of these columns must match the QFETCH lines in differences(), and
        // each row must stream its values in this order.
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("programmes"); // 15 December 2026 is a Tuesday (weekday 3)
        QTest::addColumn<bool>("withConfirmed");
        QTest::addColumn<QStringList>("rows");
        const QStringList novelaTuesday = {u"Novela|Globo|3|21:00:00|01:00:00"_qs};

        QTest::newRow("moved") << novelaTuesday << QStringList{u"Novela|15|21:15|60"_qs} << false
                               << QStringList{u"Novela|3|21:00:00|21:15:00|01:00:00|"
                                              "Horário mudou (de 21:00 para 21:15)"_qs};
        // Both changes share one row: the start moves by 15 minutes and the length grows from 60
        // to 90. The second part then begins in lower case.
        QTest::newRow("moved, longer")
            << novelaTuesday << QStringList{u"Novela|15|21:15|90"_qs} << false
            << QStringList{u"Novela|3|21:00:00|21:15:00|01:30:00|Horário mudou (de 21:00 para 21:15); "
                           "duração mudou (de 01:00 para 01:30)"_qs};
        // The 16th is a Wednesday, weekday 4, so that event is confirmed and left out. Its airing
        // is not taken as a move of Tuesday's event, because pairing stays within one weekday.
        QTest::newRow("not airing, the other day confirmed")
            << QStringList{u"Novela|Globo|3|21:00:00|01:00:00"_qs, u"Novela|Globo|4|21:00:00|01:00:00"_qs}
            << QStringList{u"Novela|16|21:00|60"_qs} << false
            << QStringList{u"Novela|3|21:00:00|||Não passa nesta semana"_qs};
        // The airing on the 15th confirms the Tuesday event, which leaves the one on the 17th, a
        // Thursday (weekday 5), with no event to pair with.
        QTest::newRow("new airing") << novelaTuesday
                                    << QStringList{u"Novela|15|21:00|60"_qs, u"Novela|17|21:00|60"_qs}
                                    << false
                                    << QStringList{u"Novela|5||21:00:00|01:00:00|Novo horário no guia"_qs};
        QTest::newRow("duration changed")
            << novelaTuesday << QStringList{u"Novela|15|21:00|90"_qs} << false
            << QStringList{u"Novela|3|21:00:00|21:00:00|01:30:00|Duração mudou (de 01:00 para 01:30)"_qs};
        // The guide's capitals still match, and the row shows the name as the schedule spells it.
        QTest::newRow("confirmed on request")
            << novelaTuesday << QStringList{u"NOVELA|15|21:00|60"_qs} << true
            << QStringList{u"Novela|3|21:00:00|21:00:00|01:00:00|Confirmado"_qs};
        QTest::newRow("confirmed left out")
            << novelaTuesday << QStringList{u"Novela|15|21:00|60"_qs} << false << QStringList{};
        // Same start pairs first; the other event and airing of the day pair as a move.
        QTest::newRow("two a day")
            << QStringList{u"Novela|Globo|3|14:00:00|01:00:00"_qs, u"Novela|Globo|3|21:00:00|01:00:00"_qs}
            << QStringList{u"Novela|15|14:00|60"_qs, u"Novela|15|22:00|60"_qs} << false
            << QStringList{u"Novela|3|21:00:00|22:00:00|01:00:00|Horário mudou (de 21:00 para 22:00)"_qs};
        // The rest pair by least total shift, as many as both have.
        const QStringList twiceTuesday = {u"Novela|Globo|3|14:30:00|01:00:00"_qs,
                                          u"Novela|Globo|3|21:00:00|01:00:00"_qs};
        // 21:15 is 405 minutes from the 14:30 slot but 15 from the 21:00 one, so the evening slot
        // takes it. Pairing in order of time would report the wrong slot as cancelled.
        QTest::newRow("the repeat cancelled, the evening airing later")
            << twiceTuesday << QStringList{u"Novela|15|21:15|60"_qs} << false
            << QStringList{u"Novela|3|14:30:00|||Não passa nesta semana"_qs,
                           u"Novela|3|21:00:00|21:15:00|01:00:00|Horário mudou (de 21:00 para 21:15)"_qs};
        // The opposite case: 15:00 is 30 minutes from 14:30 and 360 from 21:00, so the earlier
        // slot takes it.
        QTest::newRow("the evening airing cancelled, the repeat later")
            << twiceTuesday << QStringList{u"Novela|15|15:00|60"_qs} << false
            << QStringList{u"Novela|3|14:30:00|15:00:00|01:00:00|Horário mudou (de 14:30 para 15:00)"_qs,
                           u"Novela|3|21:00:00|||Não passa nesta semana"_qs};
        // 14:30 is paired first as an equal start. The 21:00 slot then chooses between 18:00, 180
        // minutes away, and 21:15, 15 away; the airing left over becomes a new one, listed by its
        // guide time ahead of the 21:00 row.
        QTest::newRow("one confirmed, an airing added before the one that moved")
            << twiceTuesday
            << QStringList{u"Novela|15|14:30|60"_qs, u"Novela|15|18:00|60"_qs, u"Novela|15|21:15|60"_qs}
            << false
            << QStringList{u"Novela|3||18:00:00|01:00:00|Novo horário no guia"_qs,
                           u"Novela|3|21:00:00|21:15:00|01:00:00|Horário mudou (de 21:00 para 21:15)"_qs};
        // Pairing 08:00 with 08:10 and 21:00 with 21:10 shifts 20 minutes in total. Giving 21:10
        // to the 14:30 slot instead would make it 410.
        QTest::newRow("three a day, the middle one gone, the others shifted")
            << QStringList{u"Novela|Globo|3|08:00:00|01:00:00"_qs, u"Novela|Globo|3|14:30:00|01:00:00"_qs,
                           u"Novela|Globo|3|21:00:00|01:00:00"_qs}
            << QStringList{u"Novela|15|08:10|60"_qs, u"Novela|15|21:10|60"_qs} << false
            << QStringList{u"Novela|3|08:00:00|08:10:00|01:00:00|Horário mudou (de 08:00 para 08:10)"_qs,
                           u"Novela|3|14:30:00|||Não passa nesta semana"_qs,
                           u"Novela|3|21:00:00|21:10:00|01:00:00|Horário mudou (de 21:00 para 21:10)"_qs};
        // 21:00 is 60 minutes from both slots, so least shift alone does not decide and the tie
        // needs a fixed rule.
        QTest::newRow("equal shifts: the earlier slot moves")
            << QStringList{u"Novela|Globo|3|20:00:00|01:00:00"_qs, u"Novela|Globo|3|22:00:00|01:00:00"_qs}
            << QStringList{u"Novela|15|21:00|60"_qs} << false
            << QStringList{u"Novela|3|20:00:00|21:00:00|01:00:00|Horário mudou (de 20:00 para 21:00)"_qs,
                           u"Novela|3|22:00:00|||Não passa nesta semana"_qs};
        // A programme of no length airs only when a later programme of its channel ends it.
        QTest::newRow("of no length, the last of its channel")
            << novelaTuesday << QStringList{u"Novela|15|21:00|0"_qs} << false
            << QStringList{u"Novela|3|21:00:00|||Não passa nesta semana"_qs};
        // Outro starts at 22:00, which gives Novela the length 21:00 to 22:00, the hour the
        // schedule has. Outro itself is in no schedule, so it adds no row.
        QTest::newRow("of no length, ended by the next programme")
            << novelaTuesday << QStringList{u"Novela|15|21:00|0"_qs, u"Outro|15|22:00|30"_qs} << true
            << QStringList{u"Novela|3|21:00:00|21:00:00|01:00:00|Confirmado"_qs};
        // The longer title starts exactly at the slot's time and still does not match. The other
        // differs only in capitals and a doubled space, so it does, and the row is a move to
        // 23:00.
        QTest::newRow("the whole title, whatever its spelling")
            << QStringList{u"Cinema em casa|Globo|3|21:00:00|02:00:00"_qs}
            << QStringList{u"Cinema em Casa Especial|15|21:00|120"_qs, u"CINEMA  EM CASA|15|23:00|120"_qs}
            << false
            << QStringList{u"Cinema em casa|3|21:00:00|23:00:00|02:00:00|"
                           "Horário mudou (de 21:00 para 23:00)"_qs};
        // With no recorded title, a name absent from the whole guide gives no row at all, rather
        // than a missing one. followsTheRecordedTitle covers the opposite case.
        QTest::newRow("a name the guide never shows follows nothing")
            << QStringList{u"Futebol|Globo|3|21:00:00|02:00:00"_qs} << QStringList{u"Novela|15|21:00|60"_qs}
            << false << QStringList{};
        // No guide id leads to either channel, so the Novela airing on Globo must not be held
        // against their events.
        QTest::newRow("channel not mapped")
            << QStringList{u"Novela|SBT|3|21:00:00|01:00:00"_qs, u"Novela|Nada|3|21:00:00|01:00:00"_qs}
            << QStringList{u"Novela|15|21:15|60"_qs} << false << QStringList{};
    }
    void differences()
    {
        QFETCH(QStringList, events);
        QFETCH(QStringList, programmes);
        QFETCH(bool, withConfirmed);
        QFETCH(QStringList, rows);
        // The empty hash means no title is recorded, so the programs are followed by their own
        // names.
        const GuideCheckResult result = CheckScheduleAgainstGuide(
            Guide(programmes), kMapping, Schedule(events), {}, kBrasilia, withConfirmed);
        QCOMPARE(Rows(result), rows);
        // The background programme covers the whole week, so any weekday named here would be an
        // error in how coverage is worked out.
        QVERIFY(result.uncheckedWeekdays.isEmpty());
    }

    // The title chosen at an import is followed, not the program's name; one the guide lacks is missing.
    void followsTheRecordedTitle()
    {
        // Telejornal is listed first but expected second, so the rows do not simply follow the
        // order of the schedule.
        const QList<ScheduledSlot> schedule =
            Schedule({u"Telejornal|Globo|3|20:30:00|00:45:00"_qs, u"Desenho|Globo|3|08:00:00|00:30:00"_qs});
        // The key is program and channel together. Desenho's recorded title comes from another
        // kind of origin and is not in this guide, yet its event is expected as missing instead of
        // being ignored.
        const QHash<ProgramKey, FollowedTitle> followed = {
            {{u"Telejornal"_qs, u"Globo"_qs}, {u"Jornal Nacional"_qs, GuideOrigin::Xmltv, u"/g.xml"_qs}},
            {{u"Desenho"_qs, u"Globo"_qs}, {u"TV Colosso"_qs, GuideOrigin::OperatorSite, u"http://s"_qs}}};
        // The Telejornal airing at 20:30 would confirm the slot if the program's own name were
        // used. The expected move to 20:45 can come only from Jornal Nacional.
        const XmltvGuide guide = Guide({u"Jornal Nacional|15|20:45|45"_qs, u"Telejornal|15|20:30|45"_qs});
        QCOMPARE(
            Rows(CheckScheduleAgainstGuide(guide, kMapping, schedule, followed, kBrasilia)),
            (QStringList{u"Desenho|3|08:00:00|||Não passa nesta semana"_qs,
                         u"Telejornal|3|20:30:00|20:45:00|00:45:00|Horário mudou (de 20:30 para 20:45)"_qs}));
    }

    // A guide from Tuesday 06:00 to Friday 00:00: Sunday, Monday, Friday and Saturday are not checked, nor
    // is Tuesday before 06:00; within what it covers, what it lacks is missing.
    void shortGuideChecksOnlyWhatItCovers()
    {
        // One slot for each outcome: Sunday and Saturday fall outside the guide, Tuesday 05:00
        // comes before it starts, Tuesday 21:00 is covered but absent, and Wednesday is confirmed.
        const QList<ScheduledSlot> schedule =
            Schedule({u"Novela|Globo|1|21:00:00|01:00:00"_qs, u"Novela|Globo|3|05:00:00|01:00:00"_qs,
                      u"Novela|Globo|3|21:00:00|01:00:00"_qs, u"Novela|Globo|4|21:00:00|01:00:00"_qs,
                      u"Novela|Globo|7|21:00:00|01:00:00"_qs});
        const XmltvGuide guide = Guide({u"Novela|16|21:00|60"_qs}, 15, u"06:00"_qs, 18, u"00:00"_qs);
        const GuideCheckResult result = CheckScheduleAgainstGuide(guide, kMapping, schedule, {}, kBrasilia);
        QCOMPARE(Rows(result), QStringList{u"Novela|3|21:00:00|||Não passa nesta semana"_qs});
        // Tuesday is not named although its first six hours are not covered. Monday and Friday are
        // named although no event falls on them.
        QCOMPARE(result.uncheckedWeekdays, (QList<int>{1, 2, 6, 7}));
    }

    // Each channel is judged by its own data: past its last programme (or before its first), its events are
    // named as not checked instead of missing, while the other channels' data still reach that time.
    void eachChannelCoversItsOwnTime_data()
    {
        // An empty list stands for a channel that is mapped but has no programmes.
        QTest::addColumn<QStringList>("sbtSpan"); // "day|HH:mm" of its first start and its last end
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("programmes"); // on sbt.br; 13 December 2026 is a Sunday
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("sbtUnchecked");
        const QStringList twoDays = {u"Novela|SBT|6|21:00:00|01:00:00"_qs,
                                     u"Novela|SBT|7|21:00:00|01:00:00"_qs};

        // The data end as Saturday the 19th begins. Friday's airing confirms its event, while
        // Saturday's 21:00 slot lies past the end and is named as weekday 7.
        QTest::newRow("ends a day early")
            << QStringList{u"13|00:00"_qs, u"19|00:00"_qs} << twoDays << QStringList{u"Novela|18|21:00|60"_qs}
            << QStringList{} << QList<int>{7};
        // Saturday is named even though its 21:00 slot was checked and confirmed, because the
        // 23:00 slot comes after the data end at 22:00.
        QTest::newRow("ends two hours early")
            << QStringList{u"13|00:00"_qs, u"19|22:00"_qs}
            << QStringList{u"Novela|SBT|7|21:00:00|01:00:00"_qs, u"Novela|SBT|7|23:00:00|01:00:00"_qs}
            << QStringList{u"Novela|19|21:00|60"_qs} << QStringList{} << QList<int>{7};
        // The Sunday slot comes before the channel's first start on Monday the 14th, so it is not
        // checked; Monday's is confirmed.
        QTest::newRow("starts a day late")
            << QStringList{u"14|00:00"_qs, u"20|00:00"_qs}
            << QStringList{u"Novela|SBT|1|21:00:00|01:00:00"_qs, u"Novela|SBT|2|21:00:00|01:00:00"_qs}
            << QStringList{u"Novela|14|21:00|60"_qs} << QStringList{} << QList<int>{1};
        // The 17th is a Thursday, so its airing is new. Friday is covered and has none, so it is
        // missing, while Saturday remains unchecked.
        QTest::newRow("within its data, what it lacks is missing")
            << QStringList{u"13|00:00"_qs, u"19|00:00"_qs} << twoDays << QStringList{u"Novela|17|21:00|60"_qs}
            << QStringList{u"Novela|5||21:00:00|01:00:00|Novo horário no guia"_qs,
                           u"Novela|6|21:00:00|||Não passa nesta semana"_qs}
            << QList<int>{7};
        // Only weekday 3 is expected, because that is the one weekday on which this channel has an
        // event.
        QTest::newRow("no data at all") << QStringList{} << QStringList{u"Novela|SBT|3|21:00:00|01:00:00"_qs}
                                        << QStringList{} << QStringList{} << QList<int>{3};
    }
    void eachChannelCoversItsOwnTime()
    {
        QFETCH(QStringList, sbtSpan);
        QFETCH(QStringList, events);
        QFETCH(QStringList, programmes);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, sbtUnchecked);
        // A copy, because the shared mapping is constant and differences() needs SBT to stay
        // unmapped.
        QHash<QString, QString> mapping = kMapping;
        mapping.insert(u"sbt.br"_qs, u"SBT"_qs);
        // Globo's programmes reach the whole week, and a followed Globo program is checked all through it.
        XmltvGuide guide = Guide({u"Jornal|18|20:00|60"_qs, u"Jornal|19|20:00|60"_qs});
        auto at = [](const QString& text) {
            const QStringList f = text.split(u'|');
            return At(f[0].toInt(), f[1]);
        };
        // This background programme sets SBT's own span, just as the one from Guide() sets
        // Globo's.
        if (!sbtSpan.isEmpty())
            guide.programmes.append({u"sbt.br"_qs, u"Sinal"_qs, at(sbtSpan[0]), at(sbtSpan[1])});
        for (const QString& text : programmes) {
            const QStringList f = text.split(u'|');
            const QDateTime start = At(f[1].toInt(), f[2]);
            guide.programmes.append({u"sbt.br"_qs, f[0], start, start.addSecs(f[3].toInt() * 60)});
        }
        // The two Jornal events match the airings on the 18th and 19th exactly, so they add no
        // rows. They show that a gap in SBT's data does not stop Globo's check.
        const QList<ScheduledSlot> schedule =
            Schedule(events + QStringList{u"Jornal|Globo|6|20:00:00|01:00:00"_qs,
                                          u"Jornal|Globo|7|20:00:00|01:00:00"_qs});
        // The recorded title keeps Novela followed even in the row where SBT has no data. A plain
        // name the guide never shows would follow nothing.
        const QHash<ProgramKey, FollowedTitle> followed = {
            {{u"Novela"_qs, u"SBT"_qs}, {u"Novela"_qs, GuideOrigin::Xmltv, u"/g.xml"_qs}}};
        const GuideCheckResult result =
            CheckScheduleAgainstGuide(guide, mapping, schedule, followed, kBrasilia);
        QCOMPARE(Rows(result), rows);
        // Globo's data reach every day, so the gap belongs in the list by channel and not in the
        // one for the whole guide.
        QVERIFY(result.uncheckedWeekdays.isEmpty());
        QCOMPARE(result.uncheckedChannels, (QList<UncheckedChannel>{{u"SBT"_qs, sbtUnchecked}}));
    }

    void uncheckedChannelsAreNamed()
    {
        QCOMPARE(UncheckedChannelsText({}), QString());
        // One weekday takes the singular ending and several take the plural. Weekday 1 reads
        // domingo and 7 sábado, channels keep the order given, and no line break follows the last
        // sentence.
        QCOMPARE(
            UncheckedChannelsText({{u"SBT"_qs, {7}}, {u"Cultura"_qs, {1, 6, 7}}}),
            u"No canal SBT, o guia não cobre sábado: esse dia não foi conferido.\n"
            "No canal Cultura, o guia não cobre domingo, sexta, sábado: esses dias não foram conferidos."_qs);
    }

    // The weeks the clocks change in London (Sunday 29 March and Sunday 25 October 2026): durations are
    // wall-clock ones, so an unchanged line-up is confirmed; a slot in the hour skipped in March is the
    // time the clocks show for it that night; a start in the hour repeated in October is one clock time.
    void clocksChange_data()
    {
        QTest::addColumn<QString>("event");      // a Sunday event "HH:MM:SS|HH:MM:SS"
        QTest::addColumn<QStringList>("airing"); // start and stop, "yyyy-MM-dd HH:mm +HHMM"
        QTest::addColumn<QString>("row");
        // In UTC this runs from 23:30 to 01:30, two hours, while the clock goes from 00:30 to
        // 01:30.
        QTest::newRow("October: an hour on the clock, two passing")
            << u"00:30:00|01:00:00"_qs
            << QStringList{u"2026-10-25 00:30 +0100"_qs, u"2026-10-25 01:30 +0000"_qs}
            << u"Novela|1|00:30:00|00:30:00|01:00:00|Confirmado"_qs;
        // In UTC this runs from 00:00 to 01:15; the clock jumps from 01:00 to 02:00 on the way and
        // shows 02:15 at the end.
        QTest::newRow("March: 2:15 on the clock, 1:15 passing")
            << u"00:00:00|02:15:00"_qs
            << QStringList{u"2026-03-29 00:00 +0000"_qs, u"2026-03-29 02:15 +0100"_qs}
            << u"Novela|1|00:00:00|00:00:00|02:15:00|Confirmado"_qs;
        // The clock goes from 00:30 to 02:00, so the new length is 01:30, although two and a half
        // hours pass.
        QTest::newRow("October: a real change is still told")
            << u"00:30:00|01:00:00"_qs
            << QStringList{u"2026-10-25 00:30 +0100"_qs, u"2026-10-25 02:00 +0000"_qs}
            << u"Novela|1|00:30:00|00:30:00|01:30:00|Duração mudou (de 01:00 para 01:30)"_qs;
        // In UTC this runs from 00:30 to 01:15, which is 45 minutes. Subtracting the clock times,
        // 01:15 less 01:30, would give a negative length.
        QTest::newRow("October: ends at an earlier clock than it starts")
            << u"01:30:00|00:45:00"_qs
            << QStringList{u"2026-10-25 01:30 +0100"_qs, u"2026-10-25 01:15 +0000"_qs}
            << u"Novela|1|01:30:00|01:30:00|00:45:00|Confirmado"_qs;
        QTest::newRow("October: the repeated hour's second pass")
            << u"01:30:00|00:30:00"_qs
            << QStringList{u"2026-10-25 01:30 +0000"_qs, u"2026-10-25 02:00 +0000"_qs}
            << u"Novela|1|01:30:00|01:30:00|00:30:00|Confirmado"_qs;
        // 01:30 does not exist that night; moved on by the skipped hour it is 02:30. The row keeps
        // both times and still says confirmed.
        QTest::newRow("March: a slot in the skipped hour, at the time it becomes")
            << u"01:30:00|01:00:00"_qs
            << QStringList{u"2026-03-29 02:30 +0100"_qs, u"2026-03-29 03:30 +0100"_qs}
            << u"Novela|1|01:30:00|02:30:00|01:00:00|Confirmado"_qs;
        // The slot stands for 02:30 that night, so 03:00 is a real move, yet the text names the
        // time the schedule holds, 01:30.
        QTest::newRow("March: a slot in the skipped hour, moved")
            << u"01:30:00|01:00:00"_qs
            << QStringList{u"2026-03-29 03:00 +0100"_qs, u"2026-03-29 04:00 +0100"_qs}
            << u"Novela|1|01:30:00|03:00:00|01:00:00|Horário mudou (de 01:30 para 03:00)"_qs;
        // On 5 April 01:30 exists again, so the same 02:30 airing that was confirmed a week
        // earlier is now a move.
        QTest::newRow("a week later the clocks skip nothing")
            << u"01:30:00|01:00:00"_qs
            << QStringList{u"2026-04-05 02:30 +0100"_qs, u"2026-04-05 03:30 +0100"_qs}
            << u"Novela|1|01:30:00|02:30:00|01:00:00|Horário mudou (de 01:30 para 02:30)"_qs;
    }
    void clocksChange()
    {
        QFETCH(QString, event);
        QFETCH(QStringList, airing);
        QFETCH(QString, row);
        const QTimeZone london("Europe/London");
        // The zone comes from the system's time zone data; without it, stop here rather than fail
        // each row with misleading times.
        QVERIFY(london.isValid());
        // The offset in the text fixes the instant, which tells the two passes of October's
        // repeated hour apart. Converting to UTC then leaves the check to find London's clock time
        // itself.
        auto at = [](const QString& text) {
            return QDateTime::fromString(text, u"yyyy-MM-dd HH:mm t"_qs).toUTC();
        };
        const QDateTime start = at(airing[0]);
        XmltvGuide guide;
        // Seven days around the airing, so the Sunday slot is always within what Globo's data
        // cover.
        guide.programmes.append({u"globo.hd"_qs, u"Sinal"_qs, start.addDays(-3), start.addDays(4)});
        guide.programmes.append({u"globo.sd"_qs, u"Novela"_qs, start, at(airing[1])});
        // Confirmed rows are asked for so that every case yields exactly one row, whether or not
        // anything changed.
        const GuideCheckResult result = CheckScheduleAgainstGuide(
            guide, kMapping, Schedule({u"Novela|Globo|1|"_qs + event}), {}, london, true);
        QCOMPARE(Rows(result), QStringList{row});
    }

    // Times are read in the zone given: the airing at 00:30 UTC on Wednesday is Tuesday 21:30 in Brasília.
    void airingsAreTakenInLocalTime()
    {
        XmltvGuide guide = Guide({});
        // Read without conversion, this would be weekday 4 at 00:30, and the Tuesday event would
        // not be confirmed.
        const QDateTime utc(QDate(2026, 12, 16), QTime(0, 30), QTimeZone::utc());
        guide.programmes.append({u"globo.sd"_qs, u"Novela"_qs, utc, utc.addSecs(3600)});
        const GuideCheckResult result = CheckScheduleAgainstGuide(
            guide, kMapping, Schedule({u"Novela|Globo|3|21:30:00|01:00:00"_qs}), {}, kBrasilia, true);
        QCOMPARE(Rows(result), QStringList{u"Novela|3|21:30:00|21:30:00|01:00:00|Confirmado"_qs});
    }
};

// The tests need no window, so this main creates only a core application. The moc include after it
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestGuideCheck)
#include "test_guidecheck.moc"
