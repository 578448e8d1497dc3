#pragma once

#include "xmltvguide.h"
#include "xmltvlimits.h"

#include <QString>

#include <atomic>
#include <functional>

// Reads a guide file, plain or gzip-compressed (told by its first bytes, not its name), as a stream: the
// file is handed to the XML reader in chunks, never held whole. Throws XmltvError with a message for the
// user when the file cannot be read as a guide or passes one of its limits; nothing of a failed read is
// kept.
class XmltvReader
{
public:
    // bytesRead counts the file's own bytes (compressed ones for a .gz), out of its size.
    using Progress = std::function<void(qint64 bytesRead, qint64 totalBytes)>;

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Checked between chunks and every few thousand tokens; a set flag ends the read with an XmltvError.
    void setCancelFlag(const std::atomic_bool* cancel) { m_cancel = cancel; }
    void setLimits(const XmltvLimits& limits) { m_limits = limits; }

    XmltvGuide readFile(const QString& path) const;

private:
    Progress m_progress;
    const std::atomic_bool* m_cancel = nullptr;
    XmltvLimits m_limits;
};
