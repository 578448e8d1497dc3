#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QSettings;

// The last guide that was read well is kept, gzip-compressed, in the data folder (beside tv.mdb), so the
// schedule can be checked against it with no network. What is known of it is kept in the settings: the
// source it came from, the validators the server gave (for a conditional request next time), the size and
// time of a source file, and when it was kept.
struct KeptGuide
{
    QString source;
    QByteArray etag;
    QByteArray lastModified;
    QString fileStamp; // a source file's size and modification time, as FileStamp() gives them
    QDateTime keptAt;

    static KeptGuide read(const QSettings& settings);
    void write(QSettings& settings) const;
};

// The kept copy's file in the given data folder.
QString KeptGuidePath(const QString& dataFolder);

// Whether the kept copy at path can be what KeepGuideCopy wrote: a gzip file of at least a header and a
// trailer. Cheap, so a copy that something else overwrote is not taken as the guide it replaced.
bool KeptCopyLooksWhole(const QString& path);

// The size and modification time of a file, as one text; empty when there is no such file.
QString FileStamp(const QString& path);

// Writes the guide file `from` (plain or gzip) to `to` as gzip; the old copy stays whole until the new one is
// complete. Throws XmltvError, worded for the user.
void KeepGuideCopy(const QString& from, const QString& to);

// The file or address of the last guide the import read; empty before the first.
QString RememberedGuideSource(const QSettings& settings);
void RememberGuideSource(QSettings& settings, const QString& source);

// True for an http or https address, which is downloaded; anything else names a file.
bool IsGuideAddress(const QString& source);
// The file a source that is not an address names (a file: URL or a path).
QString GuideSourceFile(const QString& source);
