#include "tickmemory.h"

#include "regional.h"
#include "settingskeys.h"

#include <QSettings>

namespace {

constexpr qint64 kJumpSeconds = 60;

bool SameMinute(const QDateTime& a, const QDateTime& b)
{
    return StartOfMinute(a) == StartOfMinute(b);
}

} // namespace

TickMemory::TickMemory(QSettings& settings) : m_settings(settings)
{
    m_stored = QDateTime::fromString(SettingKeys::lastTick.value(m_settings).toString(), Qt::ISODate);
    m_last = m_stored;
}

std::optional<QDateTime> TickMemory::unwatchedSince(const QDateTime& now) const
{
    if (m_last.isValid() && m_last.secsTo(now) > kJumpSeconds)
        return m_last;
    return std::nullopt;
}

void TickMemory::note(const QDateTime& now)
{
    m_last = now;
    if (m_stored.isValid() && SameMinute(m_stored, now))
        return;
    m_stored = now;
    SettingKeys::lastTick.setValue(m_settings, now.toString(Qt::ISODate));
    m_settings.sync(); // a session that ends by killing the program still leaves the moment behind
}
