/*
 * Turns schedule rows into dated airings, picks those whose start is near enough, and words each
 * result for the balloon or the voice. The list of announced airings stands apart from that path:
 * the filter does not consult it, so a caller has to ask contains() and then call remember() for
 * an airing to be warned about once. The lead and that list are both kept in the settings, under
 * separate keys.
 */
#include "advancewarning.h"

#include "dialogs.h"
#include "jet/datetime.h"
#include "query.h"
#include "regional.h"

#include <QSettings>

namespace {

const QString kMinutesKey = QStringLiteral("aviso/minutos");
const QString kAnnouncedKey = QStringLiteral("aviso/anunciados");
const QChar kKeySeparator = u'\x1f'; // a character no program or channel name holds

// Drops seconds and milliseconds, so that two results can be compared in clock minutes.
QDateTime StartOfMinute(const QDateTime& moment)
{
    const QTime t = moment.time();
    return QDateTime(moment.date(), QTime(t.hour(), t.minute()));
}

// "1 minuto", "5 minutos".
QString MinutesLeftText(int minutes)
{
    return QString::number(minutes) + (minutes == 1 ? QStringLiteral(" minuto") : QStringLiteral(" minutos"));
}

// Reads the date back from the first field of a key; text that does not start with an ISO date
// gives an invalid date.
QDate KeyDate(const QString& key)
{
    return QDate::fromString(key.section(kKeySeparator, 0, 0), Qt::ISODate);
}

} // namespace

QString ScheduledAiring::key() const
{
    // The date must stay first, because KeyDate() reads it there to expire old keys. A change to a
    // field or its format makes stored keys stop matching, and airings already announced would be
    // warned about again.
    return QStringList{date.toString(Qt::ISODate), QString::number(weekday), ClockText(start), program,
                       channel}
        .join(kKeySeparator);
}

int AdvanceWarningMinutes(const QSettings& settings)
{
    bool ok = false;
    const int minutes = settings.value(kMinutesKey, 0).toInt(&ok);
    // Text that is not a number and negative values both count as off.
    return ok && minutes > 0 ? minutes : 0;
}

void SetAdvanceWarningMinutes(QSettings& settings, int minutes)
{
    settings.setValue(kMinutesKey, minutes);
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
        const std::optional<qint64> seconds = ParseJetDateTime(schedule.CellText(row, start));
        if (!seconds || *seconds >= 86400)
            continue; // not a clock time: nothing to count down to
        ScheduledAiring airing;
        // Seconds since midnight become a clock time: 75600 gives 21:00.
        airing.start = QTime(0, 0).addSecs(int(*seconds));
        airing.program = schedule.CellText(row, program);
        airing.channel = schedule.CellText(row, channel);
        airing.speech = schedule.CellText(row, speech);
        // Unreadable text gives 0, which is no weekday, so such a row is dropped below.
        airing.weekday = schedule.CellText(row, weekday).toInt();
        // The row carries a weekday but no date, so the date is derived: with today a Friday (6),
        // rows of 6 get today's date, rows of 7 get tomorrow's, and the rest are skipped.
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
    QVector<DueWarning> due;
    if (leadMinutes <= 0)
        return due;
    const QDateTime minuteNow = StartOfMinute(now);
    for (const ScheduledAiring& airing : airings) {
        // With both ends cut to the minute, an airing at 21:00 seen at 20:55:40 is 300 seconds
        // away, so 5 minutes are left and a lead of 5 includes it. Had the seconds been kept, 260
        // / 60 would give 4.
        const qint64 left = minuteNow.secsTo(StartOfMinute(airing.startsAt())) / 60;
        if (left >= 1 && left <= leadMinutes)
            due.append(DueWarning{airing, int(left)});
    }
    return due;
}

AnnouncedAirings::AnnouncedAirings(QSettings& settings) : m_settings(settings) {}

bool AnnouncedAirings::contains(const ScheduledAiring& airing) const
{
    return m_settings.value(kAnnouncedKey).toStringList().contains(airing.key());
}

void AnnouncedAirings::remember(const ScheduledAiring& airing, const QDateTime& now)
{
    // Keys dated yesterday stay: an airing just after midnight was warned about the evening before.
    const QDate oldestKept = now.date().addDays(-1);
    QStringList kept;
    for (const QString& key : m_settings.value(kAnnouncedKey).toStringList()) {
        const QDate date = KeyDate(key);
        // On the 10th, keys dated the 9th or later survive. Keys without a readable date go too,
        // so the list does not grow without end.
        if (date.isValid() && date >= oldestKept)
            kept.append(key);
    }
    if (!kept.contains(airing.key()))
        kept.append(airing.key());
    m_settings.setValue(kAnnouncedKey, kept);
    // Written out at once, so that the memory does not depend on the program ending normally.
    m_settings.sync();
}

QString WarningBalloonText(const DueWarning& warning)
{
    return QStringLiteral("Em ") + MinutesLeftText(warning.minutesLeft) + QStringLiteral(": ") +
           warning.airing.program + QStringLiteral(" no canal: ") + warning.airing.channel;
}

QString WarningSpeechText(const DueWarning& warning)
{
    return QStringLiteral("Em ") + MinutesLeftText(warning.minutesLeft) + QStringLiteral(", ") +
           warning.airing.speech + QStringLiteral(" . ") + warning.airing.channel;
}

void AskAdvanceWarningMinutes(Dialogs& dialogs, QSettings& settings)
{
    // An invalid value is explained and asked for again, with what was typed still in the field to mend.
    QString shown = QString::number(AdvanceWarningMinutes(settings));
    for (;;) {
        const std::optional<QString> typed =
            dialogs.inputBox(QStringLiteral("Avisar antes do início"),
                             QStringLiteral("Minutos de antecedência do aviso (0 desliga):"), shown);
        // Cancel leaves the stored lead untouched.
        if (!typed)
            return;
        bool ok = false;
        // Empty text, fractions and numbers too large for an int all leave ok false and take the
        // error path.
        const int minutes = typed->trimmed().toInt(&ok);
        if (ok && minutes >= 0 && minutes <= 1440) {
            SetAdvanceWarningMinutes(settings, minutes);
            return;
        }
        dialogs.message(
            QStringLiteral("Valor inválido: \"%1\". Informe um número inteiro de minutos, de 0 a 1440.")
                .arg(typed->trimmed()),
            QStringLiteral("Erro!"), Dialogs::Icon::Error);
        shown = *typed;
    }
}
