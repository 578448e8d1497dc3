#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;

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

// The few requests a calendar's writer needs, asynchronous on Qt Network: writing a resource only if it is
// still the one we know (If-Match) or only if there is none (If-None-Match: *), removing it on the same
// condition, and reading one back. Certificates are checked; one whose digest the user accepted passes.
// Every request ends in exactly one call of its done, on this object's thread.
class CalDavClient : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const CalDavResult&)>;

    explicit CalDavClient(QObject* parent = nullptr);
    // Requests still under way end without calling their done: whoever waited on them may be gone already.
    ~CalDavClient() override;

    void setAccount(const CalDavAccount& account) { m_account = account; }
    const CalDavAccount& account() const { return m_account; }
    // An answer must come within this many milliseconds of silence.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // etag empty: create only (If-None-Match: *); else replace only that version (If-Match).
    void put(const QUrl& url, const QByteArray& body, const QByteArray& etag, Done done);
    void remove(const QUrl& url, const QByteArray& etag, Done done);
    void get(const QUrl& url, Done done);

    int requestsSent() const { return m_sent; }

private:
    QNetworkRequest request(const QUrl& url) const;
    void watch(QNetworkReply* reply, Done done);

    QNetworkAccessManager m_network;
    CalDavAccount m_account;
    int m_timeoutMs = 30000;
    int m_sent = 0;
};

// The SHA-256 digest of a certificate as shown to the user and kept: lower-case hex.
QByteArray CertificateDigest(const QByteArray& der);
