/*
 * Finds a data file by trying places in a fixed order and reports both the kind of place and the
 * path that worked. ResolveDataPath prepares the name (drive, leading ".\", texture extension) and
 * hands it to FindDataFile, which asks the archives before the loose files. The overloads with a
 * character buffer wrap the string ones and turn a result that is too long into a miss.
 */
#include "records/DataPath.h"

#include "platform/Files.h"
#include "records/ArchiveList.h"
#include "records/Archives.h"

#include <cstring>

namespace {

constexpr std::string_view kDataFolder = "Data Files\\";

// A folder of the same name does not count as a file.
bool LooseFileExists(const std::string& path) {
    const platform::FileInfo info = platform::GetFileInfo(path);
    return info.exists && !info.isDirectory;
}

// `extension` must be three lower-case letters without the dot; only the path's letters are
// folded, so "a.TGA" matches "tga".
bool EndsWithExtension(const std::string& path, const char* extension) {
    if (path.size() < 4 || path[path.size() - 4] != '.')
        return false;
    for (int i = 0; i < 3; ++i) {
        char c = path[path.size() - 3 + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        if (c != extension[i])
            return false;
    }
    return true;
}

// Copies a result into a fixed buffer; false (buffer emptied) when it does not fit.
bool CopyToBuffer(const std::string& from, char* to) {
    // The terminator needs a place too: 259 characters fit, 260 do not.
    if (from.size() >= static_cast<size_t>(kDataPathSize)) {
        to[0] = '\0';
        return false;
    }
    std::memcpy(to, from.c_str(), from.size() + 1);
    return true;
}

} // namespace

int FindDataFile(std::string& path, bool skipDataFiles) {
    if (path.empty())
        return kDataPathMissing;
    if (ArchiveList* archives = GetArchiveList(); archives && archives->Contains(path.c_str()))
        return kDataPathArchive;
    if (!skipDataFiles) {
        // Built in a separate string so that `path` is still as given for the last attempt,
        // relative to the working directory.
        std::string inData(kDataFolder);
        inData += path;
        if (LooseFileExists(inData)) {
            path = std::move(inData);
            return kDataPathLoose;
        }
    }
    return LooseFileExists(path) ? kDataPathLoose : kDataPathMissing;
}

int FindDataFile(char* path, bool skipDataFiles) {
    if (!path)
        return kDataPathMissing;
    // Working on a copy leaves the caller's buffer untouched on a miss.
    std::string work = path;
    const int kind = FindDataFile(work, skipDataFiles);
    if (kind == kDataPathMissing)
        return kind;
    // The prefix adds 11 characters, so a 250-character path found below "Data Files\" grows to
    // 261 and is refused.
    if (work.size() >= static_cast<size_t>(kDataPathSize))
        return kDataPathMissing;
    std::memcpy(path, work.c_str(), work.size() + 1);
    return kind;
}

int ResolveDataPath(std::string_view path, std::string* out) {
    std::string work(path);
    int found = kDataPathMissing;
    if (!work.empty()) {
        const bool drivePath = work.size() >= 2 && work[1] == ':';
        bool dotRelative = false;
        // A leading ".\" asks for the working directory: the archives are still tried with the
        // shortened name, but "Data Files\" is not.
        if (work.compare(0, 2, ".\\") == 0) {
            work.erase(0, 2);
            dotRelative = true;
        }
        // Textures ship as dds; a tga or bmp request takes the dds when there is one.
        std::string original;
        if (EndsWithExtension(work, "tga") || EndsWithExtension(work, "bmp")) {
            original = work.substr(work.size() - 3);
            work.replace(work.size() - 3, 3, "dds");
        }
        auto lookUp = [&]() -> int {
            // A path with a drive letter is looked up as it stands, never in the archives or below
            // "Data Files\".
            if (drivePath)
                return LooseFileExists(work) ? kDataPathLoose : kDataPathMissing;
            return FindDataFile(work, dotRelative);
        };
        found = lookUp();
        // A miss leaves `work` unchanged, so its last three characters are still "dds" and can be
        // swapped back: "a.tga" is tried as "a.dds", then as "a.tga".
        if (found == kDataPathMissing && !original.empty()) {
            work.replace(work.size() - 3, 3, original);
            found = lookUp();
        }
    }
    if (out)
        *out = found == kDataPathMissing ? std::string() : std::move(work);
    return found;
}

int ResolveDataPath(const char* path, char* out) {
    // The result is held here until `path` is no longer needed, which lets `out` be the same
    // buffer.
    std::string found;
    int kind = ResolveDataPath(std::string_view(path ? path : ""), &found);
    if (kind != kDataPathMissing && found.size() >= static_cast<size_t>(kDataPathSize))
        kind = kDataPathMissing;
    if (out) {
        if (kind == kDataPathMissing)
            out[0] = '\0';
        else
            CopyToBuffer(found, out);
    }
    return kind;
}
