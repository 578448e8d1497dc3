#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>

#include <memory>

// A calendar collection on 127.0.0.1, over https with a certificate of its own that no authority vouches
// for (tests/data/tls), or over plain http: every PUT is answered with the status set (201 with a new ETag
// unless told otherwise). Enough to see which requests pass the client's certificate check and how the
// publisher takes a server's refusals; the calendar itself is tested against real servers.
class TlsCalendarServer
{
public:
    enum class Transport { Https, Http };

    explicit TlsCalendarServer(Transport transport = Transport::Https) : m_transport(transport)
    {
        if (transport == Transport::Http)
            m_plain = std::make_unique<QTcpServer>();
        QObject::connect(&server(), &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* socket = server().nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        });
    }

    // The status every PUT is answered with from now on.
    void answerPuts(int status) { m_putStatus = status; }
    // Answers only the first requests; those after them are read and left waiting.
    void answerOnly(int count) { m_answerAtMost = count; }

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
    bool listen() { return server().listen(QHostAddress::LocalHost, 0); }

    QSslCertificate certificate() const { return m_certificate; }
    QString collection()
    {
        return QStringLiteral("%1://127.0.0.1:%2/tv/agenda/")
            .arg(m_transport == Transport::Https ? u"https"_qs : u"http"_qs)
            .arg(server().serverPort());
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
            if (m_answerAtMost >= 0 && requests.size() > m_answerAtMost)
                continue; // read, never answered
            const int status = requestLine.startsWith("PUT ") ? m_putStatus : 404;
            QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " Answer\r\n";
            if (status == 201)
                answer += "ETag: \"" + QByteArray::number(requests.size()) + "\"\r\n";
            socket->write(answer + "Content-Length: 0\r\n\r\n");
        }
    }

    QTcpServer& server() { return m_plain ? *m_plain : m_server; }

    Transport m_transport;
    int m_putStatus = 201;
    int m_answerAtMost = -1; // no limit
    QSslServer m_server;
    std::unique_ptr<QTcpServer> m_plain;
    QSslCertificate m_certificate;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
