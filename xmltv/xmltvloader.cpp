#include "xmltvloader.h"

#include "xmltvreader.h"

#include <QThread>

XmltvLoader::XmltvLoader(QObject* parent) : QObject(parent) {}

XmltvLoader::~XmltvLoader()
{
    cancel();
    finishThread();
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

void XmltvLoader::start(const QString& path)
{
    if (m_thread)
        return;
    m_cancel = false;
    // The worker only posts to this object; a post still queued when it is destroyed is dropped with it.
    m_thread = QThread::create([this, path] {
        XmltvReader reader;
        reader.setCancelFlag(&m_cancel);
        reader.setProgress([this](qint64 done, qint64 total) {
            QMetaObject::invokeMethod(
                this, [this, done, total] { emit progress(done, total); }, Qt::QueuedConnection);
        });
        try {
            auto guide = std::make_shared<XmltvGuide>(reader.readFile(path));
            QMetaObject::invokeMethod(
                this,
                [this, guide] {
                    finishThread();
                    m_guide = std::move(*guide);
                    emit loaded();
                },
                Qt::QueuedConnection);
        } catch (const Error& e) {
            const QString message = e.message();
            QMetaObject::invokeMethod(
                this,
                [this, message] {
                    finishThread();
                    emit failed(message);
                },
                Qt::QueuedConnection);
        }
    });
    m_thread->start();
}
