#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QUrl;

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
    using QObject::QObject;
    ~GuideDownload() override = default; // a download that goes is aborted

    virtual void setTimeoutMs(int ms) = 0;
    virtual void setMaxBytes(qint64 bytes) = 0;
    // The ETag and Last-Modified the server gave for the copy at hand; empty ones are not sent.
    virtual void setValidators(const QByteArray& etag, const QByteArray& lastModified) = 0;

    // Ignored while a download is running.
    virtual void start(const QUrl& url) = 0;
    virtual void cancel() = 0;
    virtual bool running() const = 0;

    // The finished download's file, kept until discard() or the next start().
    virtual QString fileName() const = 0;
    virtual void discard() = 0;
    // The finished download's validators, for a conditional request next time.
    virtual QByteArray etag() const = 0;
    virtual QByteArray lastModified() const = 0;

    // What kind of failure the last one was, as a short key ("status 404", "deadline", ...): failures of one
    // kind repeat the same key, whatever their wording.
    virtual QString failureKind() const = 0;

signals:
    void progress(qint64 bytesReceived, qint64 bytesTotal); // total is -1 when unknown
    void finished();
    void notModified();
    void failed(const QString& message);
};

// Makes the downloader of each guide download.
using GuideDownloadFactory = std::function<std::unique_ptr<GuideDownload>()>;
