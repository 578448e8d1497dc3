/*
 * Checks the schedule when the refresh brings a guide, and again at later ticks while the store
 * refuses the check. m_checkWaiting and the guide held by m_refresh go together: a refresh sets
 * the flag, and a check that ends, well or badly, clears it and releases the guide. An Error from
 * the store leaves both as they are for the next tick.
 */
#include "guidewatch.h"

#include "announcedchanges.h"
#include "connection.h"
#include "errors.h"
#include "followedtitles.h"
#include "guidecheck.h"
#include "scheduledslots.h"
#include "xmltvmapping.h"

#include <QTimeZone>

#include <exception>
#include <new>

namespace {

// A function-local static, made at first use and shared by all instances.
std::function<void()>& CheckObserver()
{
    static std::function<void()> observer;
    return observer;
}

} // namespace

void GuideWatch::setCheckObserver(std::function<void()> observer)
{
    CheckObserver() = std::move(observer);
}

GuideWatch::GuideWatch(QSettings& settings, const Clock& clock, GuideDownloadFactory downloads,
                       Connection& connection, const QString& keptCopyPath, QObject* parent)
    : QObject(parent), m_settings(settings), m_connection(connection),
      m_refresh(settings, clock, std::move(downloads), keptCopyPath)
{
    connect(&m_refresh, &GuideRefresh::refreshed, this, [this] {
        // Emitted before check(), which releases the guide when it ends.
        emit guideRead(m_refresh.guide());
        m_checkWaiting = true;
        check();
    });
    connect(&m_refresh, &GuideRefresh::failureToReport, this, &GuideWatch::refreshFailed);
}

void GuideWatch::tick()
{
    // The waiting check goes first, on the guide already held, before the refresh may start
    // another try.
    if (m_checkWaiting)
        check();
    m_refresh.tick();
}

void GuideWatch::check()
{
    GuideCheckResult result;
    try {
        if (const std::function<void()>& observer = CheckObserver())
            observer();
        const XmltvGuide& guide = m_refresh.guide();
        result = CheckScheduleAgainstGuide(
            guide, GuideMapping(guide, m_connection), ReadScheduledSlots(m_connection),
            FollowedTitles(m_connection.handle()).load(), QTimeZone::systemTimeZone());
    } catch (const Error&) {
        return; // the store is busy or failing: the next tick tries again, and the monitor says why
    } catch (const std::bad_alloc&) {
        checkFailed(QStringLiteral("não há memória suficiente."));
        return;
    } catch (const std::exception& e) {
        checkFailed(QString::fromLocal8Bit(e.what()) + u'.');
        return;
    } catch (...) {
        checkFailed(QStringLiteral("erro desconhecido."));
        return;
    }
    // From here on just result is needed, so the guide goes before the rows are recorded.
    m_checkWaiting = false;
    m_refresh.releaseGuide();
    const int programs = AnnouncedChanges(m_settings).record(result.rows);
    if (programs > 0) {
        emit changesFound(programs);
        emit unseenChanged(unseenPrograms());
    }
}

// This runs on the window's thread, from the refresh's signal: nothing may leave it. The same guide would
// fail again, so it is let go instead of kept for the next tick.
void GuideWatch::checkFailed(const QString& why)
{
    m_checkWaiting = false;
    m_refresh.releaseGuide();
    emit refreshFailed(QStringLiteral("A grade não pôde ser conferida com o guia XMLTV: %1").arg(why));
}

int GuideWatch::unseenPrograms() const
{
    return AnnouncedChanges(m_settings).unseenPrograms();
}

void GuideWatch::markSeen()
{
    // With nothing unseen there is neither a write nor a signal.
    if (unseenPrograms() == 0)
        return;
    AnnouncedChanges(m_settings).markSeen();
    emit unseenChanged(0);
}
