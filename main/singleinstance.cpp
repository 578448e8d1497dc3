#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace {

const QByteArray ShowRequest = "show\n";
const QByteArray Acknowledged = "ok\n";
// Between two tries while the running program is still starting or ending.
constexpr int RetryMs = 20;

QString KeyFolder(const QString& folder)
{
    // The same folder reached through a symbolic link is the same data.
    const QString canonical = QDir(folder).canonicalPath();
    return canonical.isEmpty() ? QDir(folder).absolutePath() : canonical;
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_lock(QDir(folder).filePath(QStringLiteral("zelinto.lock")))
{
    const QByteArray key = KeyFolder(folder).toUtf8() + '\0' + QByteArray::number(getuid());
    m_name = QStringLiteral("zelinto-") +
             QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    // The lock is held for as long as the program runs: only a lock whose process is gone is stale, never one
    // that is merely old.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::becomePrimary()
{
    const QDeadlineTimer deadline(HandOverMs);
    for (;;) {
        // tryLock takes over a lock whose owner is no longer running.
        if (m_lock.tryLock(0)) {
            listen();
            return true;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            // A folder that takes no lock file (read-only, say): only the server can tell whether another
            // program runs here.
            if (handOver(deadline))
                return false;
            listen();
            return true;
        }
        if (handOver(deadline))
            return false;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(RetryMs);
    }
}

bool SingleInstance::handOver(const QDeadlineTimer& deadline)
{
    QLocalSocket running;
    running.connectToServer(m_name);
    if (!running.waitForConnected(int(deadline.remainingTime())))
        return false;
    running.write(ShowRequest);
    // The answer comes once the running program's event loop reads the request; it may still be busy
    // starting. A program that is ending closes the connection without answering.
    while (!running.canReadLine()) {
        if (running.state() != QLocalSocket::ConnectedState || deadline.hasExpired() ||
            !running.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    m_handedOver = running.readLine() == Acknowledged;
    return m_handedOver;
}

void SingleInstance::listen()
{
    // Whatever is left under the name belongs to a program that ended without cleaning up: only the lock's
    // holder gets here.
    QLocalServer::removeServer(m_name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server.nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                while (client->canReadLine()) {
                    if (client->readLine() != ShowRequest)
                        continue;
                    // Answered before the window is shown, so the later start can end at once.
                    client->write(Acknowledged);
                    client->flush();
                    emit showRequested();
                }
            });
        }
    });
    // Failing to listen only loses the window's coming to the front; the lock still keeps a second program
    // from running.
    m_server.listen(m_name);
}

void SingleInstance::stopAnswering()
{
    m_server.close();
}
