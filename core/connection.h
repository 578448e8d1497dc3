#pragma once

#include <QString>

struct sqlite3;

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

    sqlite3* handle() const { return m_db; } // for Query; null while closed

private:
    void execPlain(const char* sql);

    sqlite3* m_db = nullptr;
    int m_busyTimeoutMs = 5000;
};
