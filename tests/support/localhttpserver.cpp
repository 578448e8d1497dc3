/*
 * Runs a small HTTP server on the loopback address that answers from a table of routes keyed by
 * request target. The test fills in routes first; each arriving request is buffered until its head
 * is complete, recorded, matched to a route and then answered, kept waiting, left unanswered or
 * fed without end, as the route's mode says. Ordinary answers close their connection, so each of
 * those serves one request. Calls that alter a response must come after serve() or redirect(),
 * which replace it whole.
 */
#include "localhttpserver.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <utility>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

LocalHttpServer::LocalHttpServer(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
    // Port 0 lets the system pick a free port, so tests do not collide; baseUrl() reads the chosen
    // one back.
    m_server.listen(QHostAddress::LocalHost, 0);
}

LocalHttpServer::~LocalHttpServer()
{
    m_server.close();
}

QString LocalHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void LocalHttpServer::serve(const QByteArray& target, const QByteArray& contentType, const QByteArray& body,
                            int status)
{
    // Creates the route if it is new. The mode of an existing one is kept, so a target on hold
    // stays on hold with its new answer.
    Route& route = m_routes[target];
    route.response = Response{status, {}, body};
    route.etag.clear(); // a new answer has no validators until validate() gives some
    route.lastModified.clear();
    if (!contentType.isEmpty())
        route.response.headers.append({"Content-Type", contentType});
}

void LocalHttpServer::redirect(const QByteArray& target, const QByteArray& location, int status)
{
    Route& route = m_routes[target];
    route.response = Response{status, {{"Location", location}}, {}};
}

void LocalHttpServer::hold(const QByteArray& target)
{
    m_routes[target].mode = Mode::Hold;
}

void LocalHttpServer::stall(const QByteArray& target)
{
    m_routes[target].mode = Mode::Stall;
}

void LocalHttpServer::cutShort(const QByteArray& target, qsizetype bytes)
{
    // Content-Length still gives the full size: a 10-byte body cut to 4 announces 10, and the
    // client sees the connection end early.
    m_routes[target].response.bytesSent = bytes;
}

void LocalHttpServer::withoutLength(const QByteArray& target)
{
    m_routes[target].response.announceLength = false;
}

void LocalHttpServer::serveEndless(const QByteArray& target, const QByteArray& contentType,
                                   const QByteArray& head, const QByteArray& chunk)
{
    Route& route = m_routes[target];
    route.response = Response{200, {{"Content-Type", contentType}}, head};
    route.mode = Mode::Endless;
    // A chunk is its size in hexadecimal, a line break, the data and another line break; 16 bytes
    // start with "10". The chunk must not be empty, since size 0 would end the body.
    route.endlessChunk = QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
}

void LocalHttpServer::release(const QByteArray& target)
{
    Route& route = m_routes[target];
    route.mode = Mode::Answer;
    // The list is emptied before sending, because a socket that disconnects meanwhile removes
    // itself from route.waiting and would disturb the loop.
    const QList<QTcpSocket*> waiting = std::exchange(route.waiting, {});
    for (QTcpSocket* socket : waiting)
        send(socket, route.response);
}

void LocalHttpServer::onNewConnection()
{
    // One newConnection signal can stand for several pending sockets, so all are taken.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The socket must leave both the buffers and the waiting lists before it is deleted,
            // or release() would write to a dead pointer. Deletion is deferred because this runs
            // inside the socket's own signal.
            m_buffers.remove(socket);
            for (Route& route : m_routes)
                route.waiting.removeAll(socket);
            socket->deleteLater();
        });
    }
}

LocalHttpServer::Route* LocalHttpServer::routeFor(const QByteArray& target)
{
    // An exact match wins over the path alone: "/a?x=1" uses its own route if there is one,
    // otherwise that of "/a".
    auto found = m_routes.find(target);
    if (found == m_routes.end()) {
        const qsizetype query = target.indexOf('?');
        if (query >= 0)
            found = m_routes.find(target.left(query));
    }
    return found == m_routes.end() ? nullptr : &found.value();
}

void LocalHttpServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // The head may arrive in pieces, so nothing is parsed until the blank line that ends it is in
    // the buffer.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    buffer.clear();

    Request request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    m_requests.append(request);

    // The order matters: a conditional refusal comes before the mode, so it applies even to a held
    // or stalled route, while 304 is given only in Answer mode.
    Route* route = routeFor(request.target);
    if (!route)
        send(socket, Response{404, {{"Content-Type", "text/plain"}}, "not found"});
    else if (route->conditionalRefusal != 0 &&
             (request.headers.contains("if-none-match") || request.headers.contains("if-modified-since")))
        send(socket, Response{route->conditionalRefusal, {}, {}});
    else if (route->mode == Mode::Answer && notModified(*route, request))
        send(socket, Response{304, {{"ETag", route->etag}}, {}});
    else if (route->mode == Mode::Answer)
        send(socket, route->response);
    else if (route->mode == Mode::Hold)
        route->waiting.append(socket);
    else if (route->mode == Mode::Endless)
        sendEndless(socket, route->response, route->endlessChunk);
    // A stalled request is read and left unanswered.

    emit requestReceived(request.target);
}

void LocalHttpServer::validate(const QByteArray& target, const QByteArray& etag,
                               const QByteArray& lastModified)
{
    Route& route = m_routes[target];
    route.etag = etag;
    route.lastModified = lastModified;
    route.response.headers.append({"ETag", etag});
    route.response.headers.append({"Last-Modified", lastModified});
}

void LocalHttpServer::addHeader(const QByteArray& target, const QByteArray& name, const QByteArray& value)
{
    m_routes[target].response.headers.append({name, value});
}

void LocalHttpServer::refuseConditional(const QByteArray& target, int status)
{
    m_routes[target].conditionalRefusal = status;
}

bool LocalHttpServer::notModified(const Route& route, const Request& request)
{
    if (route.etag.isEmpty())
        return false;
    // If-None-Match decides alone when present; otherwise If-Modified-Since is compared as exact
    // text, not as a date.
    const auto etag = request.headers.constFind("if-none-match");
    if (etag != request.headers.constEnd())
        return *etag == route.etag;
    return request.headers.value("if-modified-since") == route.lastModified;
}

void LocalHttpServer::send(QTcpSocket* socket, const Response& response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\nConnection: close\r\n";
    if (response.announceLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    socket->write(head + "\r\n" +
                  (response.bytesSent < 0 ? response.body : response.body.left(response.bytesSent)));
    // Closes only after the queued bytes are written, so the answer is not lost.
    socket->disconnectFromHost();
}

void LocalHttpServer::sendEndless(QTcpSocket* socket, const Response& response, const QByteArray& chunk)
{
    // Limits what is queued in memory. Each bytesWritten signal refills the queue to at least this
    // size, so data flows as fast as the client reads and stops once the socket is no longer
    // connected.
    constexpr qint64 MaxQueued = 1024 * 1024;
    QByteArray head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    if (!response.body.isEmpty())
        head += QByteArray::number(response.body.size(), 16) + "\r\n" + response.body + "\r\n";
    socket->write(head);
    const auto topUp = [socket, chunk] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < MaxQueued)
            socket->write(chunk);
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}
