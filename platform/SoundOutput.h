#pragma once
// What the editor asks of the machine's sound output: a preview player that
// plays one file at a time in the background, and short plays that start and
// forget. The program installs the output of its multimedia layer at
// start-up; tests install one that records what was asked. Without one there
// is no way to play, and previews report that they cannot start.
#include <memory>
#include <string>

namespace platform {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Makes the preview player ready; false when there is none to be had.
    virtual bool Open() = 0;
    // Starts playing a file (a host path) and returns at once; false when the
    // file cannot be played.
    virtual bool Play(const std::string& path) = 0;
    // Stops the preview and releases the player (also when not open).
    virtual void Close() = 0;
    // Plays a short file in the background, not waiting when the output is
    // busy; nothing when it cannot be played.
    virtual void PlayShort(const std::string& path) = 0;
};

// Installs the output (owned from then on); returns the one it replaces.
std::unique_ptr<SoundOutput> SetSoundOutput(std::unique_ptr<SoundOutput> output);
// The installed output, or null.
SoundOutput* GetSoundOutput();

} // namespace platform
