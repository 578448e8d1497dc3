/*
 * Keeps a guide up to date from its remembered source, an address or a file, one try at a time. A
 * try started by tick() or refreshNow() first finds out whether the source differs from the kept
 * copy; if so, the loader reads it and stores a new copy, and the settings then record what that
 * copy was made from. Handlers run inside guarded(), so an exception becomes a failed try.
 * Listeners learn of the outcome through refreshed() or unchanged(), or through failure(), and
 * ended() tells them the try is over.
 */
#include "guiderefresh.h"

#include "clock.h"
#include "errors.h"
#include "logging.h"
#include "settingskeys.h"
#include "xmltvloader.h"
#include "xmltvsettings.h"

#include <QSettings>
#include <QUrl>

#include <exception>
#include <new>
#include <utility>

namespace {

constexpr qint64 kRetryAfterFailureS = 3600;

} // namespace

// What a handler lets escape is logged and ends the try as a failure; nothing reaches the event loop.
template <typename Handler> void GuideRefresh::guarded(Handler&& handler)
{
    QString why;
    try {
        handler();
        return;
    } catch (const std::bad_alloc&) {
        why = QStringLiteral("não há memória suficiente");
    } catch (const Error& e) {
        why = e.message();
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    } catch (...) {
        why = QStringLiteral("erro desconhecido");
    }
    // The message below adds its own full stop.
    while (why.endsWith(u'.'))
        why.chop(1);
    qCWarning(lcGuideRefresh) << "the refresh failed:" << why;
    try {
        dropDownload();
        failure(QStringLiteral("error"), QStringLiteral("A atualização do guia XMLTV falhou: %1.").arg(why));
    } catch (...) {
        // Reporting it failed as well (memory is short, or a listener threw): the try is over all the same.
        qCWarning(lcGuideRefresh) << "the refresh's failure could not be reported";
        m_cancelled = false;
        try {
            emit ended();
        } catch (...) {
            qCWarning(lcGuideRefresh) << "the end of the refresh could not be told";
        }
    }
}

GuideRefresh::GuideRefresh(QSettings& settings, const Clock& clock, GuideDownloadFactory downloads,
                           const QString& keptCopyPath, QObject* parent)
    : QObject(parent), m_settings(settings), m_clock(clock), m_downloads(std::move(downloads)),
      m_keptCopyPath(keptCopyPath), m_loader(std::make_unique<XmltvLoader>())
{
    connect(m_loader.get(), &XmltvLoader::loaded, this, [this] {
        guarded([this] {
            m_cancelled = false; // a cancel that came too late: the guide is read and kept
            readingEnded();
            if (!m_loader->keepError().isEmpty()) {
                // The guide read is good for a check; only the copy for later is missing.
                emit refreshed();
                failure(QStringLiteral("copy"), m_loader->keepError());
                return;
            }
            // Recorded only after the copy is stored, so that the validators or the stamp describe
            // the copy on disk; when storing it failed, the settings stay as they were.
            m_reading.keptAt = m_clock.now();
            m_reading.write(m_settings);
            succeeded();
            emit refreshed();
            emit ended();
        });
    });
    connect(m_loader.get(), &XmltvLoader::failed, this, [this](const QString& message) {
        guarded([this, &message] {
            readingEnded();
            failure(
                QStringLiteral("guide"),
                QStringLiteral("O guia XMLTV de %1 não pôde ser lido: %2").arg(m_reading.source, message));
        });
    });
}

GuideRefresh::~GuideRefresh() = default;

bool GuideRefresh::running() const
{
    return (m_download && m_download->running()) || m_loader->running();
}

const XmltvGuide& GuideRefresh::guide() const
{
    return m_loader->guide();
}

void GuideRefresh::releaseGuide()
{
    m_loader->releaseGuide();
}

void GuideRefresh::tick()
{
    guarded([this] { tickNow(); });
}

void GuideRefresh::tickNow()
{
    const int hours = xmltvRefreshHours(m_settings);
    if (hours == 0 || running())
        return;
    const QDateTime now = m_clock.now();
    // A clock set back makes the next try due at once rather than far away.
    if (m_nextTry.isValid() && now < m_nextTry && !(m_lastTry.isValid() && now < m_lastTry))
        return;
    // Both are set before the try, so that failure() can bring the next one forward: with six
    // hours between tries, one at 10:00 plans 16:00, and a failure at 10:02 makes it 11:02. With
    // one hour between tries, 11:00 is the earlier and stays.
    m_lastTry = now;
    m_nextTry = now.addSecs(qint64(hours) * 3600);
    startTry();
}

void GuideRefresh::refreshNow()
{
    // Goes past the hours setting and the planned time, but not past a running try.
    guarded([this] { startTry(); });
}

void GuideRefresh::startTry()
{
    const QString source = RememberedGuideSource(m_settings);
    if (source.isEmpty() || running())
        return;
    m_cancelled = false;
    qCDebug(lcGuideRefresh) << "refreshing from" << source;
    const KeptGuide kept = KeptGuide::read(m_settings);
    // Without a whole copy from this same source, an answer of "unchanged" would leave no guide to
    // use, so the validators and the stamp count only when both hold.
    const bool haveCopy = kept.source == source && KeptCopyLooksWhole(m_keptCopyPath);
    if (IsGuideAddress(source)) {
        if (!m_downloads)
            return failure(QStringLiteral("no network"),
                           QStringLiteral("Não há acesso à rede configurado para atualizar o guia XMLTV."));
        m_download = m_downloads();
        if (haveCopy)
            m_download->setValidators(kept.etag, kept.lastModified);
        connect(m_download.get(), &GuideDownload::finished, this, [this, source] {
            guarded([this, &source] {
                KeptGuide next;
                next.source = source;
                next.etag = m_download->etag();
                next.lastModified = m_download->lastModified();
                startReading(m_download->fileName(), next);
            });
        });
        connect(m_download.get(), &GuideDownload::notModified, this, [this] {
            guarded([this] {
                dropDownload();
                succeeded();
                emit unchanged();
                emit ended();
            });
        });
        connect(m_download.get(), &GuideDownload::failed, this, [this](const QString& message) {
            guarded([this, &message] {
                // Taken first, since dropDownload() empties m_download.
                const QString kind = m_download->failureKind();
                dropDownload();
                failure(kind, message);
            });
        });
        // The signals are connected before this, as start() can emit failed() before it returns,
        // for instance when no temporary file can be opened.
        m_download->start(QUrl(source));
        return;
    }
    const QString path = GuideSourceFile(source);
    // Taken before the reading, so that a file rewritten meanwhile has another stamp at the next
    // try and is read again.
    const QString stamp = FileStamp(path);
    if (stamp.isEmpty())
        return failure(QStringLiteral("no file"),
                       QStringLiteral("O guia XMLTV %1 não foi encontrado.").arg(source));
    if (haveCopy && stamp == kept.fileStamp) {
        succeeded();
        emit unchanged();
        emit ended();
        return;
    }
    KeptGuide next;
    next.source = source;
    next.fileStamp = stamp;
    startReading(path, next);
}

void GuideRefresh::keptCopyUnreadable()
{
    // Clearing the validators and the stamp makes the next try fetch or read the guide in full, as
    // an empty stamp never equals that of a file that was found. Clearing m_nextTry makes that try
    // due at the next tick.
    KeptGuide kept = KeptGuide::read(m_settings);
    kept.etag.clear();
    kept.lastModified.clear();
    kept.fileStamp.clear();
    kept.write(m_settings);
    m_nextTry = QDateTime();
}

void GuideRefresh::startReading(const QString& path, const KeptGuide& kept)
{
    qCDebug(lcGuideRefresh) << "a newer guide came; reading" << path;
    m_reading = kept;
    m_loader->start(path, m_keptCopyPath);
}

void GuideRefresh::readingEnded()
{
    // The loader reads the downloaded file itself, so the download is held until the reading is
    // over.
    dropDownload();
}

// The downloader and its network access go between refreshes, hours apart; this may run inside one of the
// downloader's signals.
void GuideRefresh::dropDownload()
{
    if (m_download) {
        m_download->discard();
        // A child until it goes, so it goes with this object if that comes first.
        GuideDownload* download = m_download.release();
        download->setParent(this);
        download->deleteLater();
    }
}

void GuideRefresh::succeeded()
{
    qCDebug(lcGuideRefresh) << "refreshed";
    // Forgetting the kind lets the same failure be reported anew after a success.
    SettingKeys::guideRefreshFailure.remove(m_settings);
}

void GuideRefresh::cancel()
{
    if (!running())
        return;
    // Set before cancelling, because the failure that follows can arrive within cancel() and must
    // find it set.
    m_cancelled = true;
    if (m_download)
        m_download->cancel();
    m_loader->cancel();
}

void GuideRefresh::failure(const QString& kind, const QString& message)
{
    // A cancelled try ends without a message, a recorded kind or an earlier retry.
    if (std::exchange(m_cancelled, false)) {
        emit ended();
        return;
    }
    qCDebug(lcGuideRefresh) << "failed:" << kind << message;
    const QDateTime retry = m_clock.now().addSecs(kRetryAfterFailureS);
    if (!m_nextTry.isValid() || retry < m_nextTry)
        m_nextTry = retry;
    // The kind is kept in the settings, so repeats stay silent even after a restart: a first
    // "status 404" is reported, a second is not, and a "status 500" after it is.
    if (SettingKeys::guideRefreshFailure.value(m_settings).toString() != kind) {
        SettingKeys::guideRefreshFailure.setValue(m_settings, kind);
        emit failureToReport(message);
    }
    emit ended();
}
