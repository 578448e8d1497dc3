#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QVector>

#include <memory>

// A real CalDAV server on 127.0.0.1 for the publishing tests, in a temporary folder on a free port, and an
// independent client (python3-caldav) to read it back and write to it as another program would.
class CalDavTestServer
{
public:
    enum class Kind { Radicale, Xandikos };

    explicit CalDavTestServer(Kind kind) : m_kind(kind) {}
    ~CalDavTestServer() { stop(); }

    // False (with why) when the server cannot be started here: the test skips.
    bool start(QString* why)
    {
        if (!m_port) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0)) {
                *why = QStringLiteral("no free port");
                return false;
            }
            m_port = probe.serverPort();
        }
        const QString program = QStandardPaths::findExecutable(
            m_kind == Kind::Radicale ? QStringLiteral("radicale") : QStringLiteral("xandikos"));
        if (program.isEmpty() || !m_dir.isValid()) {
            *why = QStringLiteral("the server is not installed");
            return false;
        }
        QStringList arguments;
        if (m_kind == Kind::Radicale)
            arguments << u"--server-hosts"_qs << QStringLiteral("127.0.0.1:%1").arg(m_port)
                      << u"--storage-filesystem-folder"_qs << m_dir.path() << u"--auth-type"_qs << u"none"_qs
                      << u"--rights-type"_qs << u"owner_write"_qs;
        else
            arguments << u"--defaults"_qs << u"-d"_qs << m_dir.path() << u"-p"_qs << QString::number(m_port)
                      << u"-l"_qs << u"127.0.0.1"_qs;
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->start(program, arguments);
        // The server is ready once it takes connections; this waits on its start-up, not on a clock.
        for (int i = 0; i < 100 && m_process->state() != QProcess::NotRunning; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(100)) {
                if (!m_made && m_kind == Kind::Radicale && !client({u"make"_qs}))
                    break;
                m_made = true;
                return true;
            }
            m_process->waitForFinished(100);
        }
        *why = QStringLiteral("the server did not start");
        stop();
        return false;
    }

    void stop()
    {
        if (!m_process)
            return;
        m_process->terminate();
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(5000);
        m_process.reset();
    }

    QUrl collection() const
    {
        if (!m_calendar.isEmpty())
            return QUrl(QStringLiteral("http://127.0.0.1:%1/tv/%2/").arg(m_port).arg(m_calendar));
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2")
                        .arg(m_port)
                        .arg(m_kind == Kind::Radicale ? u"/tv/agenda/"_qs : u"/user/calendars/calendar/"_qs));
    }
    // Radicale: makes another empty calendar beside the first and makes it the one collection() names.
    bool makeCalendar(const QString& name)
    {
        m_calendar = name;
        return client({u"make"_qs});
    }
    // Radicale names the collection's owner by the user given; any password passes.
    QString user() const { return m_kind == Kind::Radicale ? u"tv"_qs : QString(); }
    QString password() const { return m_kind == Kind::Radicale ? u"segredo"_qs : QString(); }

    // What the independent client reads: one object per event, with href, uid, summary, sequence, start,
    // rrule and alarms ([action, trigger seconds, description]).
    QVector<QJsonObject> events()
    {
        QByteArray out;
        QVector<QJsonObject> found;
        if (!client({u"list"_qs}, &out))
            return found;
        for (const QByteArray& line : out.split('\n')) {
            if (!line.trimmed().isEmpty())
                found.append(QJsonDocument::fromJson(line).object());
        }
        return found;
    }
    bool putForeign(const QString& uid, const QString& summary) { return client({u"put"_qs, uid, summary}); }
    bool editSummary(const QString& uid, const QString& summary)
    {
        return client({u"edit"_qs, uid, summary});
    }
    bool remove(const QString& uid) { return client({u"delete"_qs, uid}); }

private:
    bool client(const QStringList& command, QByteArray* out = nullptr)
    {
        QProcess python;
        python.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        python.start(u"/usr/bin/python3"_qs, QStringList{QStringLiteral(CALENDARCLIENT_PATH),
                                                         collection().toString(), user(), password()} +
                                                 command);
        if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
            python.exitCode() != 0)
            return false;
        if (out)
            *out = python.readAllStandardOutput();
        return true;
    }

    Kind m_kind;
    QTemporaryDir m_dir;
    quint16 m_port = 0;
    QString m_calendar; // empty: the first one
    bool m_made = false;
    std::unique_ptr<QProcess> m_process;
};
