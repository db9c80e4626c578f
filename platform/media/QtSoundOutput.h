#pragma once
// The sound output of the program (platform/SoundOutput.h) on Qt Multimedia:
// the preview plays ".wav" and ".mp3" files through a media player, short
// plays (".wav") through a sound effect. It needs a running Qt application.
#include "platform/SoundOutput.h"

#include <memory>

namespace platform::media {

std::unique_ptr<SoundOutput> MakeQtSoundOutput();
// Installs it as the program's sound output.
void InstallSoundOutput();
// Whether the machine has an audio output device to play to.
bool HasAudioOutputDevice();

} // namespace platform::media
