/*
 * Sends the calendar's PUT, DELETE and GET requests and sorts each reply into one CalDavResult
 * outcome. request() builds what they share, put() and remove() add their ETag conditions, and
 * watch() counts the request and calls `done` when the reply finishes. The user, password and
 * time-out are read as a request is built, so they must be set before it; the accepted certificate
 * is read later, if TLS errors appear.
 */
#include "networkcaldavclient.h"

#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslError>

#include <memory>

NetworkCalDavClient::NetworkCalDavClient(QObject* parent) : CalDavClient(parent)
{
    // Each request says who it is from, so no challenge is waited for; a refusal is an answer of its own.
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

NetworkCalDavClient::~NetworkCalDavClient()
{
    // Replies are children of their access manager. Disconnecting must come before abort(), which
    // emits finished() at once and would run `done` while this object is being destroyed.
    const QList<QNetworkReply*> replies = m_network.findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
    }
}

QNetworkRequest NetworkCalDavClient::request(const QUrl& url) const
{
    QNetworkRequest request(url);
    // This limits the time without any bytes moving, not the length of the whole request.
    request.setTransferTimeout(timeoutMs());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (!account().user.isEmpty()) {
        const QByteArray credentials = (account().user + u':' + account().password).toUtf8().toBase64();
        request.setRawHeader("Authorization", "Basic " + credentials);
    }
    return request;
}

void NetworkCalDavClient::put(const QUrl& url, const QByteArray& body, const QByteArray& etag, Done done)
{
    QNetworkRequest r = request(url);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/calendar; charset=utf-8"));
    // An empty etag means a new event: "*" makes the server answer 412 if something is already at
    // that address. With an etag, 412 means that the event is no longer the version we knew. Both
    // come back as Conflict.
    if (etag.isEmpty())
        r.setRawHeader("If-None-Match", "*");
    else
        r.setRawHeader("If-Match", etag);
    watch(m_network.put(r, body), std::move(done));
}

void NetworkCalDavClient::remove(const QUrl& url, const QByteArray& etag, Done done)
{
    QNetworkRequest r = request(url);
    // Without an etag the event is deleted whatever its version.
    if (!etag.isEmpty())
        r.setRawHeader("If-Match", etag);
    watch(m_network.deleteResource(r), std::move(done));
}

void NetworkCalDavClient::get(const QUrl& url, Done done)
{
    watch(m_network.get(request(url)), std::move(done));
}

void NetworkCalDavClient::watch(QNetworkReply* reply, Done done)
{
    ++m_sent;
    // Shared by the two handlers below, since sslErrors comes before finished.
    auto refused = std::make_shared<QByteArray>(); // the digest of a certificate refused, if any
    connect(reply, &QNetworkReply::sslErrors, this, [this, reply, refused](const QList<QSslError>& errors) {
        const QSslCertificate peer = reply->sslConfiguration().peerCertificate();
        const QByteArray digest = CertificateDigest(peer.toDer());
        // The errors are passed over only for the very certificate accepted earlier; the empty
        // test keeps an unset digest from matching. Otherwise Qt fails the handshake and finished
        // follows.
        if (!account().acceptedCertificate.isEmpty() && digest == account().acceptedCertificate) {
            reply->ignoreSslErrors(errors);
            return;
        }
        *refused = digest;
    });
    connect(reply, &QNetworkReply::finished, this, [reply, refused, done = std::move(done)] {
        reply->deleteLater();
        CalDavResult result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.etag = reply->rawHeader("ETag");
        result.body = reply->readAll();
        result.detail = reply->errorString();
        using Outcome = CalDavResult::Outcome;
        // Tested first because a refused certificate also leaves status 0, and would otherwise
        // miss its digest.
        if (!refused->isEmpty()) {
            result.outcome = Outcome::Certificate;
            result.certificateDigest = *refused;
        } else if (result.status == 0) {
            // Status 0 means no HTTP answer came. A handshake that failed without a recorded
            // digest is still a Certificate outcome, with no digest to show.
            result.outcome = reply->error() == QNetworkReply::SslHandshakeFailedError ? Outcome::Certificate
                                                                                      : Outcome::Unreachable;
        } else if (result.status >= 200 && result.status < 300) {
            result.outcome = Outcome::Done;
        } else if (result.status == 412) {
            result.outcome = Outcome::Conflict;
        } else if (result.status == 404 || result.status == 410) {
            result.outcome = Outcome::Missing;
        } else if (result.status == 401 || result.status == 403) {
            result.outcome = Outcome::Authentication;
        } else {
            result.outcome = Outcome::Refused;
            // Replaces Qt's text with the server's own answer, such as "HTTP 500 Internal Server
            // Error".
            result.detail = QStringLiteral("HTTP %1 %2")
                                .arg(result.status)
                                .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        }
        done(result);
    });
}
