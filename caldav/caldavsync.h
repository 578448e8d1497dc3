#pragma once

#include "caldavclient.h"
#include "caldavstate.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QVector>

#include <functional>

class Connection;

// One resource the calendar should hold: the UID it is named by, and its iCalendar text. version names what
// the text says (equal versions, equal texts but for DTSTAMP), so that a run compares versions and builds
// the texts of the resources it sends only; empty: the run builds the text and compares its digest.
struct CalDavResource
{
    QByteArray uid;
    QByteArray version;
    std::function<QByteArray()> body;
};

// What the calendar should hold now, asked for at the start of every run, so a retry sends what is
// current then. forget: UIDs to stop keeping without removing them from the server (airings that aired).
struct CalDavWanted
{
    QVector<CalDavResource> resources;
    QSet<QByteArray> forget;
};

// A digest of an iCalendar text that leaves out its DTSTAMP, which changes with every build of it.
QByteArray ResourceDigest(const QByteArray& body);

// Brings the collection in step with what is wanted: a resource new to it is created (If-None-Match: *),
// one that changed is replaced only if the server's copy is still the one we wrote (If-Match), and one no
// longer wanted is removed on the same condition. Only resources we wrote, with the ETag we got for them,
// are ever replaced or removed; everything else in the collection is left alone.
//
// A run stops at the first failure to reach the server (what was answered by then is kept), and is tried
// again on retryTimer with a growing delay (30 s doubling to 30 min); an authentication or certificate
// failure waits for the next publish() instead, as trying again would change nothing. A copy changed on
// the server is kept and conflict() says so. A publish() during a run runs again once it ends. Everything
// runs on the thread of this object, without blocking: Qt Network's replies drive it.
class CalDavSync : public QObject
{
    Q_OBJECT

public:
    enum class Conflict {
        Changed,        // changed there (or a resource of that name was there already)
        ChangedRemoved, // changed there, and we meant to remove it
        Removed,        // removed there: not written again until the series changes here once more
    };
    Q_ENUM(Conflict)

    CalDavSync(CalDavClient& client, Connection& connection, std::function<CalDavWanted()> source,
               QObject* parent = nullptr);
    // Keeps what a run under way got answered so far, so the next start need not ask the server about it.
    ~CalDavSync() override;

    void publish();
    bool busy() const { return m_running; }

    QTimer& retryTimer() { return m_retry; }
    void retryTimerTimeout(); // the retry is due: runs again
    // The delay of the next retry, in milliseconds.
    int nextRetryMs() const;

    // At most this many requests wait for their answers at once.
    void setParallel(int requests) { m_parallel = requests; }

signals:
    // A run reached the end with every answer in; requests: how many it sent.
    void finished(int requests);
    // One change of the run was answered; done of total.
    void progress(int done, int total);
    // A run stopped because the server could not be reached or refused us.
    void failed(const CalDavResult& result);
    // The server's copy of uid is not the one we wrote, and it is kept as it is (see Conflict).
    void conflict(const QByteArray& uid, CalDavSync::Conflict kind);

private:
    struct Operation
    {
        enum Kind { Create, Replace, Remove } kind;
        QByteArray uid;
        QByteArray body;
        QByteArray digest; // the resource's version, kept once the server took it
    };

    void run();
    void startNext();
    void answered(const Operation& op, const CalDavResult& result);
    void adoptIfOurs(const Operation& op, const CalDavResult& answer);
    void stored(const Operation& op, const QByteArray& etag);
    void refused(const Operation& op);
    void requestEnded();
    void end();
    void save();

    CalDavClient& m_client;
    Connection& m_connection;
    std::function<CalDavWanted()> m_source;
    QTimer m_retry;
    int m_failures = 0; // runs failed in a row, for the back-off
    int m_parallel = 6;

    bool m_running = false;
    bool m_again = false;
    QString m_collection;
    PublishedResources m_state;
    QVector<Operation> m_queue;
    int m_inFlight = 0;
    int m_total = 0;
    int m_done = 0;
    int m_sinceSave = 0;
    int m_sentAtStart = 0;
    bool m_stopped = false;
    CalDavResult m_failure;
};
