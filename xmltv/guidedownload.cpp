#include "guidedownload.h"

#include "logging.h"
#include "xmltvsettings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// A validator is only sent back when it is one a server can take again: a server's odd answer (a huge ETag,
// control bytes) must not become a request every later refresh gets refused for.
constexpr qsizetype kMaxValidatorBytes = 1024;

QByteArray UsableValidator(const QByteArray& value)
{
    if (value.size() > kMaxValidatorBytes)
        return {};
    const bool printable =
        std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
    return printable ? value : QByteArray();
}

} // namespace

GuideDownload::GuideDownload(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_deadline(new QTimer(this))
{
    // The transfer time-out only watches for silence; a slow trickle needs a deadline of its own.
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        stop(QStringLiteral("deadline"),
             QStringLiteral("Não foi possível baixar o guia de %1: o tempo de espera acabou.")
                 .arg(m_reply->url().toDisplayString()));
    });
}

GuideDownload::~GuideDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QString GuideDownload::fileName() const
{
    return m_file ? m_file->fileName() : QString();
}

void GuideDownload::discard()
{
    m_file.reset();
}

void GuideDownload::setValidators(const QByteArray& etag, const QByteArray& lastModified)
{
    m_requestEtag = UsableValidator(etag);
    m_requestLastModified = UsableValidator(lastModified);
}

void GuideDownload::start(const QUrl& url)
{
    if (m_reply)
        return;
    m_stopReason.clear();
    m_stopKind.clear();
    m_failureKind.clear();
    m_etag.clear();
    m_lastModified.clear();
    m_received = 0;
    m_file = std::make_unique<QTemporaryFile>();
    if (!m_file->open()) {
        fail(QStringLiteral("temporary file"),
             QStringLiteral("Não foi possível criar um arquivo temporário para o guia: %1.")
                 .arg(m_file->errorString()));
        return;
    }
    m_url = url;
    QNetworkRequest request(url);
    if (!m_requestEtag.isEmpty())
        request.setRawHeader("If-None-Match", m_requestEtag);
    if (!m_requestLastModified.isEmpty())
        request.setRawHeader("If-Modified-Since", m_requestLastModified);
    m_conditional = !m_requestEtag.isEmpty() || !m_requestLastModified.isEmpty();
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &GuideDownload::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &GuideDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &GuideDownload::progress);
    connect(m_reply, &QNetworkReply::finished, this, &GuideDownload::onFinished);
    m_deadline->start(m_timeoutMs);
}

void GuideDownload::cancel()
{
    if (m_reply)
        stop(QStringLiteral("cancelled"), QStringLiteral("O download do guia foi cancelado."));
}

QString GuideDownload::tooLargeMessage() const
{
    return QStringLiteral("O guia foi recusado: o download passa do limite de %1 MB.")
        .arg((m_maxBytes + (1 << 20) - 1) >> 20);
}

void GuideDownload::onMetaDataChanged()
{
    // A body announced as too large is refused before any of it is stored.
    bool known = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > m_maxBytes)
        stop(QStringLiteral("size"), tooLargeMessage());
}

void GuideDownload::onReadyRead()
{
    if (!m_stopReason.isEmpty())
        return;
    const QString refusal = store(m_reply->readAll());
    if (!refusal.isEmpty())
        stop(refusalKind(), refusal);
}

QString GuideDownload::store(const QByteArray& data)
{
    m_received += data.size();
    if (m_received > m_maxBytes)
        return tooLargeMessage();
    // QFile buffers its writes: a full disk shows only when the buffer is flushed.
    if (m_file->write(data) != data.size() || !m_file->flush())
        return QStringLiteral("Não foi possível gravar o guia baixado em %1: %2.")
            .arg(m_file->fileName(), m_file->errorString());
    return {};
}

// What store() refused: too many bytes, or a write that failed.
QString GuideDownload::refusalKind() const
{
    return m_received > m_maxBytes ? QStringLiteral("size") : QStringLiteral("write");
}

void GuideDownload::stop(const QString& kind, const QString& message)
{
    if (m_stopReason.isEmpty()) {
        m_stopReason = message;
        m_stopKind = kind;
    }
    m_reply->abort(); // finishes the reply, and onFinished reports the reason
}

void GuideDownload::fail(const QString& kind, const QString& message)
{
    m_file.reset();
    m_failureKind = kind;
    emit failed(message);
}

void GuideDownload::onFinished()
{
    m_deadline->stop();
    QNetworkReply* reply = std::exchange(m_reply, nullptr);
    reply->deleteLater();
    if (!m_stopReason.isEmpty())
        return fail(m_stopKind, m_stopReason);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A server that refuses the request for its validators (headers too large, or not understood) is asked
    // once more without them.
    if (m_conditional && (status == 431 || status == 400)) {
        qCDebug(lcGuideRefresh) << "the server refused the validators with" << status << "; asking without";
        m_requestEtag.clear();
        m_requestLastModified.clear();
        return start(m_url);
    }
    // Only a conditional request may be answered "not modified": to a plain one it brings no guide at all.
    if (status == 304 && reply->error() == QNetworkReply::NoError && m_conditional) {
        m_file.reset();
        emit notModified();
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        const QString why = reply->error() == QNetworkReply::RemoteHostClosedError
                                ? QStringLiteral("o servidor fechou a conexão antes do fim do guia")
                                : reply->errorString();
        // An HTTP error is of the kind of its status; the others of their network error.
        const QString kind = status != 0 ? QStringLiteral("status %1").arg(status)
                                         : QStringLiteral("network %1").arg(int(reply->error()));
        return fail(kind, QStringLiteral("Não foi possível baixar o guia de %1: %2.")
                              .arg(reply->url().toDisplayString(), why));
    }
    const QString refusal = store(reply->readAll());
    if (!refusal.isEmpty())
        return fail(refusalKind(), refusal);
    if (status != 0 && status != 200)
        return fail(QStringLiteral("status %1").arg(status),
                    QStringLiteral("Não foi possível baixar o guia: o servidor respondeu %1.").arg(status));
    // The announced length counts the bytes on the wire, which are the stored ones unless the body came
    // compressed for the transfer and was expanded on arrival.
    bool known = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    const bool expanded = !reply->rawHeader("Content-Encoding").isEmpty() &&
                          reply->rawHeader("Content-Encoding").compare("identity", Qt::CaseInsensitive) != 0;
    if (known && !expanded && m_received != announced)
        return fail(QStringLiteral("truncated"),
                    QStringLiteral("O download do guia terminou antes do fim: chegaram %1 de %2 bytes, e o "
                                   "guia não foi lido.")
                        .arg(m_received)
                        .arg(announced));
    m_etag = UsableValidator(reply->rawHeader("ETag"));
    m_lastModified = UsableValidator(reply->rawHeader("Last-Modified"));
    emit finished();
}

GuideDownloadFactory networkGuideDownloads(const QSettings& settings)
{
    return [&settings] {
        auto download = std::make_unique<GuideDownload>();
        download->setTimeoutMs(xmltvDownloadTimeoutMs(settings));
        download->setMaxBytes(xmltvMaxDownloadBytes(settings));
        return download;
    };
}
