#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray ShowRequest = "show\n";
const QByteArray Acknowledged = "ok\n";
// Between two tries while the running program is still starting or ending.
constexpr int RetryMs = 20;

// A request longer than this is no start of ours: the connection is dropped.
constexpr int MaxRequestBytes = 4096;

QString KeyFolder(const QString& folder)
{
    // The same folder reached through a symbolic link is the same data.
    const QString canonical = QDir(folder).canonicalPath();
    return canonical.isEmpty() ? QDir(folder).absolutePath() : canonical;
}

QByteArray SocketPath(const QString& name)
{
    return QFile::encodeName(QDir(QDir::tempPath()).filePath(name));
}

bool FillAddress(sockaddr_un& address, const QByteArray& path)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

// Whether the other end of a connection runs as this user: the folder's program takes requests only from
// its own user's starts, and a start hands its request only to its own user's program.
bool PeerIsUs(int socket)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
}

// Waits until the socket is ready for events; false when the deadline passed first or it failed.
bool WaitFor(int socket, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd ready{socket, events, 0};
        const int ms = int(std::min<qint64>(std::max<qint64>(0, deadline.remainingTime()), 60000));
        const int result = poll(&ready, 1, ms);
        if (result > 0)
            return true;
        if (result == 0) {
            if (deadline.hasExpired())
                return false;
            continue;
        }
        if (errno != EINTR)
            return false;
    }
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

SingleInstance::~SingleInstance()
{
    stopAnswering();
    for (const int client : m_clients)
        ::close(client);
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
    sockaddr_un address;
    if (!FillAddress(address, SocketPath(m_name)))
        return false;
    const int running = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (running < 0)
        return false;
    const auto closeSocket = qScopeGuard([running] { ::close(running); });
    // No program listening (none runs, or its socket was left behind) refuses at once; one that is busy
    // with earlier starts may have no room yet: the caller tries again.
    if (::connect(running, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !PeerIsUs(running))
        return false;
    if (!WaitFor(running, POLLOUT, deadline) ||
        send(running, ShowRequest.constData(), std::size_t(ShowRequest.size()), MSG_NOSIGNAL) !=
            ShowRequest.size())
        return false;
    // The answer comes once the running program's event loop reads the request; it may still be busy
    // starting. A program that is ending closes the connection without answering.
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!WaitFor(running, POLLIN, deadline))
            return false;
        char chunk[64];
        const ssize_t got = ::read(running, chunk, sizeof chunk);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            return false;
        if (got > 0)
            answer.append(chunk, got);
    }
    m_handedOver = answer.left(answer.indexOf('\n') + 1) == Acknowledged;
    return m_handedOver;
}

void SingleInstance::listen()
{
    // Failing to listen only loses the window's coming to the front; the lock still keeps a second program
    // from running.
    const QByteArray path = SocketPath(m_name);
    sockaddr_un address;
    if (!FillAddress(address, path))
        return;
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listening < 0)
        return;
    // Whatever is left under the name belongs to a program that ended without cleaning up: only the lock's
    // holder gets here.
    ::unlink(path.constData());
    if (bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(listening, 16) != 0) {
        ::close(listening);
        return;
    }
    m_listening = listening;
    m_socketPath = path;
    m_accept = new QSocketNotifier(listening, QSocketNotifier::Read, this);
    connect(m_accept, &QSocketNotifier::activated, this, &SingleInstance::acceptClients);
}

void SingleInstance::acceptClients()
{
    for (;;) {
        const int client = accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            if (errno == EINTR)
                continue;
            return; // nothing more waiting
        }
        if (!PeerIsUs(client)) {
            ::close(client);
            continue;
        }
        answer(client);
    }
}

void SingleInstance::answer(int client)
{
    m_clients.insert(client);
    auto* notifier = new QSocketNotifier(client, QSocketNotifier::Read, this);
    auto received = std::make_shared<QByteArray>();
    connect(notifier, &QSocketNotifier::activated, this, [this, client, notifier, received] {
        bool open = true;
        for (;;) {
            char chunk[256];
            const ssize_t got = ::read(client, chunk, sizeof chunk);
            if (got > 0) {
                received->append(chunk, got);
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            open = got < 0 && errno == EAGAIN;
            break;
        }
        for (qsizetype end = received->indexOf('\n'); end >= 0; end = received->indexOf('\n')) {
            const QByteArray line = received->left(end + 1);
            received->remove(0, end + 1);
            if (line != ShowRequest)
                continue;
            // Answered before the window is shown, so the later start can end at once.
            send(client, Acknowledged.constData(), std::size_t(Acknowledged.size()), MSG_NOSIGNAL);
            emit showRequested();
        }
        if (!open || received->size() > MaxRequestBytes)
            closeClient(client, notifier);
    });
}

void SingleInstance::closeClient(int client, QSocketNotifier* notifier)
{
    notifier->setEnabled(false);
    notifier->deleteLater();
    m_clients.erase(client);
    ::close(client);
}

void SingleInstance::stopAnswering()
{
    if (m_listening < 0)
        return;
    delete m_accept;
    m_accept = nullptr;
    ::close(m_listening);
    m_listening = -1;
    ::unlink(m_socketPath.constData());
}
