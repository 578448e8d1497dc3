#include "caldavsync.h"

#include "errors.h"

#include <QCryptographicHash>
#include <QList>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCalDav, "zelinto.caldav", QtWarningMsg)

namespace {

constexpr int kFirstRetryMs = 30 * 1000;
constexpr int kLongestRetryMs = 30 * 60 * 1000;
constexpr int kSaveEvery = 100; // answers between two saves of the state during a long run

} // namespace

QByteArray ResourceDigest(const QByteArray& body)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QList<QByteArray> lines = body.split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("DTSTAMP"))
            continue;
        hash.addData(line.trimmed());
        hash.addData("\n");
    }
    return hash.result().toHex();
}

CalDavSync::CalDavSync(CalDavClient& client, Connection& connection, std::function<CalDavWanted()> source,
                       QObject* parent)
    : QObject(parent), m_client(client), m_connection(connection), m_source(std::move(source))
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &CalDavSync::retryTimerTimeout);
}

CalDavSync::~CalDavSync()
{
    if (m_running)
        save();
}

int CalDavSync::nextRetryMs() const
{
    qint64 delay = kFirstRetryMs;
    for (int i = 1; i < m_failures && delay < kLongestRetryMs; ++i)
        delay *= 2;
    return int(std::min<qint64>(delay, kLongestRetryMs));
}

void CalDavSync::publish()
{
    if (m_running) {
        m_again = true;
        return;
    }
    run();
}

void CalDavSync::retryTimerTimeout()
{
    m_retry.stop();
    publish();
}

void CalDavSync::run()
{
    if (!m_client.account().isSet())
        return;
    m_retry.stop();
    m_running = true;
    m_again = false;
    m_stopped = false;
    m_sinceSave = 0;
    m_sentAtStart = m_client.requestsSent();
    m_collection = m_client.account().collection.toString();
    m_queue.clear();
    try {
        m_state = CalDavState(m_connection, m_collection).load();
        const CalDavWanted wanted = m_source();
        QSet<QByteArray> wantedUids;
        for (const CalDavResource& resource : wanted.resources) {
            wantedUids.insert(resource.uid);
            QByteArray body;
            QByteArray digest = resource.version;
            if (digest.isEmpty()) {
                body = resource.body();
                digest = ResourceDigest(body);
            }
            const auto known = m_state.constFind(resource.uid);
            if (known != m_state.constEnd() && (known->digest == digest || known->refused == digest))
                continue;
            if (body.isEmpty())
                body = resource.body();
            // A name we found taken (no ETag of ours) is tried as new again.
            const bool create = known == m_state.constEnd() || known->etag.isEmpty();
            m_queue.append({create ? Operation::Create : Operation::Replace, resource.uid, body, digest});
        }
        for (auto it = m_state.begin(); it != m_state.end();) {
            if (wantedUids.contains(it.key())) {
                ++it;
            } else if (wanted.forget.contains(it.key()) || it->etag.isEmpty()) {
                it = m_state.erase(it); // left on the server as it is
            } else {
                m_queue.append({Operation::Remove, it.key(), {}, {}});
                ++it;
            }
        }
    } catch (const Error& error) {
        qCWarning(lcCalDav) << "the published state could not be read:" << error.what();
        m_running = false;
        return;
    }
    // Removals first: the queue is taken from its end.
    std::reverse(m_queue.begin(), m_queue.end());
    qCDebug(lcCalDav) << m_queue.size() << "changes for" << m_collection;
    m_total = int(m_queue.size());
    m_done = 0;
    if (m_queue.isEmpty()) {
        end();
        return;
    }
    startNext();
}

void CalDavSync::startNext()
{
    while (!m_stopped && !m_queue.isEmpty() && m_inFlight < m_parallel) {
        const Operation op = m_queue.takeLast();
        ++m_inFlight;
        const QUrl url = m_client.account().resourceUrl(op.uid);
        auto done = [this, op](const CalDavResult& result) { answered(op, result); };
        if (op.kind == Operation::Remove)
            m_client.remove(url, m_state.value(op.uid).etag, done);
        else
            m_client.put(url, op.body,
                         op.kind == Operation::Replace ? m_state.value(op.uid).etag : QByteArray(), done);
    }
}

void CalDavSync::answered(const Operation& op, const CalDavResult& result)
{
    using Outcome = CalDavResult::Outcome;
    // A new resource's name not found: the collection itself is missing.
    if (result.failedToReach() || (op.kind == Operation::Create && result.outcome == Outcome::Missing)) {
        if (!m_stopped) {
            m_stopped = true;
            m_failure = result;
            if (result.outcome == Outcome::Missing)
                m_failure.outcome = Outcome::Refused;
        }
        requestEnded();
        return;
    }
    if (op.kind == Operation::Remove) {
        if (result.outcome == Outcome::Conflict)
            emit conflict(op.uid, Conflict::ChangedRemoved); // changed there since: it is the user's now
        m_state.remove(op.uid);                              // removed, gone already, or left to the user
        requestEnded();
        return;
    }
    if (result.outcome == Outcome::Done) {
        if (!result.etag.isEmpty()) {
            stored(op, result.etag);
            requestEnded();
            return;
        }
        // The server did not say which version it keeps: ask, so the next change can name it.
        m_client.get(m_client.account().resourceUrl(op.uid), [this, op](const CalDavResult& answer) {
            stored(op, answer.outcome == CalDavResult::Outcome::Done ? answer.etag : QByteArray());
            requestEnded();
        });
        return;
    }
    // 412, or 404 on a replace: the server's copy is not the one we wrote. It may be ours all the same, when
    // an earlier answer was lost on the way (the server stopped after writing): read it and compare.
    m_client.get(m_client.account().resourceUrl(op.uid), [this, op](const CalDavResult& answer) {
        adoptIfOurs(op, answer);
        requestEnded();
    });
}

void CalDavSync::adoptIfOurs(const Operation& op, const CalDavResult& answer)
{
    using Outcome = CalDavResult::Outcome;
    if (answer.failedToReach()) {
        if (!m_stopped) {
            m_stopped = true;
            m_failure = answer;
        }
        return;
    }
    if (answer.outcome == Outcome::Done && ResourceDigest(answer.body) == ResourceDigest(op.body) &&
        !answer.etag.isEmpty()) {
        stored(op, answer.etag);
        return;
    }
    if (answer.outcome == Outcome::Missing) {
        if (op.kind == Operation::Create)
            return; // gone again between the two requests: the next run creates it
        // Removed there since we wrote it: that version is not written again, a later change here creates the
        // resource anew (it is no longer ours to replace or remove).
        m_state.insert(op.uid, PublishedResource{{}, {}, op.digest});
        emit conflict(op.uid, Conflict::Removed);
        return;
    }
    refused(op);
}

void CalDavSync::stored(const Operation& op, const QByteArray& etag)
{
    m_state.insert(op.uid, PublishedResource{etag, op.digest, {}});
}

void CalDavSync::refused(const Operation& op)
{
    PublishedResource& kept = m_state[op.uid]; // a name found taken is kept without an ETag: never removed
    kept.refused = op.digest;
    emit conflict(op.uid, Conflict::Changed);
}

void CalDavSync::requestEnded()
{
    --m_inFlight;
    emit progress(++m_done, m_total);
    if (++m_sinceSave >= kSaveEvery) {
        m_sinceSave = 0;
        save();
    }
    if (m_inFlight > 0)
        return;
    if (m_stopped || m_queue.isEmpty()) {
        end();
        return;
    }
    startNext();
}

void CalDavSync::save()
{
    try {
        CalDavState(m_connection, m_collection).save(m_state);
    } catch (const Error& error) {
        // Kept in memory: the next save, or the next run's answers, write it.
        qCWarning(lcCalDav) << "the published state could not be saved:" << error.what();
    }
}

void CalDavSync::end()
{
    save();
    m_running = false;
    const int sent = m_client.requestsSent() - m_sentAtStart;
    if (m_stopped) {
        ++m_failures;
        const CalDavResult failure = m_failure;
        using Outcome = CalDavResult::Outcome;
        if (failure.outcome != Outcome::Authentication && failure.outcome != Outcome::Certificate)
            m_retry.start(nextRetryMs());
        emit failed(failure);
        if (m_again && !m_retry.isActive())
            run();
        return;
    }
    m_failures = 0;
    emit finished(sent);
    if (m_again)
        run();
}
