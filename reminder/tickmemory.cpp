#include "tickmemory.h"

#include "settingskeys.h"

#include <QSettings>

namespace {

constexpr qint64 kJumpSeconds = 60;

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
}

void TickMemory::keep()
{
    if (!m_last.isValid() || m_last == m_stored)
        return;
    m_stored = m_last;
    SettingKeys::lastTick.setValue(m_settings, m_last.toString(Qt::ISODate));
    // On the disk at once: a session that ends by killing the program still leaves the moment behind.
    m_settings.sync();
}
