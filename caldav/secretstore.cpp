/*
 * Remembers one password at a time, in memory: storing for a second account replaces the first,
 * and a lookup for another account finds nothing.
 */
#include "secretstore.h"

namespace {

QString AccountKey(const QString& collection, const QString& user)
{
    // The line break keeps "ab" with "c" apart from "a" with "bc".
    return collection + u'\n' + user;
}

} // namespace

std::optional<QString> MemorySecretStore::lookup(const QString& collection, const QString& user)
{
    if (m_key != AccountKey(collection, user))
        return std::nullopt;
    return m_password;
}

bool MemorySecretStore::store(const QString& collection, const QString& user, const QString& password)
{
    m_key = AccountKey(collection, user);
    m_password = password;
    return true;
}

void MemorySecretStore::clear(const QString& collection, const QString& user)
{
    if (m_key == AccountKey(collection, user))
        m_password.reset();
}
