/*
 * Holds the sound output in a function-local static; a pointer from GetSoundOutput lasts no longer
 * than the owner that a later SetSoundOutput returns.
 */
#include "platform/SoundOutput.h"

namespace platform {

namespace {
std::unique_ptr<SoundOutput>& Installed() {
    static std::unique_ptr<SoundOutput> output;
    return output;
}
} // namespace

std::unique_ptr<SoundOutput> SetSoundOutput(std::unique_ptr<SoundOutput> output) {
    std::unique_ptr<SoundOutput> previous = std::move(Installed());
    Installed() = std::move(output);
    return previous;
}

SoundOutput* GetSoundOutput() {
    return Installed().get();
}

} // namespace platform
