/*
 * Turns rows of the schedule query into dated airings, finds which of them start within a lead
 * time, and words the warning for the balloon and the voice. ScheduleAirings feeds WarningsDue,
 * which keeps no memory: an airing stays due minute after minute until it starts. A caller
 * therefore asks AnnouncedAirings::contains before warning and calls remember afterwards; that
 * memory lives in the settings. ParseLeadTimes is the one reader of lead times, both for the
 * stored setting and for what the user types.
 */
#include "advancewarning.h"

#include "dialogs.h"
#include "jet/datetime.h"
#include "query.h"
#include "regional.h"
#include "settingskeys.h"
#include "settingsrecords.h"

#include <QSettings>

#include <algorithm>
#include <functional>

namespace {

// "1 minuto", "5 minutos".
QString MinutesLeftText(int minutes)
{
    return QString::number(minutes) + (minutes == 1 ? QStringLiteral(" minuto") : QStringLiteral(" minutos"));
}

// Both kinds of key begin with the ISO date, so the first field is enough. Text that does not
// start with a date gives an invalid QDate, which rememberKey takes as a reason to drop the entry.
QDate KeyDate(const QString& key)
{
    return QDate::fromString(key.section(kRecordFieldSeparator, 0, 0), Qt::ISODate);
}

} // namespace

QString ScheduledAiring::key() const
{
    return JoinFields(
        {date.toString(Qt::ISODate), QString::number(weekday), ClockText(start), program, channel});
}

// The lead goes last, so the date stays the first field for KeyDate. With leads 30 and 5 one
// airing has two keys, and remembering the first leaves the second still to be warned.
QString DueWarning::key() const
{
    return airing.key() + kRecordFieldSeparator + QString::number(lead);
}

// Reads "5, 30, 5" as {30, 5} and "0" as an empty list. One bad part refuses the whole text; so
// does empty text, which splits into a single empty part that is no number.
std::optional<QVector<int>> ParseLeadTimes(const QString& text)
{
    QVector<int> leads;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& part : parts) {
        bool ok = false;
        const int minutes = part.trimmed().toInt(&ok);
        if (!ok || minutes < 0 || minutes > 1440)
            return std::nullopt;
        if (minutes == 0) {
            if (parts.size() > 1)
                return std::nullopt; // 0 turns the warning off; it is no lead among others
            continue;
        }
        if (!leads.contains(minutes))
            leads.append(minutes);
    }
    std::sort(leads.begin(), leads.end(), std::greater<int>());
    return leads;
}

// A stored value that cannot be read counts as off, the same as "0".
QVector<int> AdvanceWarningLeads(const QSettings& settings)
{
    return ParseLeadTimes(SettingKeys::advanceWarningMinutes.value(settings).toString())
        .value_or(QVector<int>());
}

void SetAdvanceWarningLeads(QSettings& settings, const QVector<int>& leads)
{
    // One lead is stored as a number, several as text such as "30, 5"; AdvanceWarningLeads reads
    // either form through toString.
    if (leads.size() == 1) {
        SettingKeys::advanceWarningMinutes.setValue(settings, leads.first());
        return;
    }
    QStringList texts;
    for (int lead : leads)
        texts.append(QString::number(lead));
    SettingKeys::advanceWarningMinutes.setValue(settings, leads.isEmpty() ? QStringLiteral("0")
                                                                          : texts.join(QStringLiteral(", ")));
}

int AdvanceWarningMinutes(const QSettings& settings)
{
    // The leads come sorted from largest to smallest, so the first is the largest.
    const QVector<int> leads = AdvanceWarningLeads(settings);
    return leads.isEmpty() ? 0 : leads.first();
}

QVector<ScheduledAiring> ScheduleAirings(const Query& schedule, const QDate& today)
{
    const int start = schedule.FieldIndex(QStringLiteral("horaini"));
    const int program = schedule.FieldIndex(QStringLiteral("programa"));
    const int channel = schedule.FieldIndex(QStringLiteral("tv.canal"));
    const int speech = schedule.FieldIndex(QStringLiteral("modofalar"));
    const int weekday = schedule.FieldIndex(QStringLiteral("diasemana"));
    const int todayNumber = WeekdayNumber(today);

    QVector<ScheduledAiring> airings;
    for (int row = 0; row < schedule.RecordCount(); ++row) {
        // A start time must lie within one day, below 86400 seconds, since it becomes a QTime
        // counted from midnight.
        const std::optional<qint64> seconds = ParseJetDateTime(schedule.CellText(row, start));
        if (!seconds || *seconds >= 86400)
            continue; // not a clock time: nothing to count down to
        ScheduledAiring airing;
        airing.start = QTime(0, 0).addSecs(int(*seconds));
        airing.program = schedule.CellText(row, program);
        airing.channel = schedule.CellText(row, channel);
        airing.speech = schedule.CellText(row, speech);
        airing.weekday = schedule.CellText(row, weekday).toInt();
        // The row holds only a weekday number, so the date is worked out from today: the same
        // number is today, the following one tomorrow. Rows of other days are dropped, as is a
        // weekday cell that is no number, which reads as 0.
        if (airing.weekday == todayNumber)
            airing.date = today;
        else if (airing.weekday == NextWeekday(todayNumber))
            airing.date = today.addDays(1);
        else
            continue;
        airings.append(airing);
    }
    return airings;
}

QVector<DueWarning> WarningsDue(const QVector<ScheduledAiring>& airings, int leadMinutes,
                                const QDateTime& now)
{
    // A lead of zero or less means no warnings at all.
    return leadMinutes > 0 ? WarningsDue(airings, QVector<int>{leadMinutes}, now) : QVector<DueWarning>();
}

QVector<DueWarning> WarningsDue(const QVector<ScheduledAiring>& airings, const QVector<int>& leads,
                                const QDateTime& now)
{
    // Leads usually arrive largest first; the copy is sorted the other way so that the first match
    // below is the nearest lead.
    QVector<int> nearestFirst = leads;
    std::sort(nearestFirst.begin(), nearestFirst.end());
    QVector<DueWarning> due;
    const QDateTime minuteNow = StartOfMinute(now);
    for (const ScheduledAiring& airing : airings) {
        // Both times are cut to the minute before subtracting, so seconds never matter: at
        // 19:56:40 an airing at 20:00 has 4 minutes left. Zero or less means it has started.
        const qint64 left = minuteNow.secsTo(StartOfMinute(airing.startsAt())) / 60;
        if (left < 1)
            continue;
        for (int lead : nearestFirst) {
            // With leads 5 and 30, 4 minutes left matches 5 and 20 minutes left matches 30. The
            // break keeps it to one warning per airing; without it, 4 minutes left would give
            // both.
            if (lead > 0 && left <= lead) {
                due.append(DueWarning{airing, int(left), lead});
                break;
            }
        }
    }
    return due;
}

// Only a reference is kept, so the settings must outlive this object.
AnnouncedAirings::AnnouncedAirings(QSettings& settings) : m_settings(settings) {}

bool AnnouncedAirings::contains(const ScheduledAiring& airing) const
{
    return containsKey(airing.key());
}

void AnnouncedAirings::remember(const ScheduledAiring& airing, const QDateTime& now)
{
    rememberKey(airing.key(), now);
}

bool AnnouncedAirings::contains(const DueWarning& warning) const
{
    // The bare airing key silences all leads of the airing. A warning's own key covers just its
    // lead, so after the user changes the lead from 30 to 20 the same airing can be warned about
    // again.
    return containsKey(warning.key()) || containsKey(warning.airing.key());
}

void AnnouncedAirings::remember(const DueWarning& warning, const QDateTime& now)
{
    rememberKey(warning.key(), now);
}

bool AnnouncedAirings::containsKey(const QString& key) const
{
    // Read from the settings on each call, with no copy held here.
    return SettingKeys::warningsGiven.value(m_settings).toStringList().contains(key);
}

void AnnouncedAirings::rememberKey(const QString& key, const QDateTime& now)
{
    // Keys dated yesterday stay: an airing just after midnight was warned about the evening before.
    const QDate oldestKept = now.date().addDays(-1);
    // The list is rebuilt on each call, which keeps it from growing without end: entries with no
    // valid date or dated before yesterday are left out, and the new key is added only if it is
    // not there yet.
    QStringList kept;
    for (const QString& stored : SettingKeys::warningsGiven.value(m_settings).toStringList()) {
        const QDate date = KeyDate(stored);
        if (date.isValid() && date >= oldestKept)
            kept.append(stored);
    }
    if (!kept.contains(key))
        kept.append(key);
    SettingKeys::warningsGiven.setValue(m_settings, kept);
    // Written out at once, so that a program ending soon afterwards does not repeat the warning on
    // its next start.
    m_settings.sync();
}

QString WarningBalloonText(const DueWarning& warning)
{
    return QStringLiteral("Em ") + MinutesLeftText(warning.minutesLeft) + QStringLiteral(": ") +
           warning.airing.program + QStringLiteral(" no canal: ") + warning.airing.channel;
}

QString WarningSpeechText(const DueWarning& warning)
{
    // Uses the pronounced form of the program where the balloon shows its title.
    return QStringLiteral("Em ") + MinutesLeftText(warning.minutesLeft) + QStringLiteral(", ") +
           warning.airing.speech + QStringLiteral(" . ") + warning.airing.channel;
}

void AskAdvanceWarningMinutes(Dialogs& dialogs, QSettings& settings)
{
    // An invalid value is explained and asked for again, with what was typed still in the field to mend.
    QStringList current;
    // The field starts with the leads in force, or "0" when the warning is off.
    for (int lead : AdvanceWarningLeads(settings))
        current.append(QString::number(lead));
    AskUntilAccepted(
        dialogs, QStringLiteral("Avisar antes do início"),
        QStringLiteral("Minutos de antecedência do aviso, um ou vários separados por vírgula "
                       "(por exemplo 30, 5; 0 desliga):"),
        current.isEmpty() ? QStringLiteral("0") : current.join(QStringLiteral(", ")),
        [&settings](const QString& typed) {
            // The setting is written only when the text parses, so a refused entry or a cancel
            // leaves the old leads in place.
            const std::optional<QVector<int>> leads = ParseLeadTimes(typed);
            if (leads)
                SetAdvanceWarningLeads(settings, *leads);
            // Tests whether there is a list, not whether it has entries: "0" gives an empty list
            // and must be accepted.
            return leads.has_value();
        },
        [](const QString& typed) {
            return QStringLiteral(
                       "Valor inválido: \"%1\". Informe minutos inteiros de 0 a 1440, separados por vírgula.")
                .arg(typed);
        });
}
