/*
 * Answers HTTP requests from the Qt event loop, without threads of its own. Bytes arriving on a
 * socket collect in its entry of m_buffers until a blank line ends the request head. The target of
 * the request line then goes to respond(), at once or through a timer, which asks the page source
 * for the page, writes the answer and closes the connection. The request's headers are not
 * interpreted.
 */
#include "guidepageserver.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString kPagePath = QStringLiteral("/NETServ/br/prog/canais_detalhes.jsp");
// Limits what a client that never sends the blank line can make the server hold.
constexpr qsizetype kMaxRequestHead = 16 * 1024;

// Content-Length is the size in bytes, so an accented letter in a UTF-8 body counts as two.
QByteArray Response(int status, const QByteArray& contentType, const QByteArray& body)
{
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Only a file that cannot be opened gives nullopt; an empty file is still a page and is answered
// with 200.
std::optional<QByteArray> ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

GuidePageServer::PageSource GuidePageServer::folderSource(const QString& folder)
{
    // The folder is captured by value because the returned function outlives this call.
    return [dir = QDir(folder)](int canalid, const QDate& day) -> std::optional<QByteArray> {
        if (auto page = ReadFile(dir.filePath(pageFileName(canalid, day))))
            return page;
        return ReadFile(dir.filePath(QStringLiteral("%1.html").arg(canalid)));
    };
}

QString GuidePageServer::pageFileName(int canalid, const QDate& day)
{
    return QStringLiteral("%1_%2-%3-%4.html").arg(canalid).arg(day.day()).arg(day.month()).arg(day.year());
}

GuidePageServer::GuidePageServer(PageSource source, QObject* parent)
    : QObject(parent), m_source(std::move(source))
{
    connect(&m_server, &QTcpServer::newConnection, this, &GuidePageServer::onNewConnection);
}

bool GuidePageServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

// The port is known only once listen() has succeeded; before that it reads as 0.
QString GuidePageServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void GuidePageServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The key is a raw pointer: an entry left behind could be taken up by a later socket
            // at the same address.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void GuidePageServer::onReadyRead(QTcpSocket* socket)
{
    // A head may arrive in pieces, so each read appends; the first one creates the entry.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // abort() can emit disconnected at once, which removes this entry, so the buffer reference
        // must not be used after it.
        if (buffer.size() > kMaxRequestHead)
            socket->abort();
        return;
    }
    // Split before the entry is removed, since buffer refers into the hash. "GET /x HTTP/1.1"
    // gives three parts, the target being the second.
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    m_buffers.remove(socket);
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr); // one request per connection

    // Other methods leave the target empty, which fails the path test in respond() and ends as
    // 404. value() also copes with a line that has too few parts.
    const QByteArray target = requestLine.value(0) == "GET" ? requestLine.value(1) : QByteArray();
    if (m_latencyMs <= 0) {
        respond(socket, target);
        return;
    }
    // With the socket as context, the timer's call is dropped if the socket is deleted during the
    // wait.
    QTimer::singleShot(m_latencyMs, socket, [this, socket, target] { respond(socket, target); });
}

void GuidePageServer::respond(QTcpSocket* socket, const QByteArray& target)
{
    const QUrl url(QString::fromLatin1(target));
    const QUrlQuery query(url);
    bool idOk = false;
    const int canalid = query.queryItemValue(QStringLiteral("canalid")).toInt(&idOk);
    // Full decoding turns 3%2F1%2F2027 into 3/1/2027, the form the date pattern below reads as 3
    // January.
    const QString data = query.queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded);
    const QDate day = QDate::fromString(data, QStringLiteral("d/M/yyyy"));

    std::optional<QByteArray> page;
    if (url.path() == kPagePath && idOk && day.isValid())
        page = m_source(canalid, day);
    if (page)
        socket->write(Response(200, "text/html", *page));
    else
        socket->write(Response(404, "text/plain; charset=utf-8", "página não encontrada\n"));
    // Closes only after the bytes written above have been sent.
    socket->disconnectFromHost();

    // Joined piece by piece: the target's "%2F" would be taken for a place marker of arg().
    const QString asked =
        target.isEmpty() ? QStringLiteral("(pedido inválido)") : QString::fromLatin1(target);
    const QString meaning =
        day.isValid() ? QStringLiteral("canal ") + QString::number(canalid) + QStringLiteral(", dia ") + data
                      : QStringLiteral("endereço desconhecido");
    emit answered(asked + u' ' + meaning + QStringLiteral(" -> ") + QString::number(page ? 200 : 404));
}
