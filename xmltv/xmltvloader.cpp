#include "xmltvloader.h"

#include "channelmatch.h"
#include "keptguide.h"
#include "xmltvreader.h"

#include <QMutex>
#include <QMutexLocker>

#include <system_error>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::atomic_int g_readsRunning{0};

XmltvLoader::ReadGuide& GuideReader()
{
    static XmltvLoader::ReadGuide read;
    return read;
}

} // namespace

// What a read's thread shares with its loader. The thread holds it to its end, so a loader that is gone
// leaves the thread nothing freed to touch: it finds no owner and tells nobody.
struct XmltvLoader::Worker : std::enable_shared_from_this<Worker>
{
    std::atomic_bool cancel{false};
    QMutex mutex;
    XmltvLoader* owner = nullptr; // under mutex; null once the loader left the read

    // Runs call(owner) on the owner's thread if the read still has an owner and is still the one it runs.
    // A post still queued when the owner is destroyed is dropped with it.
    template <typename Call> void post(Call call)
    {
        const QMutexLocker lock(&mutex);
        if (!owner)
            return;
        XmltvLoader* loader = owner;
        QMetaObject::invokeMethod(
            loader,
            [loader, self = shared_from_this(), call = std::move(call)] {
                if (loader->m_worker == self)
                    call(*loader);
            },
            Qt::QueuedConnection);
    }
    // The outcome: the read is over for its loader.
    template <typename Call> void end(Call call)
    {
        post([call = std::move(call)](XmltvLoader& loader) {
            loader.m_worker.reset();
            call(loader);
        });
    }
    void leave()
    {
        cancel = true;
        const QMutexLocker lock(&mutex);
        owner = nullptr;
    }
};

XmltvLoader::XmltvLoader(QObject* parent) : QObject(parent) {}

XmltvLoader::~XmltvLoader()
{
    if (m_worker)
        m_worker->leave();
}

int XmltvLoader::readsRunning()
{
    return g_readsRunning.load();
}

void XmltvLoader::setGuideReader(ReadGuide read)
{
    GuideReader() = std::move(read);
}

void XmltvLoader::releaseGuide()
{
    if (m_guide.programmes.isEmpty() && m_guide.channels.isEmpty())
        return;
    m_guide = XmltvGuide();
    m_matched.clear();
    m_matchedAgainst.clear();
#if defined(__GLIBC__)
    // glibc keeps freed blocks (those of the reader's thread in an arena of their own) until asked.
    malloc_trim(0);
#endif
}

void XmltvLoader::cancel()
{
    if (m_worker)
        m_worker->cancel = true;
}

void XmltvLoader::start(const QString& path, const QString& keepCopyAt)
{
    if (m_worker)
        return;
    m_worker = std::make_shared<Worker>();
    m_worker->owner = this;
    ++g_readsRunning;
    const auto work = [worker = m_worker, path, keepCopyAt, canais = m_channelsToMatch,
                       read = GuideReader()] {
        const auto fail = [&worker](const QString& message) {
            worker->end([message](XmltvLoader& loader) { emit loader.failed(message); });
        };
        const auto progress = [&worker](qint64 done, qint64 total) {
            worker->post([done, total](XmltvLoader& loader) { emit loader.progress(done, total); });
        };
        // Nothing may leave the thread: an exception there would end the program.
        try {
            XmltvGuide guide;
            if (read) {
                guide = read(path, worker->cancel, progress);
            } else {
                XmltvReader reader;
                reader.setCancelFlag(&worker->cancel);
                reader.setProgress(progress);
                guide = reader.readFile(path);
            }
            QString keepError;
            if (!keepCopyAt.isEmpty()) {
                try {
                    KeepGuideCopy(path, keepCopyAt);
                } catch (const Error& e) {
                    keepError = e.message();
                }
            }
            QHash<QString, QString> matched =
                canais.isEmpty() ? QHash<QString, QString>() : MatchChannels(guide.channels, canais);
            auto result = std::make_shared<XmltvGuide>(std::move(guide));
            worker->end([result, keepError, canais, matched = std::move(matched)](XmltvLoader& loader) {
                loader.m_guide = std::move(*result);
                loader.m_keepError = keepError;
                loader.m_matched = matched;
                loader.m_matchedAgainst = canais;
                emit loader.loaded();
            });
        } catch (const Error& e) {
            fail(e.message());
        } catch (const std::bad_alloc&) {
            fail(QStringLiteral("Não há memória suficiente para ler o guia."));
        } catch (const std::exception& e) {
            fail(QStringLiteral("A leitura do guia falhou: %1.").arg(QString::fromLocal8Bit(e.what())));
        } catch (...) {
            fail(QStringLiteral("A leitura do guia falhou por um erro desconhecido."));
        }
        --g_readsRunning;
    };
    try {
        std::thread(work).detach();
    } catch (const std::system_error&) {
        --g_readsRunning;
        m_worker->end([](XmltvLoader& loader) {
            emit loader.failed(QStringLiteral("A leitura do guia não pôde começar: o sistema não criou a "
                                              "tarefa que a faria."));
        });
    }
}
