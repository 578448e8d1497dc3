#include "networkguidedownload.h"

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

// The network's failures in the user's words; Qt's own text, in English, only follows them.
QString NetworkFailureText(QNetworkReply::NetworkError error, int status)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("o servidor recusou a conexão");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("o servidor fechou a conexão antes do fim do guia");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral(
            "o servidor não foi encontrado; verifique o endereço e a conexão com a internet");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("o servidor não respondeu a tempo");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("a conexão foi interrompida");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("a conexão segura com o servidor não pôde ser estabelecida");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return QStringLiteral("a rede não está disponível");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("o servidor redirecionou o pedido vezes demais");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("o servidor redirecionou o pedido para um endereço inseguro");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("o proxy da rede não deixou o pedido passar");
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::AuthenticationRequiredError:
        return QStringLiteral("o servidor negou o acesso ao guia (resposta %1)").arg(status);
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError:
        return QStringLiteral("o guia não existe nesse endereço (resposta %1)").arg(status);
    default:
        break;
    }
    if (status >= 500)
        return QStringLiteral("o servidor está com problemas (resposta %1)").arg(status);
    if (status >= 300)
        return QStringLiteral("o servidor recusou o pedido (resposta %1)").arg(status);
    return QStringLiteral("falha na comunicação com o servidor");
}

// Qt's text, in parentheses after the user's words; nothing when it says nothing. An HTTP error's text only
// repeats the address and the status, and is left out.
QString EngineTextAfter(const QString& text)
{
    QString said = text.trimmed();
    while (said.endsWith(u':') || said.endsWith(u'.'))
        said.chop(1);
    said = said.trimmed();
    return said.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(said);
}

} // namespace

NetworkGuideDownload::NetworkGuideDownload(QObject* parent)
    : GuideDownload(parent), m_network(new QNetworkAccessManager(this)), m_deadline(new QTimer(this))
{
    // The transfer time-out only watches for silence; a slow trickle needs a deadline of its own.
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        stop(QStringLiteral("deadline"),
             QStringLiteral("Não foi possível baixar o guia de %1: o tempo de espera acabou.")
                 .arg(m_reply->url().toDisplayString()));
    });
}

NetworkGuideDownload::~NetworkGuideDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QString NetworkGuideDownload::fileName() const
{
    return m_file ? m_file->fileName() : QString();
}

void NetworkGuideDownload::discard()
{
    m_file.reset();
}

void NetworkGuideDownload::setValidators(const QByteArray& etag, const QByteArray& lastModified)
{
    m_requestEtag = UsableValidator(etag);
    m_requestLastModified = UsableValidator(lastModified);
}

void NetworkGuideDownload::start(const QUrl& url)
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
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &NetworkGuideDownload::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &NetworkGuideDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &GuideDownload::progress);
    connect(m_reply, &QNetworkReply::finished, this, &NetworkGuideDownload::onFinished);
    m_deadline->start(m_timeoutMs);
}

void NetworkGuideDownload::cancel()
{
    if (m_reply)
        stop(QStringLiteral("cancelled"), QStringLiteral("O download do guia foi cancelado."));
}

QString NetworkGuideDownload::tooLargeMessage() const
{
    return QStringLiteral("O guia foi recusado: o download passa do limite de %1 MB.")
        .arg((m_maxBytes + (1 << 20) - 1) >> 20);
}

void NetworkGuideDownload::onMetaDataChanged()
{
    // A body announced as too large is refused before any of it is stored.
    bool known = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > m_maxBytes)
        stop(QStringLiteral("size"), tooLargeMessage());
}

void NetworkGuideDownload::onReadyRead()
{
    if (!m_stopReason.isEmpty())
        return;
    const QString refusal = store(m_reply->readAll());
    if (!refusal.isEmpty())
        stop(refusalKind(), refusal);
}

QString NetworkGuideDownload::store(const QByteArray& data)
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
QString NetworkGuideDownload::refusalKind() const
{
    return m_received > m_maxBytes ? QStringLiteral("size") : QStringLiteral("write");
}

void NetworkGuideDownload::stop(const QString& kind, const QString& message)
{
    if (m_stopReason.isEmpty()) {
        m_stopReason = message;
        m_stopKind = kind;
    }
    m_reply->abort(); // finishes the reply, and onFinished reports the reason
}

void NetworkGuideDownload::fail(const QString& kind, const QString& message)
{
    m_file.reset();
    m_failureKind = kind;
    emit failed(message);
}

void NetworkGuideDownload::onFinished()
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
        // A body that came compressed for the transfer and could not be expanded (damaged, or a bomb that
        // would expand far beyond what came) arrives with a good status: it is a failure of its own kind.
        const bool expansionFailed = reply->error() == QNetworkReply::UnknownContentError && status >= 200 &&
                                     status < 300 && !reply->rawHeader("Content-Encoding").isEmpty();
        // An HTTP error is of the kind of its status; the others of their network error.
        const QString kind = expansionFailed ? QStringLiteral("decompression")
                             : status >= 300 ? QStringLiteral("status %1").arg(status)
                                             : QStringLiteral("network %1").arg(int(reply->error()));
        const QString why = expansionFailed ? QStringLiteral("o guia veio compactado e não pôde ser "
                                                             "descompactado (está danificado, ou cresceria "
                                                             "além do razoável)")
                                            : NetworkFailureText(reply->error(), status);
        return fail(kind, QStringLiteral("Não foi possível baixar o guia de %1: %2%3.")
                              .arg(reply->url().toDisplayString(), why,
                                   status >= 300 ? QString() : EngineTextAfter(reply->errorString())));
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
        auto download = std::make_unique<NetworkGuideDownload>();
        download->setTimeoutMs(xmltvDownloadTimeoutMs(settings));
        download->setMaxBytes(xmltvMaxDownloadBytes(settings));
        return download;
    };
}
