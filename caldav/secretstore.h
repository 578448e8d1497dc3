#pragma once

#include <QString>

#include <memory>
#include <optional>

// Where the calendar's password is kept: the desktop's secret store where there is one, or only this
// program's memory (asked again at the next start). Never the settings file.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // True when what is stored outlives the program.
    virtual bool persistent() const = 0;
    // The password kept for the account (collection address and user), if any.
    virtual std::optional<QString> lookup(const QString& collection, const QString& user) = 0;
    // False when it could not be kept.
    virtual bool store(const QString& collection, const QString& user, const QString& password) = 0;
    virtual void clear(const QString& collection, const QString& user) = 0;
};

// Kept in memory only, for a desktop without a secret store, and for tests.
class MemorySecretStore : public SecretStore
{
public:
    bool persistent() const override { return false; }
    std::optional<QString> lookup(const QString& collection, const QString& user) override;
    bool store(const QString& collection, const QString& user, const QString& password) override;
    void clear(const QString& collection, const QString& user) override;

private:
    QString m_key;
    std::optional<QString> m_password;
};

// The desktop's store is DesktopSecretStore, in the network module (network/desktopsecretstore.h).
