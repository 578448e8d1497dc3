/*
 * Builds resource addresses and certificate digests, and stands in for the network when there is
 * none: the three request methods ignore their arguments and pass done to unreachable(), which
 * counts the request and reports the failure later.
 */
#include "caldavclient.h"

#include <QCryptographicHash>
#include <QTimer>

QUrl CalDavAccount::resourceUrl(const QByteArray& uid) const
{
    QUrl url = collection;
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    // The UID is hex and "@zelinto": nothing in it needs escaping, but a name from elsewhere might.
    url.setPath(path + QString::fromUtf8(QUrl::toPercentEncoding(QString::fromUtf8(uid), "@")) +
                    QStringLiteral(".ics"),
                QUrl::TolerantMode);
    return url;
}

QByteArray CertificateDigest(const QByteArray& der)
{
    return QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex();
}

void OfflineCalDavClient::put(const QUrl&, const QByteArray&, const QByteArray&, Done done)
{
    unreachable(std::move(done));
}

void OfflineCalDavClient::remove(const QUrl&, const QByteArray&, Done done)
{
    unreachable(std::move(done));
}

void OfflineCalDavClient::get(const QUrl&, Done done)
{
    unreachable(std::move(done));
}

void OfflineCalDavClient::unreachable(Done done)
{
    ++m_sent;
    // Runs from the event loop, so done is not called before put() has returned; if this client is
    // destroyed first, done is dropped.
    QTimer::singleShot(0, this, [done = std::move(done)] {
        CalDavResult result;
        result.outcome = CalDavResult::Outcome::Unreachable;
        result.detail = QStringLiteral("o Zelinto não conseguiu carregar a sua parte de rede");
        done(result);
    });
}
