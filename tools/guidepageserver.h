#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <optional>

class QTcpSocket;

// A stand-in for the operator's programme guide on 127.0.0.1: answers GET
// /NETServ/br/prog/canais_detalhes.jsp?selecaoid=-1&canalid=<id>&data=<d>%2F<m>%2F<yyyy> with the page a
// source gives for that channel and day (as text/html, so the page's own meta or Windows-1252 sets its
// characters), and anything else with 404. Each answer can be held back for a fixed latency, all requests
// independently of each other, as a distant server would.
class GuidePageServer : public QObject
{
    Q_OBJECT

public:
    // The page of a channel on a day; nothing for 404.
    using PageSource = std::function<std::optional<QByteArray>(int canalid, const QDate& day)>;

    // Pages from a folder: <canalid>_<day>-<month>-<year>.html (no leading zeros, as 5_3-1-2027.html), or
    // else <canalid>.html for every day of that channel.
    static PageSource folderSource(const QString& folder);
    // The file name the folder source looks for first.
    static QString pageFileName(int canalid, const QDate& day);

    explicit GuidePageServer(PageSource source, QObject* parent = nullptr);

    bool listen(quint16 port = 0); // 127.0.0.1 only; 0 picks a free port
    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const; // http://127.0.0.1:<port>
    QString errorString() const { return m_server.errorString(); }

    void setLatencyMs(int milliseconds) { m_latencyMs = milliseconds; }

signals:
    // One line per answered request, for a console: what was asked and the status given.
    void answered(const QString& line);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const QByteArray& target);

    QTcpServer m_server;
    PageSource m_source;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    int m_latencyMs = 0;
};
