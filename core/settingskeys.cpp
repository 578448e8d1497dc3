/*
 * Gives each setting one constant with its stored name, value type, default and meaning, and
 * reads, writes or removes it in the QSettings object the caller passes. The three methods keep no
 * state of their own: they turn the name into a key and hand it on, so the caller's object decides
 * which store is touched. The part of a name before the slash becomes a group in that store. all()
 * lists the constants for code that walks through them.
 */
#include "settingskeys.h"

#include <QSettings>

// The result is not converted to the declared type. An INI file, for one, can hand a number back
// as text, so the caller converts it, for example with toInt().
QVariant SettingKey::value(const QSettings& settings) const
{
    return settings.value(key(), defaultValue);
}

// The value is stored as given, without a check against the declared type.
void SettingKey::setValue(QSettings& settings, const QVariant& value) const
{
    settings.setValue(key(), value);
}

// After this, value() returns the default again. QSettings also removes any keys stored beneath
// this one.
void SettingKey::remove(QSettings& settings) const
{
    settings.remove(key());
}

namespace SettingKeys {

// clang-format off
const SettingKey siteBaseUrl{"site/base_url", QMetaType::QString, QString(),
    "scheme and host of the operator's guide pages; ZELINTO_SITE_URL overrides it"};
// In milliseconds, so the default is 15 seconds; guideDownloadTimeoutS counts in seconds instead.
const SettingKey sitePageTimeoutMs{"site/timeout_ms", QMetaType::Int, 15000,
    "how long one guide page may take to load, in milliseconds"};
const SettingKey voiceName{"voice/name", QMetaType::QString, QStringLiteral("pt-br"),
    "the espeak-ng voice; ZELINTO_VOICE overrides it"};
// An invalid default lets a reader tell "nothing told yet" from a stored text.
const SettingKey voiceUnavailableTold{"voice/unavailable_told", QMetaType::QString, QVariant(),
    "why speech cannot be heard, as last told; told again only for another reason"};
// Text rather than a number, because it may hold several lead times separated by commas.
const SettingKey advanceWarningMinutes{"aviso/minutos", QMetaType::QString, QStringLiteral("0"),
    "the lead times of the advance warning, in minutes (\"30, 5\"); 0 turns it off"};
const SettingKey warningsGiven{"aviso/anunciados", QMetaType::QStringList, QVariant(),
    "the advance warnings already given, so that a restart does not repeat one"};
const SettingKey snoozesPending{"aviso/adiados", QMetaType::QStringList, QVariant(),
    "the warnings the user asked to be given again later, with when"};
// Has no default hour, so an unset start stays distinguishable from midnight, "00:00".
const SettingKey quietFrom{"silencio/inicio", QMetaType::QString, QVariant(),
    "the start of the quiet hours (HH:mm); unset: no quiet hours"};
const SettingKey quietUntil{"silencio/fim", QMetaType::QString, QVariant(),
    "the end of the quiet hours (HH:mm)"};
const SettingKey missedList{"perdidos/lista", QMetaType::QStringList, QVariant(),
    "the airings that passed while nobody was watching (7 days)"};
// A count kept apart from missedList, so code that changes the list has to keep this number in
// step with it.
const SettingKey missedUnseen{"perdidos/naoVistos", QMetaType::Int, 0,
    "how many of them the user has not seen yet"};
const SettingKey lastTick{"perdidos/ultimaVerificacao", QMetaType::QString, QVariant(),
    "the monitor's last refresh that saw an airing start or end, or before a stop or sleep (ISO 8601)"};
// Identifies a guide by the moment it was kept, the same kind of moment that keptGuideAt records.
const SettingKey ruleAiringsGuide{"lembretes/guiaDasRegras", QMetaType::QString, QVariant(),
    "when the kept guide that the title rules' airings were found in was kept (ISO 8601)"};
const SettingKey oneOffsVanishedTold{"lembretes/sumidosAvisados", QMetaType::QStringList, QVariant(),
    "the one-off reminders whose airing the guide no longer has, as told (id and start)"};
const SettingKey guideSource{"xmltv/source", QMetaType::QString, QVariant(),
    "the file or address of the last XMLTV guide read well"};
// This key and the other kept_ ones describe one and the same guide. They have to change together,
// or a value left from an earlier guide would describe the wrong file.
const SettingKey keptGuideSource{"xmltv/kept_source", QMetaType::QString, QVariant(),
    "the source of the guide kept beside tv.mdb"};
const SettingKey keptGuideEtag{"xmltv/kept_etag", QMetaType::QByteArray, QVariant(),
    "the ETag the kept guide came with"};
const SettingKey keptGuideLastModified{"xmltv/kept_last_modified", QMetaType::QByteArray, QVariant(),
    "the Last-Modified the kept guide came with"};
const SettingKey keptGuideFileStamp{"xmltv/kept_file_stamp", QMetaType::QString, QVariant(),
    "the size and time of a guide file when it was kept"};
const SettingKey keptGuideAt{"xmltv/kept_at", QMetaType::QString, QVariant(),
    "when the kept guide was written (ISO 8601)"};
// The default is 12 hours. Zero is a meaning of its own, so it must not be used as an interval.
const SettingKey guideRefreshHours{"xmltv/refresh_hours", QMetaType::Int, 12,
    "hours between two refreshes of the guide; 0: never"};
const SettingKey guideRefreshFailure{"xmltv/refresh_failure", QMetaType::QString, QVariant(),
    "the kind of the last refresh failure told, until a refresh succeeds"};
// The qint64 makes the default hold the declared LongLong; a plain 200 would hold an Int. As
// bytes, 200 MiB is 200 * 1024 * 1024 = 209,715,200.
const SettingKey guideMaxDownloadMb{"xmltv/max_download_mb", QMetaType::LongLong, qint64(200),
    "the largest guide download, in MiB"};
const SettingKey guideDownloadTimeoutS{"xmltv/download_timeout_s", QMetaType::Int, 60,
    "how long a guide download may take, in seconds"};
const SettingKey guideChangesAnnounced{"xmltv/announced_changes", QMetaType::QStringList, QVariant(),
    "digests of the guide's differences already told"};
const SettingKey guideChangesUnseen{"xmltv/unseen_changed_programs", QMetaType::QStringList, QVariant(),
    "the programs whose differences the user has not looked at"};
// Unset is what turns publishing off, so removing the key is the way back to that state.
const SettingKey calDavCollection{"caldav/collection", QMetaType::QString, QVariant(),
    "the CalDAV calendar the reminders are published to; unset: not published"};
const SettingKey calDavUser{"caldav/user", QMetaType::QString, QVariant(),
    "the user name on the CalDAV server (the password is in the desktop's secret store)"};
const SettingKey calDavAcceptedCertificate{"caldav/accepted_certificate", QMetaType::QByteArray, QVariant(),
    "the SHA-256 digest of a server certificate the user accepted although no authority vouches for it"};
const SettingKey calDavFailureTold{"caldav/failure_told", QMetaType::QString, QVariant(),
    "the kind of the last publishing failure told, until publishing succeeds"};
// clang-format on

const std::vector<const SettingKey*>& all()
{
    // Built once, on the first call, and kept by hand: a new constant has to be added here too, or
    // code that walks the list will miss it. The pointers stay good because the constants live as
    // long as the program.
    static const std::vector<const SettingKey*> keys{
        &siteBaseUrl,
        &sitePageTimeoutMs,
        &voiceName,
        &voiceUnavailableTold,
        &advanceWarningMinutes,
        &warningsGiven,
        &snoozesPending,
        &quietFrom,
        &quietUntil,
        &missedList,
        &missedUnseen,
        &lastTick,
        &ruleAiringsGuide,
        &oneOffsVanishedTold,
        &guideSource,
        &keptGuideSource,
        &keptGuideEtag,
        &keptGuideLastModified,
        &keptGuideFileStamp,
        &keptGuideAt,
        &guideRefreshHours,
        &guideRefreshFailure,
        &guideMaxDownloadMb,
        &guideDownloadTimeoutS,
        &guideChangesAnnounced,
        &guideChangesUnseen,
        &calDavCollection,
        &calDavUser,
        &calDavAcceptedCertificate,
        &calDavFailureTold,
    };
    return keys;
}

} // namespace SettingKeys
