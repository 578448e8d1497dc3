#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

#include <unistd.h>

namespace {

constexpr int AnswerMs = 1000;
const QByteArray ShowRequest = "show\n";

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent) : QObject(parent)
{
    const QByteArray key = QDir(folder).absolutePath().toUtf8() + '\0' + QByteArray::number(getuid());
    m_name = QStringLiteral("zelinto-") +
             QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
}

bool SingleInstance::becomePrimary()
{
    QLocalSocket running;
    running.connectToServer(m_name);
    if (running.waitForConnected(AnswerMs)) {
        running.write(ShowRequest);
        running.waitForBytesWritten(AnswerMs);
        running.disconnectFromServer();
        return false;
    }
    // Nobody answers: whatever is left under the name belongs to a program that ended without cleaning up.
    QLocalServer::removeServer(m_name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server.nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (client->readAll().contains(ShowRequest.trimmed()))
                    emit showRequested();
            });
        }
    });
    // Failing to listen only loses the guard against a second start; the program still runs.
    m_server.listen(m_name);
    return true;
}
