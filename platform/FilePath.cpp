/*
 * Turns Windows-style paths into names that exist on a case-sensitive file system, and matches
 * wildcards. HostPath tries the path as written, then walks it part by part and looks up a missing
 * part in its folder's cached listing. The cache is shared by all threads; HostPath holds gMutex
 * for the whole walk, and ListFolder counts on that lock being held.
 */
#include "platform/FilePath.h"

#include "platform/AsciiCase.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

struct Listing {
    std::int64_t mtime = -1;
    // Lower-cased name -> the entry's real name. When several entries differ
    // only in case, the smallest name wins so the choice is stable.
    std::unordered_map<std::string, std::string> byLower;
};

// Bounded so a long session walking many folders does not grow without end.
constexpr std::size_t kMaxCachedFolders = 4096;

std::mutex gMutex;
std::unordered_map<std::string, Listing> gListings;

bool Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as present.
    return ::lstat(path.c_str(), &st) == 0;
}

// Cache keys are made absolute because a relative folder means another one after the current
// directory changes.
std::string AbsoluteFolder(const std::string& folder) {
    if (!folder.empty() && folder[0] == '/')
        return folder;
    char buffer[4096];
    std::string cwd = ::getcwd(buffer, sizeof buffer) ? buffer : ".";
    return folder.empty() ? cwd : cwd + "/" + folder;
}

const Listing* ListFolder(const std::string& folder) {
    const std::string key = AbsoluteFolder(folder);
    struct stat st;
    if (::stat(key.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nullptr;
    // A folder's modification time changes when an entry is added, removed or renamed, so an equal
    // value lets the cached names stand. It is taken before the folder is read, so that a change
    // during the read shows as a newer time on the next call.
    const std::int64_t mtime = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    auto it = gListings.find(key);
    if (it != gListings.end() && it->second.mtime == mtime)
        return &it->second;
    DIR* dir = ::opendir(key.c_str());
    if (!dir)
        return nullptr;
    if (it == gListings.end()) {
        // Clearing the map invalidates the iterator and the pointers handed out before; the
        // iterator is set anew below, and HostPath copies the name it needs before the next call.
        if (gListings.size() >= kMaxCachedFolders)
            gListings.clear();
        it = gListings.emplace(key, Listing{}).first;
    }
    Listing& listing = it->second;
    listing.mtime = mtime;
    listing.byLower.clear();
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        auto [slot, added] = listing.byLower.emplace(ToLowerAscii(name), name);
        if (!added && name < slot->second)
            slot->second = name;
    }
    ::closedir(dir);
    return &listing;
}

} // namespace

std::string SlashPath(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::string_view PathFolder(std::string_view path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut);
}

std::string_view PathLeaf(std::string_view path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string HostPath(std::string_view path) {
    std::string given = SlashPath(path);
    if (given.empty() || Exists(given))
        return given;

    const bool absolute = given[0] == '/';
    const bool trailingSlash = given.size() > 1 && given.back() == '/';
    std::vector<std::string> parts;
    for (std::size_t pos = 0; pos <= given.size();) {
        std::size_t end = given.find('/', pos);
        if (end == std::string::npos)
            end = given.size();
        // Empty parts from a leading, doubled or trailing slash are dropped; the outer two slashes
        // are put back through absolute and trailingSlash.
        if (end > pos)
            parts.emplace_back(given.substr(pos, end - pos));
        pos = end + 1;
    }

    std::lock_guard lock(gMutex);
    std::string out = absolute ? "/" : "";
    bool resolving = true;
    for (const std::string& part : parts) {
        // Taken before the slash is added; an empty text stands for the current directory in
        // ListFolder.
        const std::string folder = out;
        if (!out.empty() && out.back() != '/')
            out += '/';
        std::string candidate = out + part;
        // With a folder "Meshes" on disk, "meshes/new.nif" becomes "Meshes/new.nif": the first
        // part is found by its lower-cased name, the second is not and stays as given.
        if (resolving && part != "." && part != ".." && !Exists(candidate)) {
            const std::string* match = nullptr;
            if (const Listing* listing = ListFolder(folder)) {
                auto found = listing->byLower.find(ToLowerAscii(part));
                if (found != listing->byLower.end())
                    match = &found->second;
            }
            if (match)
                candidate = out + *match;
            else
                resolving = false; // nothing below a missing component can exist
        }
        out = std::move(candidate);
    }
    if (trailingSlash)
        out += '/';
    return out;
}

void ClearPathCache() {
    std::lock_guard lock(gMutex);
    gListings.clear();
}

bool MatchesWildcardNoCase(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*")
        pattern = "*";
    // Iterative match with one backtrack point per '*': linear in practice.
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || ToLowerAscii(pattern[p]) == ToLowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first matches nothing. On a later mismatch it takes one more character of
            // the name: "*.nif" against "a.b.nif" fails at "b", goes back and succeeds at the
            // second dot.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace platform
