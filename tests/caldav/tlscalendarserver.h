#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

// A calendar collection over https on 127.0.0.1 with a certificate of its own that no authority vouches for
// (tests/data/tls): every PUT is kept and answered 201 with a new ETag. Enough to see which requests pass
// the client's certificate check; the calendar itself is tested against real servers.
class TlsCalendarServer
{
public:
    TlsCalendarServer()
    {
        QObject::connect(&m_server, &QSslServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        });
    }

    // Serves the certificate and key tests/data/tls/<name>.crt and .key from now on.
    bool useCertificate(const QString& name)
    {
        const QString base = qEnvironmentVariable("ZELINTO_TEST_DATA") + u"/tls/"_qs + name;
        QFile crt(base + u".crt"_qs);
        QFile key(base + u".key"_qs);
        if (!crt.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
            return false;
        m_certificate = QSslCertificate(crt.readAll(), QSsl::Pem);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(m_certificate);
        configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(configuration);
        return !m_certificate.isNull();
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }

    QSslCertificate certificate() const { return m_certificate; }
    QString collection() const
    {
        return QStringLiteral("https://127.0.0.1:%1/tv/agenda/").arg(m_server.serverPort());
    }
    // The request lines of the requests that reached the server, in order.
    QList<QByteArray> requests;

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
            qsizetype length = 0;
            for (const QByteArray& line : lines) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            if (buffer.size() < headEnd + 4 + length)
                return;
            const QByteArray requestLine = lines.value(0).trimmed();
            buffer.remove(0, headEnd + 4 + length);
            requests.append(requestLine);
            const bool put = requestLine.startsWith("PUT ");
            socket->write(put ? QByteArrayLiteral("HTTP/1.1 201 Created\r\nETag: \"") +
                                    QByteArray::number(requests.size()) +
                                    QByteArrayLiteral("\"\r\nContent-Length: 0\r\n\r\n")
                              : QByteArrayLiteral("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
        }
    }

    QSslServer m_server;
    QSslCertificate m_certificate;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
