#pragma once

#include "caldavclient.h"
#include "caldavsync.h"
#include "calendarseries.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class Clock;
class Connection;
class QSettings;
class SecretStore;

// The reminders published to the user's CalDAV calendar: each series of the calendar export is one
// resource <uid>.ics, kept in step after every change of the schedule and every refresh of the guide. What
// goes wrong is told once per kind of failure, and told again only after publishing worked once more.
class CalendarPublisher : public QObject
{
    Q_OBJECT

public:
    // Everything handed in must outlive this object.
    CalendarPublisher(Connection& connection, QSettings& settings, const Clock& clock, SecretStore& secrets,
                      std::unique_ptr<CalDavClient> client, QObject* parent = nullptr);
    ~CalendarPublisher() override;

    // Reads the calendar's address, user and accepted certificate from the settings, and the password from
    // the secret store. Call again after they changed.
    void reloadAccount();
    // Configured, with a user whose password is not known (a desktop without a secret store, after a
    // start): ask for it.
    bool needsPassword() const;
    // The password for this session, and the secret store's keeping: false when the store did not keep it.
    bool setPassword(const QString& password);
    SecretStore& secrets() { return m_secrets; }

    // Sends what changed since the last time; nothing when no calendar is set or a password is missing.
    void publish();

    // Where the single airings come from (one-off reminders, the airings a title rule finds in the guide),
    // asked at every run beside the weekly list, and by the calendar export; each is one event of its own.
    // Unset: there are none. Whoever changes them calls publish() (a guide refresh does already).
    void setSingleAirings(std::function<QVector<DatedAiring>()> source)
    {
        m_singleAirings = std::move(source);
    }
    // What that source gives now.
    QVector<DatedAiring> singleAirings() const
    {
        return m_singleAirings ? m_singleAirings() : QVector<DatedAiring>();
    }

    // The user accepted the certificate the server showed (digest: as certificateRefused gave it).
    void acceptCertificate(const QByteArray& digest);

    CalDavClient& client() { return m_client; }
    CalDavSync& sync() { return m_sync; }

signals:
    // Something the user should read: a failure (once per kind), a copy kept on the server, recovery.
    void notice(const QString& text);
    // The server's certificate is not vouched for: the user may accept it (see acceptCertificate).
    void certificateRefused(const QByteArray& digest);

private:
    CalDavWanted wanted();
    void runFailed(const CalDavResult& result);
    void runFinished();
    void conflictFound(const QByteArray& uid, CalDavSync::Conflict kind);

    Connection& m_connection;
    QSettings& m_settings;
    const Clock& m_clock;
    SecretStore& m_secrets;
    std::unique_ptr<CalDavClient> m_ownClient;
    CalDavClient& m_client;
    CalDavSync m_sync;
    std::function<QVector<DatedAiring>()> m_singleAirings;
    bool m_passwordMissing = false;
    QHash<QByteArray, QString> m_programs; // uid -> program, for the messages
};

// Why a failure to publish happened, as kept in the settings to tell each kind once.
QString CalDavFailureKind(const CalDavResult& result);
