#pragma once

#include "caldavclient.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

class QNetworkReply;

// The calendar's requests over HTTP(S) with Qt Network (see CalDavClient).
class NetworkCalDavClient final : public CalDavClient
{
public:
    explicit NetworkCalDavClient(QObject* parent = nullptr);
    ~NetworkCalDavClient() override; // requests still running are aborted and call back no one

    void put(const QUrl& url, const QByteArray& body, const QByteArray& etag, Done done) override;
    void remove(const QUrl& url, const QByteArray& etag, Done done) override;
    void get(const QUrl& url, Done done) override;
    int requestsSent() const override { return m_sent; }

private:
    QNetworkRequest request(const QUrl& url) const;
    void watch(QNetworkReply* reply, Done done);

    QNetworkAccessManager m_network;
    int m_sent = 0;
};
