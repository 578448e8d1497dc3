/*
 * Keeps a CalDAV calendar in step with the weekly schedule and the single airings. publish starts
 * m_sync, which asks wanted() what the calendar should hold; wanted() plans against the published
 * memory, saves the new memory and returns a version and a text builder for each resource. The
 * results come back as signals of m_sync and become notices for the user. reloadAccount must have
 * given the client its account first, and m_passwordMissing holds publishing back until a password
 * is known.
 */
#include "calendarpublisher.h"

#include "advancewarning.h"
#include "calendarmemory.h"
#include "calendarseries.h"
#include "clock.h"
#include "icsexport.h"
#include "secretstore.h"
#include "settingskeys.h"
#include "weeklyslots.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QSettings>
#include <QTimeZone>

namespace {

const QString kMenuPath = QStringLiteral("Configuração → Agenda na nuvem (CalDAV)...");

// Raised when SeriesCalendarText writes a series differently, so every resource is sent once more.
constexpr int kTextFormat = 1;

// Everything SeriesCalendarText writes of a series but the DTSTAMP, as a digest: a series whose version is
// unchanged needs no text built, and building 2,000 texts (each with its zone's definition) costs a run
// most of its time.
QByteArray SeriesVersion(const CalendarSeries& series, const QByteArray& zone)
{
    QByteArray fields;
    // QDataStream writes the length before each text, so neighbouring fields cannot run together:
    // program "ab" with channel "c" differs from "a" with "bc".
    QDataStream out(&fields, QIODevice::WriteOnly);
    // A field that SeriesCalendarText comes to use must be added here too, or a change in it alone
    // leaves the version as it was. Adding or reordering fields changes every version.
    out << kTextFormat << zone << series.uid << series.slot.program << series.slot.channel
        << series.slot.number << series.slot.weekday << series.slot.start << series.slot.durationSecs
        << series.firstDay << series.sequence << series.cancelled << series.single << series.alarmLeads;
    return "v:" + QCryptographicHash::hash(fields, QCryptographicHash::Sha1).toHex();
}

} // namespace

QString CalDavFailureKind(const CalDavResult& result)
{
    using Outcome = CalDavResult::Outcome;
    switch (result.outcome) {
    case Outcome::Unreachable:
        return QStringLiteral("unreachable");
    case Outcome::Authentication:
        return QStringLiteral("authentication");
    case Outcome::Certificate:
        // The digest is part of the kind, so another certificate is told anew. The status does the
        // same below: "refused:403" and "refused:500" are two kinds.
        return QStringLiteral("certificate:") + QString::fromLatin1(result.certificateDigest);
    case Outcome::Refused:
        return QStringLiteral("refused:%1").arg(result.status);
    default:
        return QStringLiteral("other");
    }
}

// Members are initialised in the order the class declares them: m_ownClient must come before
// m_client, which refers into it, and both before m_sync, which is given m_client.
CalendarPublisher::CalendarPublisher(Connection& connection, QSettings& settings, const Clock& clock,
                                     SecretStore& secrets, std::unique_ptr<CalDavClient> client,
                                     QObject* parent)
    : QObject(parent), m_connection(connection), m_settings(settings), m_clock(clock), m_secrets(secrets),
      m_ownClient(std::move(client)), m_client(*m_ownClient),
      m_sync(m_client, connection, [this] { return wanted(); })
{
    connect(&m_sync, &CalDavSync::failed, this, &CalendarPublisher::runFailed);
    connect(&m_sync, &CalDavSync::finished, this, &CalendarPublisher::runFinished);
    connect(&m_sync, &CalDavSync::conflict, this, &CalendarPublisher::conflictFound);
    // Loads the account but sends nothing; the first publish is left to the caller.
    reloadAccount();
}

CalendarPublisher::~CalendarPublisher() = default;

void CalendarPublisher::reloadAccount()
{
    CalDavAccount account;
    account.collection = QUrl(SettingKeys::calDavCollection.value(m_settings).toString());
    account.user = SettingKeys::calDavUser.value(m_settings).toString();
    account.acceptedCertificate = SettingKeys::calDavAcceptedCertificate.value(m_settings).toByteArray();
    // Stays false for a calendar without an address or a user, so such an account does not ask for
    // a password.
    m_passwordMissing = false;
    if (account.isSet() && !account.user.isEmpty()) {
        // The address and user together are the key, the same pair setPassword stores under. A
        // stored but empty password counts as known.
        const std::optional<QString> password = m_secrets.lookup(account.collection.toString(), account.user);
        m_passwordMissing = !password;
        account.password = password.value_or(QString());
    }
    m_client.setAccount(account);
}

bool CalendarPublisher::needsPassword() const
{
    return m_passwordMissing;
}

// The client gets the password whether or not the store kept it, so publishing can go on until the
// next reloadAccount, which asks the store again. Nothing is sent here.
bool CalendarPublisher::setPassword(const QString& password)
{
    CalDavAccount account = m_client.account();
    const bool kept = m_secrets.store(account.collection.toString(), account.user, password);
    account.password = password;
    m_client.setAccount(account);
    m_passwordMissing = false;
    return kept;
}

void CalendarPublisher::publish()
{
    if (!m_client.account().isSet() || m_passwordMissing)
        return;
    m_sync.publish();
}

void CalendarPublisher::acceptCertificate(const QByteArray& digest)
{
    // Saved first, because reloadAccount reads the digest back from the settings to give it to the
    // client.
    SettingKeys::calDavAcceptedCertificate.setValue(m_settings, digest);
    reloadAccount();
    publish();
}

CalDavWanted CalendarPublisher::wanted()
{
    // One moment serves the whole run: its date goes to the plan and the same moment becomes the
    // DTSTAMP, even when midnight passes meanwhile.
    const QDateTime now = m_clock.now();
    const CalendarMemory memory(m_connection, CalendarMemory::Table::Published);
    const StoredWeeklySlots stored = ReadWeeklySlots(m_connection);
    const QVector<DatedAiring> single = singleAirings();
    const CalendarPlan plan = PlanCalendar(CalendarSources{stored.weeklySlots, single}, memory.load(),
                                           now.date(), AdvanceWarningLeads(m_settings));
    // Saved before anything is sent. If sending fails, the next run finds an unchanged series with
    // the same SEQUENCE and version instead of raising it again.
    memory.replace(plan.remembered);

    const QByteArray zone = QTimeZone::systemTimeZoneId();
    CalDavWanted wanted;
    m_programs.clear();
    // Each text builder holds copies of the series, zone and moment, as it may be called after
    // this method has returned and the plan is gone.
    for (const CalendarSeries& series : plan.events) {
        // Cancelled series are entered too, so conflictFound can name a program that has just left
        // the schedule.
        m_programs.insert(series.uid, series.slot.program);
        if (!series.cancelled) // a series gone is removed from the calendar instead
            wanted.resources.append({series.uid, SeriesVersion(series, zone),
                                     [series, zone, now] { return SeriesCalendarText(series, zone, now); }});
    }
    // An expired airing is missing from the resources just as a cancelled one is; its uid in
    // forget is what tells the two apart.
    for (const CalendarSeries& series : plan.expired)
        wanted.forget.insert(series.uid);
    return wanted;
}

void CalendarPublisher::runFailed(const CalDavResult& result)
{
    const QString kind = CalDavFailureKind(result);
    if (SettingKeys::calDavFailureTold.value(m_settings).toString() == kind)
        return;
    // Only the latest kind is held: unreachable, refused:403, unreachable gives three messages,
    // while unreachable twice in a row gives one. It is set before the signals, so a receiver that
    // publishes at once finds it noted.
    SettingKeys::calDavFailureTold.setValue(m_settings, kind);
    using Outcome = CalDavResult::Outcome;
    switch (result.outcome) {
    case Outcome::Certificate:
        emit certificateRefused(result.certificateDigest);
        return;
    case Outcome::Authentication:
        emit notice(QStringLiteral("A agenda na nuvem recusou o usuário ou a senha. Confira-os em %1")
                        .arg(kMenuPath));
        return;
    case Outcome::Unreachable:
        emit notice(QStringLiteral("Não foi possível falar com a agenda na nuvem (%1). Os lembretes serão "
                                   "enviados assim que ela responder.")
                        .arg(result.detail));
        return;
    default:
        emit notice(QStringLiteral("A agenda na nuvem recusou os lembretes (%1). Confira o endereço da "
                                   "agenda em %2")
                        .arg(result.detail, kMenuPath));
        return;
    }
}

void CalendarPublisher::runFinished()
{
    // A value is there only if a failure was told, so ordinary runs stay silent. Removing it lets
    // the same kind be told again later.
    if (SettingKeys::calDavFailureTold.value(m_settings).isValid()) {
        SettingKeys::calDavFailureTold.remove(m_settings);
        emit notice(QStringLiteral("A agenda na nuvem voltou a responder: os lembretes estão em dia."));
    }
}

void CalendarPublisher::conflictFound(const QByteArray& uid, CalDavSync::Conflict kind)
{
    // A uid that the last run did not enter is shown as it is in place of the program.
    const QString program = m_programs.value(uid, QString::fromUtf8(uid));
    switch (kind) {
    case CalDavSync::Conflict::ChangedRemoved:
        emit notice(
            QStringLiteral("\"%1\" saiu da grade, mas foi mudado na agenda na nuvem: a cópia de lá foi "
                           "mantida.")
                .arg(program));
        return;
    case CalDavSync::Conflict::Removed:
        emit notice(
            QStringLiteral("\"%1\" foi apagado da agenda na nuvem e não será posto lá de novo até que "
                           "você o mude aqui.")
                .arg(program));
        return;
    case CalDavSync::Conflict::Changed:
        break;
    }
    emit notice(
        QStringLiteral("\"%1\" foi mudado na agenda na nuvem: a cópia de lá foi mantida.").arg(program));
}
