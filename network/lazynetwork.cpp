/*
 * Puts off loading the network module until something needs it. The page loader and guide download
 * factories call LoadedModule() whenever they are asked for an object, while the calendar and
 * password factories return thin wrappers that call it when first used. All of them share the one
 * result of a single load, so a failure lasts as long as the program runs. Where the module gives
 * no object maker, a local class takes its place, so callers get a working object and need no null
 * check for a missing module.
 */
#include "lazynetwork.h"

#include "logging.h"
#include "xmltvsettings.h"

#include <QLibrary>
#include <QTimer>
#include <QUrl>

namespace {

using NewPageLoader = PageLoader* (*)(int timeoutMs);
using NewGuideDownload = GuideDownload* (*)(int timeoutMs, qint64 maxBytes);
using NewCalDavClient = CalDavClient* (*)();
using NewSecretStore = SecretStore* (*)();

// The module, loaded once for the whole program; what failed is kept, so a missing module is looked for
// once and told once.
struct NetworkModule
{
    // Null when the library did not load or lacks the function. Users test just the pointer they
    // need, so a module lacking one function can still serve the others.
    NewPageLoader newPageLoader = nullptr;
    NewGuideDownload newGuideDownload = nullptr;
    NewCalDavClient newCalDavClient = nullptr;
    NewSecretStore newSecretStore = nullptr;
    // The reason as QLibrary gives it, for the log and for UnavailableText().
    QString failure;
};

// The path counts only in the first call: the static is initialized once, and later calls get the
// same module whatever path they pass.
const NetworkModule& LoadedModule(const QString& path)
{
    static const NetworkModule module = [&path] {
        NetworkModule loaded;
        // Never unloaded: objects it made may outlive any owner we could name.
        QLibrary library(path);
        // Symbols the module cannot find then make load() fail here, with a reason to tell, and
        // not at some later call into it.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            loaded.failure = library.errorString();
        } else {
            // Functions are found by their plain names, and the cast checks nothing: the module
            // must export them unmangled, with exactly the signatures of the aliases above.
            loaded.newPageLoader = reinterpret_cast<NewPageLoader>(library.resolve("zelintoNewPageLoader"));
            loaded.newGuideDownload =
                reinterpret_cast<NewGuideDownload>(library.resolve("zelintoNewGuideDownload"));
            loaded.newCalDavClient =
                reinterpret_cast<NewCalDavClient>(library.resolve("zelintoNewCalDavClient"));
            loaded.newSecretStore =
                reinterpret_cast<NewSecretStore>(library.resolve("zelintoNewDesktopSecretStore"));
            if (!loaded.newPageLoader || !loaded.newGuideDownload || !loaded.newCalDavClient ||
                !loaded.newSecretStore)
                loaded.failure = library.errorString();
        }
        if (!loaded.failure.isEmpty())
            qCWarning(lcNetwork).noquote() << "network module" << path << "not loaded:" << loaded.failure;
        return loaded;
    }();
    return module;
}

QString UnavailableText(const QString& path, const NetworkModule& module)
{
    return QStringLiteral("O Zelinto não conseguiu carregar a sua parte de rede (%1): %2.")
        .arg(path, module.failure);
}

// A download that fails as soon as it starts, told the way every failed download is: by a signal after
// start() has returned.
class UnavailableGuideDownload final : public GuideDownload
{
public:
    explicit UnavailableGuideDownload(QString reason) : m_reason(std::move(reason)) {}

    void setTimeoutMs(int) override {}
    void setMaxBytes(qint64) override {}
    void setValidators(const QByteArray&, const QByteArray&) override {}
    void start(const QUrl&) override
    {
        // A second start() before the failure is told is ignored, so the two give one signal.
        if (m_running)
            return;
        m_running = true;
        // The zero timer fires from the event loop. Having this object as context, it is dropped
        // if the download is destroyed first. The flag is cleared before the signal so that a
        // handler may call start() again.
        QTimer::singleShot(0, this, [this] {
            m_running = false;
            emit failed(m_reason);
        });
    }
    // A failure already on its way still arrives, so a cancelled download also ends with failed().
    void cancel() override {}
    bool running() const override { return m_running; }
    QString fileName() const override { return {}; }
    void discard() override {}
    QByteArray etag() const override { return {}; }
    QByteArray lastModified() const override { return {}; }
    QString failureKind() const override { return QStringLiteral("network module"); }

private:
    QString m_reason;
    bool m_running = false;
};

// Hands each request to the module's client, made at the first one.
class LazyCalDavClient final : public CalDavClient
{
public:
    explicit LazyCalDavClient(QString modulePath) : m_modulePath(std::move(modulePath)) {}

    void put(const QUrl& url, const QByteArray& body, const QByteArray& etag, Done done) override
    {
        client().put(url, body, etag, std::move(done));
    }
    void remove(const QUrl& url, const QByteArray& etag, Done done) override
    {
        client().remove(url, etag, std::move(done));
    }
    void get(const QUrl& url, Done done) override { client().get(url, std::move(done)); }
    // Asking for the count does not make the client: before the first request it is 0.
    int requestsSent() const override { return m_client ? m_client->requestsSent() : 0; }

private:
    // put(), remove() and get() all pass through here. The account and time-out are copied at each
    // call, so a change made between two requests holds from the next one.
    CalDavClient& client()
    {
        if (!m_client) {
            const NetworkModule& module = LoadedModule(m_modulePath);
            m_client.reset(module.newCalDavClient ? module.newCalDavClient() : nullptr);
            if (!m_client)
                m_client = std::make_unique<OfflineCalDavClient>();
            // The unique_ptr still owns the client: as a member it is destroyed before the QObject
            // base deletes its children, and a deleted child leaves its parent's list, so it is
            // not deleted twice.
            m_client->setParent(this);
        }
        // The account and the time-out are this object's: the publisher sets them here.
        m_client->setAccount(account());
        m_client->setTimeoutMs(timeoutMs());
        return *m_client;
    }

    QString m_modulePath;
    std::unique_ptr<CalDavClient> m_client;
};

// The desktop's store, looked for when first used; this session's memory when there is none.
class LazySecretStore final : public SecretStore
{
public:
    explicit LazySecretStore(QString modulePath) : m_modulePath(std::move(modulePath)) {}

    // Even this question loads the module and looks for the desktop's store, since the answer
    // depends on which store is found.
    bool persistent() const override { return real().persistent(); }
    std::optional<QString> lookup(const QString& collection, const QString& user) override
    {
        return real().lookup(collection, user);
    }
    bool store(const QString& collection, const QString& user, const QString& password) override
    {
        return real().store(collection, user, password);
    }
    void clear(const QString& collection, const QString& user) override { real().clear(collection, user); }

private:
    // The maker may also return null, as when no Secret Service answers. The choice made here is
    // kept for the life of this object: a service that starts later is not noticed. It is const,
    // with a mutable m_store, because persistent() is.
    SecretStore& real() const
    {
        if (!m_store) {
            const NetworkModule& module = LoadedModule(m_modulePath);
            m_store.reset(module.newSecretStore ? module.newSecretStore() : nullptr);
            if (!m_store)
                m_store = std::make_unique<MemorySecretStore>();
        }
        return *m_store;
    }

    QString m_modulePath;
    mutable std::unique_ptr<SecretStore> m_store;
};

} // namespace

// The time-out is fixed when the factory is made, unlike the limits of guide downloads, which are
// read again for each one.
PageLoaderFactory lazyPageLoaderFactory(const QString& modulePath, int timeoutMs)
{
    return [modulePath, timeoutMs]() -> std::unique_ptr<PageLoader> {
        const NetworkModule& module = LoadedModule(modulePath);
        if (!module.newPageLoader)
            return std::make_unique<OfflinePageLoader>();
        return std::unique_ptr<PageLoader>(module.newPageLoader(timeoutMs));
    };
}

GuideDownloadFactory lazyGuideDownloads(const QString& modulePath, const QSettings& settings)
{
    return [modulePath, &settings]() -> std::unique_ptr<GuideDownload> {
        // After a failed load, each download asked for gets the same kept reason without another
        // attempt.
        const NetworkModule& module = LoadedModule(modulePath);
        if (!module.newGuideDownload)
            return std::make_unique<UnavailableGuideDownload>(UnavailableText(modulePath, module));
        return std::unique_ptr<GuideDownload>(
            module.newGuideDownload(xmltvDownloadTimeoutMs(settings), xmltvMaxDownloadBytes(settings)));
    };
}

CalDavClientFactory lazyCalDavClients(const QString& modulePath)
{
    // Making the client loads nothing; that waits for its first request.
    return [modulePath]() -> std::unique_ptr<CalDavClient> {
        return std::make_unique<LazyCalDavClient>(modulePath);
    };
}

std::function<std::unique_ptr<SecretStore>()> lazySecretStores(const QString& modulePath)
{
    // The path is captured by value, so the caller's string need not outlive the factory.
    return [modulePath]() -> std::unique_ptr<SecretStore> {
        return std::make_unique<LazySecretStore>(modulePath);
    };
}
