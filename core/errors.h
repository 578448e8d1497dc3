#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The one kind of failure every handler catches at its edge and shows through the general error display.
class Error : public std::exception
{
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that should have been a number or a clock time.
class ConversionError : public Error
{
public:
    using Error::Error;
};

// Anything the database engine or the statement translator refused.
class DatabaseError : public Error
{
public:
    using Error::Error;
    // Another program holds the file's lock: the same work may go through a moment later.
    bool storeBusy() const noexcept { return m_storeBusy; }
    DatabaseError& markStoreBusy() noexcept
    {
        m_storeBusy = true;
        return *this;
    }

private:
    bool m_storeBusy = false;
};

// The speech engine could not be started or refused a text.
class VoiceError : public Error
{
public:
    using Error::Error;
};
