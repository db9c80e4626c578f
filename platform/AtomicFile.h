#pragma once
// Replaces a file whole: the content goes to a temporary file in the same
// folder, is flushed to disk, and is renamed over the old file, so readers see
// either the old or the new content, never a mix.
#include <string>
#include <string_view>

namespace platform {

// hostPath is a host path (see HostPath). Creates missing parent folders when
// createFolders is set. Returns false (and leaves the old file) on failure.
bool WriteFileAtomically(const std::string& hostPath, std::string_view content, bool createFolders = false);

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& hostPath, std::string& content);

} // namespace platform
