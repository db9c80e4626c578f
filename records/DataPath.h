#pragma once
// Where a data file lives: in an archive or as a loose file. Paths are in
// Windows form, relative to "Data Files\" (or to the working directory).
#include <string>
#include <string_view>

// Size of the fixed path buffers below, terminator included.
constexpr int kDataPathSize = 260;

enum DataPathKind : int {
    kDataPathMissing = 0,
    kDataPathLoose = 1,
    kDataPathArchive = 2,
};

// Tells whether the file exists and where. A "tga" or "bmp" request is tried
// as "dds" first. `out` receives the path under which the file was found
// ("Data Files\" in front for a loose file found there), or an empty string.
int ResolveDataPath(std::string_view path, std::string* out);
// The same with a fixed buffer: `out` (null, or kDataPathSize characters, may
// be `path`). A result that does not fit the buffer counts as missing.
int ResolveDataPath(const char* path, char* out);

// Looks in the archives, then (unless `skipDataFiles`) below "Data Files\",
// then relative to the working directory. A hit below "Data Files\" rewrites
// `path` in place to "Data Files\" + path.
int FindDataFile(std::string& path, bool skipDataFiles);
// `path` holds kDataPathSize characters; a rewrite that would not fit counts as missing.
int FindDataFile(char* path, bool skipDataFiles);
