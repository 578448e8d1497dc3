#include "xmltvloader.h"

#include "keptguide.h"
#include "xmltvreader.h"

#include <QThread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

XmltvLoader::XmltvLoader(QObject* parent) : QObject(parent) {}

XmltvLoader::~XmltvLoader()
{
    cancel();
    finishThread();
}

void XmltvLoader::releaseGuide()
{
    if (m_guide.programmes.isEmpty() && m_guide.channels.isEmpty())
        return;
    m_guide = XmltvGuide();
#if defined(__GLIBC__)
    // glibc keeps freed blocks (those of the reader's thread in an arena of their own) until asked.
    malloc_trim(0);
#endif
}

void XmltvLoader::cancel()
{
    m_cancel = true;
}

void XmltvLoader::finishThread()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void XmltvLoader::postFailure(const QString& message)
{
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            finishThread();
            emit failed(message);
        },
        Qt::QueuedConnection);
}

void XmltvLoader::start(const QString& path, const QString& keepCopyAt)
{
    if (m_thread)
        return;
    m_cancel = false;
    // The worker only posts to this object; a post still queued when it is destroyed is dropped with it.
    m_thread = QThread::create([this, path, keepCopyAt] {
        XmltvReader reader;
        reader.setCancelFlag(&m_cancel);
        reader.setProgress([this](qint64 done, qint64 total) {
            QMetaObject::invokeMethod(
                this, [this, done, total] { emit progress(done, total); }, Qt::QueuedConnection);
        });
        // Nothing may leave the thread: an exception there would end the program.
        try {
            auto guide = std::make_shared<XmltvGuide>(reader.readFile(path));
            QString keepError;
            if (!keepCopyAt.isEmpty()) {
                try {
                    KeepGuideCopy(path, keepCopyAt);
                } catch (const Error& e) {
                    keepError = e.message();
                }
            }
            QMetaObject::invokeMethod(
                this,
                [this, guide, keepError] {
                    finishThread();
                    m_guide = std::move(*guide);
                    m_keepError = keepError;
                    emit loaded();
                },
                Qt::QueuedConnection);
        } catch (const Error& e) {
            postFailure(e.message());
        } catch (const std::bad_alloc&) {
            postFailure(QStringLiteral("Não há memória suficiente para ler o guia."));
        } catch (const std::exception& e) {
            postFailure(
                QStringLiteral("A leitura do guia falhou: %1.").arg(QString::fromLocal8Bit(e.what())));
        } catch (...) {
            postFailure(QStringLiteral("A leitura do guia falhou por um erro desconhecido."));
        }
    });
    m_thread->start();
}
