#pragma once

#include "pageloader.h"

#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

// The page loader over HTTP(S) with Qt Network: a plain GET of each address (see PageLoader for what a
// batch promises), each response's body read on a pool of two parse threads.
class NetworkPageLoader : public PageLoader
{
public:
    explicit NetworkPageLoader(QObject* parent = nullptr);
    ~NetworkPageLoader() override;

    QStringList pegar_paginas(const QStringList& urls, const PageDone& pageDone = {}) override;

private:
    QNetworkAccessManager& manager(int slot);
    QNetworkReply* request(const QString& url, int slot);

    // Made on first use. A manager opens at most six connections to a host and queues further requests
    // behind them, so request i of a batch goes through manager i / 6: all pages of a batch are in flight at
    // once.
    std::vector<std::unique_ptr<QNetworkAccessManager>> m_managers;
};

// The factory of real loaders, each with the given page deadline.
PageLoaderFactory networkPageLoaderFactory(int timeoutMs = PageLoader::DefaultTimeoutMs);
