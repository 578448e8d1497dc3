#pragma once

#include <QString>

// espeak-ng says nothing when it has nowhere to play (no sound server, no sound card): it starts, queues and
// stays silent. This looks for a place to play before the first announcement, so the user can be told once.
struct SoundPlaces
{
    QString runtimeDir;  // $XDG_RUNTIME_DIR, where PulseAudio and PipeWire keep their sockets
    QString pulseServer; // $PULSE_SERVER: a sound server named outright
    QString devicesDir;  // /dev/snd, the sound cards' devices
};

// The places of this session.
SoundPlaces CurrentSoundPlaces();

// Empty when speech can be heard; otherwise why not, in Portuguese, for the user.
QString MissingSoundOutputReason(const SoundPlaces& places = CurrentSoundPlaces());
