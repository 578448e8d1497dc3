/*
 * Keeps two string lists in the settings: digests of the differences last announced, and the
 * programs the user has still to look at. record compares the new rows' digests with the stored
 * ones before replacing them, and adds the programs with a new digest to the second list.
 * unseenPrograms counts that list and markSeen removes it.
 */
#include "announcedchanges.h"

#include "settingskeys.h"

#include <QCryptographicHash>
#include <QSet>
#include <QSettings>
#include <QStringList>

namespace {

QString ProgramOf(const GuideDifference& row)
{
    return row.programa + u'\t' + row.canal;
}

// A row is told by what it says; its digest keeps the settings file small with thousands of events.
QString Digest(const GuideDifference& row)
{
    // The guide's times take part too, so a program whose guide time moves again gets a new digest
    // and is announced anew.
    const QString text = QStringList{ProgramOf(row),
                                     QString::number(row.diasemana),
                                     QString::number(int(row.change)),
                                     row.hora,
                                     row.duracao,
                                     row.guideHora,
                                     row.guideDuracao}
                             .join(u'\t');
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QSet<QString> ReadSet(const QSettings& settings, const SettingKey& key)
{
    const QStringList list = key.value(settings).toStringList();
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

int AnnouncedChanges::record(const QList<GuideDifference>& rows)
{
    const QSet<QString> before = ReadSet(m_settings, SettingKeys::guideChangesAnnounced);
    QSet<QString> unseen = ReadSet(m_settings, SettingKeys::guideChangesUnseen);
    QStringList now;
    QSet<QString> programs;
    for (const GuideDifference& row : rows) {
        if (row.change == GuideChange::Confirmed)
            continue;
        const QString digest = Digest(row);
        now.append(digest);
        if (!before.contains(digest))
            programs.insert(ProgramOf(row));
    }
    // Replaced, not added to: a difference missing from one check and back in a later one counts
    // as new.
    SettingKeys::guideChangesAnnounced.setValue(m_settings, now);
    if (!programs.isEmpty()) {
        unseen.unite(programs);
        SettingKeys::guideChangesUnseen.setValue(m_settings, QStringList(unseen.begin(), unseen.end()));
    }
    // Programs, not rows: three new rows of one program on one channel count as 1.
    return int(programs.size());
}

int AnnouncedChanges::unseenPrograms() const
{
    return int(SettingKeys::guideChangesUnseen.value(m_settings).toStringList().size());
}

void AnnouncedChanges::markSeen()
{
    SettingKeys::guideChangesUnseen.remove(m_settings);
}
