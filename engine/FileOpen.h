#pragma once
// The engine's replaceable file-open function. Every file the engine opens
// (models, keyframe files, textures, text files) goes through NiOpenFile; the
// archive layer installs its own function at start-up and puts the default
// back at shutdown.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/NiFile.h"

// path, mode (0 read, 1 write, other append), buffer size -> file or null.
using NiFileOpenFunction = std::unique_ptr<NiFile> (*)(const char* path, int mode, size_t bufferSize);

// Opens through the installed function; null when it cannot be opened (a file
// that is not good counts as not opened).
std::unique_ptr<NiFile> NiOpenFile(const char* path, int mode, size_t bufferSize = 10240);
// Installs a function (null: the default) and returns the one it replaces.
NiFileOpenFunction NiSetFileOpenFunction(NiFileOpenFunction fn);
NiFileOpenFunction NiGetFileOpenFunction();
// The default: a BufferedFile on the path.
std::unique_ptr<NiFile> NiDefaultFileOpen(const char* path, int mode, size_t bufferSize);

// Reads a whole file through NiOpenFile; refuses files above maxSize bytes.
bool NiReadWholeFile(const char* path, std::vector<uint8_t>& bytes, std::string& error,
                     size_t maxSize = size_t(512) << 20);
