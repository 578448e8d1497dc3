#pragma once

#include "xmltvguide.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

// Reads a guide file on a worker thread so the window stays responsive; progress and the outcome come back
// as signals on the loader's own thread. One read at a time.
class XmltvLoader : public QObject
{
    Q_OBJECT

public:
    explicit XmltvLoader(QObject* parent = nullptr);
    ~XmltvLoader() override; // cancels a running read and waits for it

    // Ignored while a read is running. With keepCopyAt, a guide read well is also copied there (see
    // KeepGuideCopy) on the worker thread; a copy that fails leaves the read good and says why in
    // keepError().
    void start(const QString& path, const QString& keepCopyAt = QString());
    void cancel();
    bool running() const { return m_thread != nullptr; }

    // The guide of the last read that succeeded.
    const XmltvGuide& guide() const { return m_guide; }
    // Why the last read's copy could not be kept; empty when it was, or none was asked for.
    QString keepError() const { return m_keepError; }
    // Frees the guide read, and hands the memory it held back to the system: a large guide is hundreds of
    // thousands of small blocks, which the allocator would otherwise keep for a program that idles in the
    // tray.
    void releaseGuide();

signals:
    void progress(qint64 bytesRead, qint64 totalBytes);
    void loaded();
    void failed(const QString& message);

private:
    void finishThread();
    void postFailure(const QString& message); // from the worker thread

    QThread* m_thread = nullptr;
    std::atomic_bool m_cancel{false};
    XmltvGuide m_guide;
    QString m_keepError;
};
