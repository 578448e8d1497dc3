#include "channelmatch.h"

#include <algorithm>

QString NameKey(const QString& name)
{
    // Plain ASCII has no accents to drop: most guides' names are, and a large guide has many.
    const bool ascii = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return name.toCaseFolded().simplified();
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

namespace {

// True when name reduces to a key longer than longest: it has more characters than that which are neither
// blanks nor accents, and reducing never makes such a character vanish. Reads no further than that, so a
// name of megabytes costs no more than a short one.
bool KeyLongerThan(const QString& name, qsizetype longest)
{
    qsizetype kept = 0;
    for (const QChar c : name) {
        if (!c.isSpace() && c.category() != QChar::Mark_NonSpacing && ++kept > longest)
            return true;
    }
    return false;
}

} // namespace

QHash<QString, QString> MatchChannels(const QList<XmltvChannel>& channels, const QStringList& canais)
{
    QHash<QString, QString> byKey;
    qsizetype longest = 0;
    for (const QString& canal : canais) {
        const QString key = NameKey(canal);
        longest = qMax(longest, key.size());
        if (!byKey.contains(key))
            byKey.insert(key, canal);
    }
    QHash<QString, QString> mapping;
    if (byKey.isEmpty())
        return mapping;
    for (const XmltvChannel& channel : channels) {
        for (const QString& shown : channel.displayNames) {
            if (KeyLongerThan(shown, longest))
                continue;
            const auto found = byKey.constFind(NameKey(shown));
            if (found != byKey.constEnd()) {
                mapping.insert(channel.id, *found);
                break;
            }
        }
    }
    return mapping;
}
