#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests: canned responses per request target, redirects, and
// responses held back until the test releases them (or never sent at all), so a test decides when a page
// arrives without waiting on the clock.
class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray target;                     // path and query, as sent
        QHash<QByteArray, QByteArray> headers; // names in small letters
    };

    explicit LocalHttpServer(QObject* parent = nullptr); // listens on a free port of 127.0.0.1
    ~LocalHttpServer() override;

    bool isListening() const { return m_server.isListening(); }
    QString baseUrl() const; // http://127.0.0.1:<port>
    QString url(const QByteArray& target) const { return baseUrl() + QString::fromLatin1(target); }

    // Answers target (a path, or a path with its query) with this status, Content-Type (none when empty)
    // and body. A target with a query is matched first, then its bare path; anything else gets 404.
    void serve(const QByteArray& target, const QByteArray& contentType, const QByteArray& body,
               int status = 200);
    void redirect(const QByteArray& target, const QByteArray& location, int status = 302);
    void hold(const QByteArray& target);    // keep the answers to target until release(target)
    void release(const QByteArray& target); // send them now, and answer later requests at once
    void stall(const QByteArray& target);   // read requests for target and never answer them
    // After serve(): send only the first bytes of the body, though Content-Length announces all of it.
    void cutShort(const QByteArray& target, qsizetype bytes);
    // After serve(): send the body without Content-Length, its end told by closing the connection.
    void withoutLength(const QByteArray& target);
    // After serve(): send these validators with the body, and answer 304 without a body to a request whose
    // If-None-Match is the ETag (or, without one, whose If-Modified-Since is the Last-Modified).
    void validate(const QByteArray& target, const QByteArray& etag, const QByteArray& lastModified);
    // Answers this status, without a body, to a request for target that carries If-None-Match or
    // If-Modified-Since (a server refusing its validators); plain requests are answered as before.
    void refuseConditional(const QByteArray& target, int status);
    // After serve(): send this header too (Content-Encoding, for one).
    void addHeader(const QByteArray& target, const QByteArray& name, const QByteArray& value);
    // Answers target with a chunked body that never ends: head, then chunk after chunk for as long as the
    // client takes them, as fast as it takes them (no more than about a megabyte waits in the socket).
    void serveEndless(const QByteArray& target, const QByteArray& contentType, const QByteArray& head,
                      const QByteArray& chunk);

    QList<Request> requests() const { return m_requests; }

signals:
    void requestReceived(const QByteArray& target);

private:
    struct Response
    {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        qsizetype bytesSent = -1; // all of the body
        bool announceLength = true;
    };
    enum class Mode { Answer, Hold, Stall, Endless };
    struct Route
    {
        Response response;
        Mode mode = Mode::Answer;
        QList<QTcpSocket*> waiting;
        QByteArray endlessChunk; // for Mode::Endless, already framed as an HTTP chunk
        QByteArray etag;
        QByteArray lastModified;
        int conditionalRefusal = 0; // the status a conditional request gets; 0: answered as any other
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    Route* routeFor(const QByteArray& target);
    static bool notModified(const Route& route, const Request& request);
    static void send(QTcpSocket* socket, const Response& response);
    static void sendEndless(QTcpSocket* socket, const Response& response, const QByteArray& chunk);

    QTcpServer m_server;
    QHash<QByteArray, Route> m_routes;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
};
