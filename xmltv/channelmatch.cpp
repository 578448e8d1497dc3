#include "channelmatch.h"

QString NameKey(const QString& name)
{
    const QString decomposed = name.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        key.append(c);
    }
    return key.toCaseFolded().simplified();
}

QHash<QString, QString> MatchChannels(const QList<XmltvChannel>& channels, const QStringList& canais)
{
    QHash<QString, QString> byKey;
    for (const QString& canal : canais) {
        const QString key = NameKey(canal);
        if (!byKey.contains(key))
            byKey.insert(key, canal);
    }
    QHash<QString, QString> mapping;
    for (const XmltvChannel& channel : channels) {
        for (const QString& shown : channel.displayNames) {
            const auto found = byKey.constFind(NameKey(shown));
            if (found != byKey.constEnd()) {
                mapping.insert(channel.id, *found);
                break;
            }
        }
    }
    return mapping;
}
