/*
 * Checks that a sound file exists, makes its path absolute and hands it to the platform's sound
 * output. A preview opens the output and holds it until StopSoundFile or the next preview, tracked
 * by previewOpen; a short sound neither reads nor changes that state.
 */
#include "objects/SoundPreview.h"

#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/SoundOutput.h"
#include "records/Warnings.h"

#include <filesystem>

namespace {

bool IsPlayableFile(const char* path) {
    if (!path || !*path) return false;
    const platform::FileInfo info = platform::GetFileInfo(path);
    return info.exists && !info.isDirectory;
}

// Whether a preview is held since the last successful open.
bool previewOpen = false;

} // namespace

std::string SoundPreviewPath(const char* path) {
    const std::string host = platform::HostPath(path ? path : "");
    std::error_code error;
    // This overload reports a file system failure in error instead of throwing; the host path is
    // then returned as it stands.
    const std::filesystem::path absolute = std::filesystem::absolute(host, error);
    return error ? host : absolute.lexically_normal().string();
}

void PlaySoundFile(const char* path) {
    if (!IsPlayableFile(path)) return;
    const std::string absolute = SoundPreviewPath(path);
    if (previewOpen) StopSoundFile();
    platform::SoundOutput* output = platform::GetSoundOutput();
    if (!output || !output->Open()) {
        ReportWarning("Sound Error: Can not create filter graph.");
        return;
    }
    // Set before Play, so a file that fails to play still leaves the output marked as held and the
    // next preview closes it first.
    previewOpen = true;
    if (!output->Play(absolute)) ReportWarning("Sound Error: Can not play file. %s", absolute.c_str());
}

void StopSoundFile() {
    if (platform::SoundOutput* output = platform::GetSoundOutput()) output->Close();
    previewOpen = false;
}

void PlayShortSound(const char* path) {
    if (!IsPlayableFile(path)) return;
    if (platform::SoundOutput* output = platform::GetSoundOutput()) output->PlayShort(SoundPreviewPath(path));
}
