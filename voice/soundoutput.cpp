/*
 * Tells whether sound has somewhere to play by trying a named server, then server sockets in the
 * runtime directory, then ALSA devices, and stops with an empty reason at the first one found.
 */
#include "soundoutput.h"

#include <QDir>
#include <QFileInfo>

SoundPlaces CurrentSoundPlaces()
{
    return {qEnvironmentVariable("XDG_RUNTIME_DIR"), qEnvironmentVariable("PULSE_SERVER"),
            QStringLiteral("/dev/snd")};
}

QString MissingSoundOutputReason(const SoundPlaces& places)
{
    if (!places.pulseServer.trimmed().isEmpty())
        return {};
    if (!places.runtimeDir.isEmpty()) {
        const QDir runtime(places.runtimeDir);
        if (QFileInfo::exists(runtime.filePath(QStringLiteral("pulse/native"))) ||
            QFileInfo::exists(runtime.filePath(QStringLiteral("pipewire-0"))))
            return {};
    }
    // An ALSA playback device (pcmC<card>D<device>p) plays without a sound server.
    const QStringList playback =
        QDir(places.devicesDir).entryList({QStringLiteral("pcmC*D*p")}, QDir::System | QDir::Files);
    // pcmC0D0p matches the pattern; a capture device such as pcmC0D0c does not.
    if (!playback.isEmpty())
        return {};
    return QStringLiteral("nenhum servidor de som nem placa de som foi encontrado");
}
