#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// Where the reminders are published: a calendar collection and who writes to it. acceptedCertificate is
// the SHA-256 digest (hex) of a certificate the user accepted although no authority vouches for it.
struct CalDavAccount
{
    QUrl collection;
    QString user;
    QString password;
    QByteArray acceptedCertificate;

    bool isSet() const { return collection.isValid() && !collection.isEmpty(); }
    // The address of the resource uid.ics inside the collection.
    QUrl resourceUrl(const QByteArray& uid) const;
};

// How a request ended, as the publisher tells it apart: the server's answer, or why there was none.
struct CalDavResult
{
    enum class Outcome {
        Done,           // 2xx
        Conflict,       // 412: the resource is not as we last knew it
        Missing,        // 404 or 410
        Unreachable,    // no answer: refused, unknown host, time-out, connection lost
        Authentication, // 401 or 403
        Certificate,    // the server's certificate is not trusted (nor accepted by the user)
        Refused,        // any other answer: a server error, a collection that is none
    };
    Outcome outcome = Outcome::Unreachable;
    int status = 0;               // the HTTP status, 0 when there was none
    QByteArray etag;              // the ETag the answer carried
    QByteArray body;              // the body of a GET
    QString detail;               // the network's or the server's wording, for the log and the message
    QByteArray certificateDigest; // with Certificate: the digest of the certificate refused

    bool failedToReach() const
    {
        return outcome == Outcome::Unreachable || outcome == Outcome::Authentication ||
               outcome == Outcome::Certificate || outcome == Outcome::Refused;
    }
};

// The few requests a calendar's writer needs, asynchronous: writing a resource only if it is still the one
// we know (If-Match) or only if there is none (If-None-Match: *), removing it on the same condition, and
// reading one back. Certificates are checked; one whose digest the user accepted passes. Every request ends
// in exactly one call of its done, on this object's thread. The client over the network is
// NetworkCalDavClient, in the network module; the program hands the publisher one that loads the module on
// its first request.
class CalDavClient : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const CalDavResult&)>;

    using QObject::QObject;

    void setAccount(const CalDavAccount& account) { m_account = account; }
    const CalDavAccount& account() const { return m_account; }
    // An answer must come within this many milliseconds of silence.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    // etag empty: create only (If-None-Match: *); else replace only that version (If-Match).
    virtual void put(const QUrl& url, const QByteArray& body, const QByteArray& etag, Done done) = 0;
    virtual void remove(const QUrl& url, const QByteArray& etag, Done done) = 0;
    virtual void get(const QUrl& url, Done done) = 0;

    virtual int requestsSent() const = 0;

private:
    CalDavAccount m_account;
    int m_timeoutMs = 30000;
};

// A client without a network: every request ends, after it was made, as one that reached no server.
class OfflineCalDavClient final : public CalDavClient
{
public:
    using CalDavClient::CalDavClient;
    void put(const QUrl& url, const QByteArray& body, const QByteArray& etag, Done done) override;
    void remove(const QUrl& url, const QByteArray& etag, Done done) override;
    void get(const QUrl& url, Done done) override;
    int requestsSent() const override { return m_sent; }

private:
    void unreachable(Done done);
    int m_sent = 0;
};

// Makes the publisher's client.
using CalDavClientFactory = std::function<std::unique_ptr<CalDavClient>()>;

// The SHA-256 digest of a certificate as shown to the user and kept: lower-case hex.
QByteArray CertificateDigest(const QByteArray& der);
