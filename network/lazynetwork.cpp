#include "lazynetwork.h"

#include "logging.h"
#include "xmltvsettings.h"

#include <QLibrary>
#include <QTimer>
#include <QUrl>

namespace {

using NewPageLoader = PageLoader* (*)(int timeoutMs);
using NewGuideDownload = GuideDownload* (*)(int timeoutMs, qint64 maxBytes);

// The module, loaded once for the whole program; what failed is kept, so a missing module is looked for
// once and told once.
struct NetworkModule
{
    NewPageLoader newPageLoader = nullptr;
    NewGuideDownload newGuideDownload = nullptr;
    QString failure;
};

const NetworkModule& LoadedModule(const QString& path)
{
    static const NetworkModule module = [&path] {
        NetworkModule loaded;
        // Never unloaded: objects it made may outlive any owner we could name.
        QLibrary library(path);
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            loaded.failure = library.errorString();
        } else {
            loaded.newPageLoader = reinterpret_cast<NewPageLoader>(library.resolve("zelintoNewPageLoader"));
            loaded.newGuideDownload =
                reinterpret_cast<NewGuideDownload>(library.resolve("zelintoNewGuideDownload"));
            if (!loaded.newPageLoader || !loaded.newGuideDownload)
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
        if (m_running)
            return;
        m_running = true;
        QTimer::singleShot(0, this, [this] {
            m_running = false;
            emit failed(m_reason);
        });
    }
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

} // namespace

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
        const NetworkModule& module = LoadedModule(modulePath);
        if (!module.newGuideDownload)
            return std::make_unique<UnavailableGuideDownload>(UnavailableText(modulePath, module));
        return std::unique_ptr<GuideDownload>(
            module.newGuideDownload(xmltvDownloadTimeoutMs(settings), xmltvMaxDownloadBytes(settings)));
    };
}
