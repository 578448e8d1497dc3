#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <vector>

class QSettings;

// One entry of the program's settings file: the name it is stored under (users' files hold these names, so a
// name never changes), the type of its value, the value meant while it is unset, and what it is for.
struct SettingKey
{
    const char* name;
    QMetaType::Type type;
    QVariant defaultValue; // invalid: unset means "none"
    const char* meaning;

    QString key() const { return QString::fromLatin1(name); }
    QVariant value(const QSettings& settings) const; // the stored value, or the default while unset
    void setValue(QSettings& settings, const QVariant& value) const;
    void remove(QSettings& settings) const;
};

// Every setting the program reads or writes, in one place.
namespace SettingKeys {

extern const SettingKey siteBaseUrl;
extern const SettingKey sitePageTimeoutMs;
extern const SettingKey voiceName;
extern const SettingKey voiceUnavailableTold;
extern const SettingKey advanceWarningMinutes;
extern const SettingKey warningsGiven;
extern const SettingKey snoozesPending;
extern const SettingKey quietFrom;
extern const SettingKey quietUntil;
extern const SettingKey missedList;
extern const SettingKey missedUnseen;
extern const SettingKey lastTick;
extern const SettingKey ruleAiringsGuide;
extern const SettingKey oneOffsVanishedTold;
extern const SettingKey guideSource;
extern const SettingKey keptGuideSource;
extern const SettingKey keptGuideEtag;
extern const SettingKey keptGuideLastModified;
extern const SettingKey keptGuideFileStamp;
extern const SettingKey keptGuideAt;
extern const SettingKey guideRefreshHours;
extern const SettingKey guideRefreshFailure;
extern const SettingKey guideMaxDownloadMb;
extern const SettingKey guideDownloadTimeoutS;
extern const SettingKey guideChangesAnnounced;
extern const SettingKey guideChangesUnseen;
extern const SettingKey calDavCollection;
extern const SettingKey calDavUser;
extern const SettingKey calDavAcceptedCertificate;
extern const SettingKey calDavFailureTold;

// All of the above, in this order.
const std::vector<const SettingKey*>& all();

} // namespace SettingKeys
