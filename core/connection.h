#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The one database connection (ADOConnectiontv): an SQLite file opened read-write, never created.
class Connection
{
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing database file for reading and writing. Throws DatabaseError when the file is
    // missing, is no database or cannot be opened; the connection then stays closed.
    void Open(const QString& path);
    void Close();
    bool Connected() const { return m_db != nullptr; }

    // Writes that belong together (the editor's OK) run inside one transaction.
    void BeginTransaction();
    void Commit();
    void Rollback(); // never throws; does nothing outside a transaction

    // How long a write waits for another process's lock before it fails.
    void SetBusyTimeoutMs(int ms);
    int busyTimeoutMs() const { return m_busyTimeoutMs; }

    // For tests: called on the waiting thread each time any connection finds the file locked by another,
    // before it waits (or gives up, once its time-out is spent). Empty by default; set it only while no
    // other thread uses a connection.
    static void setBusyObserver(std::function<void()> observer);

    sqlite3* handle() const { return m_db; } // for Query; null while closed

    // A read statement prepared on its first run and kept for the next run of the same text: the main
    // window runs the same few statements on every refresh. The caller resets it after use. Throws
    // DatabaseError (the engine's error, or more than one statement in the text).
    sqlite3_stmt* cachedStatement(const QByteArray& sql);
    int statementsPrepared() const { return m_statementsPrepared; } // the misses of the cache so far

    // Where the file stands: another connection's (or process's) commits move dataVersion, this
    // connection's own writes move ownChanges, reopening moves opening. Rows read under equal stamps are
    // still the file's rows. Throws DatabaseError while closed.
    struct ChangeStamp
    {
        quint64 opening = 0;
        qint64 dataVersion = 0;
        qint64 ownChanges = 0;
        bool operator==(const ChangeStamp& other) const
        {
            return opening == other.opening && dataVersion == other.dataVersion &&
                   ownChanges == other.ownChanges;
        }
        bool operator!=(const ChangeStamp& other) const { return !(*this == other); }
    };
    ChangeStamp changeStamp();

    // While one lives, the file's counter is read once: a refresh asks for the stamp in several places, and
    // each reading is a read transaction (the file's locks, a look for its journals). Every caller reads the
    // stamp before its rows, so a commit by another process meanwhile is only seen a refresh later, never
    // missed; this connection's own writes still move the stamp at once.
    class StampReading
    {
    public:
        explicit StampReading(Connection& connection) : m_connection(connection)
        {
            ++m_connection.m_stampReadings;
        }
        ~StampReading()
        {
            if (--m_connection.m_stampReadings == 0)
                m_connection.m_readVersion.reset();
        }
        StampReading(const StampReading&) = delete;
        StampReading& operator=(const StampReading&) = delete;

    private:
        Connection& m_connection;
    };

private:
    static int onBusy(void* self, int attempt);
    void execPlain(const char* sql);
    void dropStatements();

    sqlite3* m_db = nullptr;
    int m_busyTimeoutMs = 5000;
    quint64 m_openings = 0;
    int m_stampReadings = 0;             // StampReading scopes alive
    std::optional<qint64> m_readVersion; // the counter read within them
    QHash<QByteArray, sqlite3_stmt*> m_statements;
    int m_statementsPrepared = 0;
};
