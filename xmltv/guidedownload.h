#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QSettings;
class QNetworkReply;
class QTemporaryFile;
class QTimer;

// Downloads a guide into a temporary file. A download counts as finished only when the whole body is on
// disk: one that passes the size limit, cannot be written, runs past its deadline, is cancelled, fails, or
// ends before the length the server announced is reported as failed and its file removed. One at a time.
// Given the validators of a copy kept from an earlier download, the request is conditional: a server that
// answers "not modified" (304) sends no body, and notModified() is emitted instead of finished(); to a plain
// request a 304 is a failure. Validators longer than 1 KB or not printable ASCII are neither sent nor kept,
// and a server that answers a conditional request 431 or 400 is asked once more without them.
class GuideDownload : public QObject
{
    Q_OBJECT

public:
    explicit GuideDownload(QObject* parent = nullptr);
    ~GuideDownload() override; // aborts a running download

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    // The ETag and Last-Modified the server gave for the copy at hand; empty ones are not sent.
    void setValidators(const QByteArray& etag, const QByteArray& lastModified);

    // Ignored while a download is running.
    void start(const QUrl& url);
    void cancel();
    bool running() const { return m_reply != nullptr; }

    // The finished download's file, kept until discard() or the next start().
    QString fileName() const;
    void discard();
    // The finished download's validators, for a conditional request next time.
    QByteArray etag() const { return m_etag; }
    QByteArray lastModified() const { return m_lastModified; }

    // What kind of failure the last one was, as a short key ("status 404", "deadline", ...): failures of one
    // kind repeat the same key, whatever their wording.
    QString failureKind() const { return m_failureKind; }

signals:
    void progress(qint64 bytesReceived, qint64 bytesTotal); // total is -1 when unknown
    void finished();
    void notModified();
    void failed(const QString& message);

private:
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    QString store(const QByteArray& data); // empty, or why the download must not go on
    QString refusalKind() const;
    void stop(const QString& kind, const QString& message);
    void fail(const QString& kind, const QString& message);
    QString tooLargeMessage() const;

    QNetworkAccessManager* m_network;
    QTimer* m_deadline;
    QNetworkReply* m_reply = nullptr;
    std::unique_ptr<QTemporaryFile> m_file;
    QString m_stopReason; // why this side stopped the transfer, if it did
    QString m_stopKind;
    QString m_failureKind;
    QByteArray m_requestEtag;
    QByteArray m_requestLastModified;
    QUrl m_url;                 // as asked for, before any redirect
    bool m_conditional = false; // the running request carries validators
    QByteArray m_etag;
    QByteArray m_lastModified;
    qint64 m_received = 0;
    qint64 m_maxBytes = 200LL << 20;
    int m_timeoutMs = 60000;
};

// Makes the downloader of each guide download.
using GuideDownloadFactory = std::function<std::unique_ptr<GuideDownload>()>;

// The factory of real downloaders, each with the deadline and size cap the settings give at that moment.
// settings must outlive the factory.
GuideDownloadFactory networkGuideDownloads(const QSettings& settings);
