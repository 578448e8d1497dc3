#pragma once

#include "xmltvguide.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// Reads a guide file on a worker thread so the window stays responsive; progress and the outcome come back
// as signals on the loader's own thread. One read at a time.
// Nothing ever waits for the worker: a loader destroyed during a read (the program ending, a window going)
// cancels it and leaves at once; the worker stops at its next check, or runs on with nobody to tell until
// the process ends, and its outcome is dropped. It writes nothing but the kept copy, which it replaces
// whole or not at all (see KeepGuideCopy).
class XmltvLoader : public QObject
{
    Q_OBJECT

public:
    // What the worker does instead of reading the file with an XmltvReader, for tests: it sees the cancel
    // flag and reports progress as the reader does.
    using ReadGuide = std::function<XmltvGuide(const QString& path, const std::atomic_bool& cancel,
                                               const std::function<void(qint64, qint64)>& progress)>;

    explicit XmltvLoader(QObject* parent = nullptr);
    ~XmltvLoader() override; // cancels a running read and leaves it, never waiting for it

    // Ignored while a read is running. With keepCopyAt, a guide read well is also copied there (see
    // KeepGuideCopy) on the worker thread; a copy that fails leaves the read good and says why in
    // keepError().
    void start(const QString& path, const QString& keepCopyAt = QString());
    void cancel();
    bool running() const { return m_worker != nullptr; }

    // The guide of the last read that succeeded.
    const XmltvGuide& guide() const { return m_guide; }
    // Why the last read's copy could not be kept; empty when it was, or none was asked for.
    QString keepError() const { return m_keepError; }

    // The registered channels the reads started from now on match the guide's channels against by name
    // (MatchChannels), on the worker: a guide of hundreds of thousands of channels would hold the window's
    // thread for as long. None: no matching.
    void setChannelsToMatch(const QStringList& canais) { m_channelsToMatch = canais; }
    // The last read's matches (guide channel id -> canal), and the channels they were made against.
    const QHash<QString, QString>& matchedChannels() const { return m_matched; }
    const QStringList& matchedAgainst() const { return m_matchedAgainst; }
    // Frees the guide read, and hands the memory it held back to the system: a large guide is hundreds of
    // thousands of small blocks, which the allocator would otherwise keep for a program that idles in the
    // tray.
    void releaseGuide();

    // The workers still running, those left by loaders that are gone included.
    static int readsRunning();
    // For tests: every read started from now on goes through read; empty restores the reader. Set it only
    // while no read is starting.
    static void setGuideReader(ReadGuide read);

signals:
    void progress(qint64 bytesRead, qint64 totalBytes);
    void loaded();
    void failed(const QString& message);

private:
    struct Worker;

    std::shared_ptr<Worker> m_worker; // the running read's, shared with its thread; null between reads
    XmltvGuide m_guide;
    QString m_keepError;
    QStringList m_channelsToMatch;
    QHash<QString, QString> m_matched;
    QStringList m_matchedAgainst;
};
