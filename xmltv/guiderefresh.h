#pragma once

#include "guidedownload.h"
#include "keptguide.h"
#include "xmltvguide.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class Clock;
class QSettings;
class XmltvLoader;

// Keeps the copy of the remembered guide source (see keptguide.h) fresh. At the first tick, and then every
// xmltvRefreshHours hours, it asks the source for a newer guide: an address with a conditional request (a
// "not modified" answer costs no read), a file by its size and time. A newer guide is read on a worker
// thread and kept. A failing source is reported once per kind of failure until a refresh succeeds again,
// even across restarts; after a failure the next try comes within the hour. Nothing here blocks the thread
// it runs on, and nothing its handlers meet (a lack of memory included) leaves them: it ends the try as a
// failure, told in Portuguese.
class GuideRefresh : public QObject
{
    Q_OBJECT

public:
    // settings and clock must outlive this object.
    GuideRefresh(QSettings& settings, const Clock& clock, GuideDownloadFactory downloads,
                 const QString& keptCopyPath, QObject* parent = nullptr);
    ~GuideRefresh() override;

    // Starts a refresh when one is due.
    void tick();
    // Starts a refresh now, unless one is running or no source is remembered.
    void refreshNow();
    // Stops a running refresh without reporting it: the import is reading a guide it will keep itself. A read
    // already past its end still keeps its copy.
    void cancel();
    bool running() const;
    // A reader of the kept copy could not read it: the next refresh, due at the next tick, asks the source
    // for the whole guide (no validators, whatever a file source's stamp) and keeps it anew.
    void keptCopyUnreadable();
    QDateTime nextTry() const { return m_nextTry; }

    // The guide of the last refresh that brought one, until releaseGuide().
    const XmltvGuide& guide() const;
    void releaseGuide();

    QString keptCopyPath() const { return m_keptCopyPath; }

signals:
    void refreshed(); // a newer guide was read (and kept, unless that failed and was reported)
    void unchanged(); // the source has nothing newer than the copy kept
    // A failure of a kind not reported since the last success.
    void failureToReport(const QString& message);
    // A try ended, in any of these ways or in a failure already reported.
    void ended();

private:
    template <typename Handler> void guarded(Handler&& handler);
    void tickNow();
    void startTry();
    void startReading(const QString& path, const KeptGuide& kept);
    void readingEnded();
    void dropDownload();
    void succeeded();
    void failure(const QString& kind, const QString& message);

    QSettings& m_settings;
    const Clock& m_clock;
    GuideDownloadFactory m_downloads;
    QString m_keptCopyPath;
    std::unique_ptr<GuideDownload> m_download;
    std::unique_ptr<XmltvLoader> m_loader;
    KeptGuide m_reading; // what the kept copy will be once the running read ends well
    QDateTime m_nextTry; // invalid: at the next tick
    QDateTime m_lastTry;
    bool m_cancelled = false;
};
