#pragma once

#include <QChar>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// Records the monitor keeps in the settings (missed airings, snoozes, warnings given): a list of texts, each
// a record's fields joined by a character no program or channel name holds.
inline constexpr QChar kRecordFieldSeparator = u'\x1f';

inline QString JoinFields(const QStringList& fields)
{
    return fields.join(kRecordFieldSeparator);
}

// The record's fields, or nothing when it does not have `count` of them.
inline std::optional<QStringList> SplitFields(const QString& record, qsizetype count)
{
    QStringList fields = record.split(kRecordFieldSeparator);
    if (fields.size() != count)
        return std::nullopt;
    return fields;
}

// The records stored under key that decode (decode gives std::optional<T>); the others are dropped.
template <typename T, typename Decode>
QVector<T> ReadRecords(const QSettings& settings, const QString& key, Decode decode)
{
    QVector<T> records;
    for (const QString& stored : settings.value(key).toStringList()) {
        if (const std::optional<T> record = decode(stored))
            records.append(*record);
    }
    return records;
}
