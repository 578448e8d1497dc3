#pragma once

#include "guidedownload.h"

#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSettings;
class QTemporaryFile;
class QTimer;

// The guide download over HTTP(S) with Qt Network (see GuideDownload for what it promises).
class NetworkGuideDownload final : public GuideDownload
{
public:
    explicit NetworkGuideDownload(QObject* parent = nullptr);
    ~NetworkGuideDownload() override; // aborts a running download

    void setTimeoutMs(int ms) override { m_timeoutMs = ms; }
    void setMaxBytes(qint64 bytes) override { m_maxBytes = bytes; }
    void setValidators(const QByteArray& etag, const QByteArray& lastModified) override;

    void start(const QUrl& url) override;
    void cancel() override;
    bool running() const override { return m_reply != nullptr; }
    QString fileName() const override;
    void discard() override;
    QByteArray etag() const override { return m_etag; }
    QByteArray lastModified() const override { return m_lastModified; }
    QString failureKind() const override { return m_failureKind; }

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

// The factory of real downloaders, each with the deadline and size cap the settings give at that moment.
// settings must outlive the factory.
GuideDownloadFactory networkGuideDownloads(const QSettings& settings);
