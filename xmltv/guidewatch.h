#pragma once

#include "guidedownload.h"
#include "guiderefresh.h"

#include <QObject>
#include <QString>

#include <functional>

class Clock;
class Connection;
class QSettings;

// Checks the weekly schedule against the guide each time the refresh brings a newer one, on its own, and
// tells of the differences not told before: changesFound() with the number of programs they touch. A check
// the store refuses (a lock) is tried again at the next tick with the same guide; the guide is let go once
// it has been checked.
class GuideWatch : public QObject
{
    Q_OBJECT

public:
    // Everything handed in must outlive this object.
    GuideWatch(QSettings& settings, const Clock& clock, GuideDownloadFactory downloads,
               Connection& connection, const QString& keptCopyPath, QObject* parent = nullptr);

    // The monitor's tick: a due refresh starts, a check that waits runs.
    void tick();

    GuideRefresh& refresh() { return m_refresh; }

    // Programs with differences the user has not looked at since they were told.
    int unseenPrograms() const;
    void markSeen();

    // For tests: called on the window's thread as each check begins, where it may throw what a check can
    // meet (a lack of memory). Empty by default.
    static void setCheckObserver(std::function<void()> observer);

signals:
    // A newer guide was read, before it is checked and let go: whatever else follows the guide reads it here.
    void guideRead(const XmltvGuide& guide);
    void changesFound(int programs);
    void unseenChanged(int programs);
    void refreshFailed(const QString& message);

private:
    void check();
    void checkFailed(const QString& why);

    QSettings& m_settings;
    Connection& m_connection;
    GuideRefresh m_refresh;
    bool m_checkWaiting = false;
};
