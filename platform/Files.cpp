/*
 * Carries out the Windows file calls with POSIX and Linux ones. Paths go through
 * platform::HostPath first, so either slash and a different letter case still find an existing
 * file, and the outcome is reported by return value and last error, mostly through Fail and
 * Succeed. StatHost is the common source for attributes, sizes, times and the same-file test. A
 * search is read in full by FindFirstFileA and then handed out entry by entry until FindClose
 * frees it. The platform functions at the end offer related services with plain C++ types.
 */
#include "platform/Files.h"

#include "platform/AsciiCase.h"
#include "platform/FilePath.h"
#include "platform/ThreadStart.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace win {
namespace {

// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kEpochDifference = 116444736000000000LL;

std::int64_t Ns(const struct statx_timestamp& t) {
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Stat {
    bool ok = false;
    bool dir = false;
    bool writable = true;
    std::uint64_t size = 0;
    std::int64_t mtime = 0, atime = 0, btime = 0;
    dev_t dev = 0;
    ino_t ino = 0;
};

Stat StatHost(const std::string& host) {
    Stat s;
    struct statx sx;
    // The flags are 0, so links are followed and a link whose target is gone fails here.
    if (::statx(AT_FDCWD, host.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return s;
    s.ok = true;
    s.dir = S_ISDIR(sx.stx_mode);
    s.writable = (sx.stx_mode & S_IWUSR) != 0;
    s.size = sx.stx_size;
    s.mtime = Ns(sx.stx_mtime);
    s.atime = Ns(sx.stx_atime);
    // Not every file system records a creation time; the mask tells, and the modification time
    // stands in.
    s.btime = (sx.stx_mask & STATX_BTIME) ? Ns(sx.stx_btime) : s.mtime;
    s.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    s.ino = sx.stx_ino;
    return s;
}

DWORD Attributes(const Stat& s) {
    DWORD a = 0;
    if (s.dir) a |= FILE_ATTRIBUTE_DIRECTORY;
    if (!s.writable) a |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL is valid only alone, so it is given when no other bit is set.
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

BOOL Fail(int error) {
    SetLastError(platform::ErrorFromErrno(error));
    return FALSE;
}

BOOL Succeed() {
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

std::string JoinHost(const std::string& folder, std::string_view leaf) {
    // An empty folder means the current directory, so the leaf stays relative instead of getting a
    // slash in front.
    if (folder.empty()) return std::string(leaf);
    return folder.back() == '/' ? folder + std::string(leaf) : folder + "/" + std::string(leaf);
}

// The destination as the caller spelled its last component, in the resolved folder.
std::string GivenLeafHost(LPCSTR path) {
    // Only the folder goes through HostPath; the whole path would come back with the existing
    // entry's spelling.
    return JoinHost(platform::HostPath(platform::PathFolder(path)), platform::PathLeaf(path));
}

bool SameFile(const Stat& a, const Stat& b) {
    // Two missing files both hold device 0 and inode 0, so ok is checked first.
    return a.ok && b.ok && a.dev == b.dev && a.ino == b.ino;
}

// Copies into a temporary file beside the destination, then renames it over;
// a failed copy never leaves a half-written destination.
bool CopyHost(const std::string& from, const std::string& to, bool replace, int& error) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = errno;
        return false;
    }
    struct stat st;
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(in);
        return false;
    }
    // The same folder means the same file system, which the final rename needs.
    std::string temp = to + ".tmp-XXXXXX";
    int out = ::mkstemp(temp.data());
    if (out < 0) {
        error = errno;
        ::close(in);
        return false;
    }
    bool ok = true;
    // The system copies inside the kernel where it can; a plain read and
    // write loop does the rest (or all, where it cannot).
    off_t copied = 0;
    // Files that report size 0, as many under /proc do, skip this loop and are copied by the read
    // loop below.
    while (copied < st.st_size) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t(st.st_size - copied), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        copied += n;
    }
    // Both files go on from the same offset, so the read loop copies just what is left and ends at
    // once after a full kernel copy.
    if (::lseek(in, copied, SEEK_SET) != copied || ::lseek(out, copied, SEEK_SET) != copied) ok = false;
    char buffer[65536];
    for (; ok;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    if (!ok) error = errno ? errno : EIO;
    ::fchmod(out, st.st_mode & 07777);
    // Set after the last write, which would change the modification time again.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    // close can report a late write error, so it is checked before the rename makes the copy
    // visible.
    if (::close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    ::close(in);
    if (ok) {
        // Without replace, the kernel refuses an existing destination in the same step (EEXIST),
        // so one that appears during the copy is not overwritten.
        const int r = replace ? ::rename(temp.c_str(), to.c_str())
                              : ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        if (r != 0) {
            ok = false;
            error = errno;
        }
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// The whole result of one search; its address serves as the HANDLE.
struct FindState {
    std::vector<WIN32_FIND_DATAA> entries;
    std::size_t next = 0;
};

bool Fill(WIN32_FIND_DATAA& data, const std::string& host, std::string_view name) {
    if (name.size() >= MAX_PATH) return false; // a name that does not fit would open the wrong file
    const Stat s = StatHost(host);
    if (!s.ok) return false;
    data = WIN32_FIND_DATAA{};
    data.dwFileAttributes = Attributes(s);
    data.ftCreationTime = platform::FileTimeFromUnixNs(s.btime);
    data.ftLastAccessTime = platform::FileTimeFromUnixNs(s.atime);
    data.ftLastWriteTime = platform::FileTimeFromUnixNs(s.mtime);
    // A size of 5 GiB, 0x140000000, splits into high 1 and low 0x40000000.
    data.nFileSizeHigh = DWORD(s.size >> 32);
    data.nFileSizeLow = DWORD(s.size & 0xFFFFFFFF);
    std::memcpy(data.cFileName, name.data(), name.size());
    data.cFileName[name.size()] = 0;
    return true;
}

} // namespace

BOOL DeleteFileA(LPCSTR path) {
    if (!path) return Fail(EINVAL);
    const std::string host = platform::HostPath(path);
    // A missing file has dir false and goes on to unlink, which sets the fitting errno.
    if (StatHost(host).dir) return Fail(EACCES);
    return ::unlink(host.c_str()) == 0 ? Succeed() : Fail(errno);
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) {
    if (!from || !to) return Fail(EINVAL);
    const std::string source = platform::HostPath(from);
    const std::string target = platform::HostPath(to);
    const Stat s = StatHost(source);
    if (!s.ok) return Fail(ENOENT);
    const Stat t = StatHost(target);
    // HostPath resolves "foo.esp" to an existing "Foo.esp", so a mere change of case looks like a
    // move onto itself.
    if (SameFile(s, t)) {
        // Only the letter case changes: take the name as given.
        const std::string renamed = GivenLeafHost(to);
        return ::rename(source.c_str(), renamed.c_str()) == 0 ? Succeed() : Fail(errno);
    }
    if (t.ok) return Fail(EEXIST);
    // Covers a target made since the check above: the rename fails rather than replace it.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return Succeed();
    return Fail(errno);
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return MoveFileA(from, to);
    if (!from || !to) return Fail(EINVAL);
    const std::string source = platform::HostPath(from);
    std::string target = platform::HostPath(to);
    if (SameFile(StatHost(source), StatHost(target))) target = GivenLeafHost(to);
    if (::rename(source.c_str(), target.c_str()) == 0) {
        if (flags & MOVEFILE_WRITE_THROUGH) {
            int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                ::fsync(fd);
                ::close(fd);
            }
        }
        return Succeed();
    }
    // EXDEV means the two paths lie on different file systems; only then, and only with leave from
    // the caller, is the file copied and the source removed. CopyHost refuses a directory with
    // EISDIR.
    if (errno != EXDEV || !(flags & MOVEFILE_COPY_ALLOWED)) return Fail(errno);
    int error = 0;
    if (!CopyHost(source, target, true, error)) return Fail(error);
    ::unlink(source.c_str());
    return Succeed();
}

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
    if (!from || !to) return Fail(EINVAL);
    const std::string source = platform::HostPath(from);
    const std::string target = platform::HostPath(to);
    const Stat s = StatHost(source), t = StatHost(target);
    if (!s.ok) return Fail(ENOENT);
    if (t.ok && failIfExists) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    if (SameFile(s, t)) return Fail(EBUSY);
    int error = 0;
    // failIfExists is passed on, so a destination created after the check above still makes the
    // copy fail.
    return CopyHost(source, target, !failIfExists, error) ? Succeed() : Fail(error);
}

BOOL CreateDirectoryA(LPCSTR path, LPVOID) {
    if (!path) return Fail(EINVAL);
    const std::string host = platform::HostPath(path);
    // Only the last folder is made; a missing parent gives ENOENT. The process umask narrows the
    // mode.
    return ::mkdir(host.c_str(), 0777) == 0 ? Succeed() : Fail(errno);
}

BOOL RemoveDirectoryA(LPCSTR path) {
    if (!path) return Fail(EINVAL);
    const std::string host = platform::HostPath(path);
    return ::rmdir(host.c_str()) == 0 ? Succeed() : Fail(errno);
}

DWORD GetFileAttributesA(LPCSTR path) {
    if (!path) {
        Fail(EINVAL);
        return INVALID_FILE_ATTRIBUTES;
    }
    const Stat s = StatHost(platform::HostPath(path));
    if (!s.ok) {
        Fail(ENOENT);
        return INVALID_FILE_ATTRIBUTES;
    }
    SetLastError(ERROR_SUCCESS);
    return Attributes(s);
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
    if (!pattern || !data) {
        Fail(EINVAL);
        return INVALID_HANDLE_VALUE;
    }
    const std::string_view leaf = platform::PathLeaf(pattern);
    // Empty for both "\x" and "x"; the leaf being shorter than the pattern is what tells them
    // apart below.
    const std::string_view folderPart = platform::PathFolder(pattern);
    // "\x" names the root folder; "x" the current one.
    const bool rooted = leaf.size() < std::strlen(pattern) && folderPart.empty();
    const std::string folder = rooted ? "/" : platform::HostPath(folderPart);
    auto state = std::make_unique<FindState>();

    if (leaf.find_first_of("*?") == std::string_view::npos) {
        const std::string host = platform::HostPath(pattern);
        WIN32_FIND_DATAA entry;
        // Without a wildcard there is at most one entry, named as on disk. A pattern ending in a
        // slash has an empty leaf and finds nothing.
        if (!leaf.empty() && Fill(entry, host, platform::PathLeaf(host))) state->entries.push_back(entry);
    } else if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        std::vector<std::string> names;
        while (dirent* e = ::readdir(dir)) {
            std::string_view name = e->d_name;
            if (name != "." && name != ".." && platform::MatchesWildcardNoCase(leaf, name))
                names.emplace_back(name);
        }
        ::closedir(dir);
        // readdir gives no fixed order; names equal but for case are ordered by their bytes, so
        // the result is the same each time.
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            const int c = platform::CompareNoCase(a, b);
            return c != 0 ? c < 0 : a < b;
        });
        for (const std::string& name : names) {
            WIN32_FIND_DATAA entry;
            // Entries that vanished since the listing, or whose name is too long, are left out.
            if (Fill(entry, JoinHost(folder, name), name)) state->entries.push_back(entry);
        }
    }
    if (state->entries.empty()) {
        Fail(ENOENT);
        return INVALID_HANDLE_VALUE;
    }
    *data = state->entries[0];
    state->next = 1;
    SetLastError(ERROR_SUCCESS);
    // Ownership passes to the caller; FindClose has to delete it.
    return reinterpret_cast<HANDLE>(state.release());
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
    if (!find || find == INVALID_HANDLE_VALUE || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto* state = reinterpret_cast<FindState*>(find);
    if (state->next >= state->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = state->entries[state->next++];
    return Succeed();
}

BOOL FindClose(HANDLE find) {
    if (!find || find == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete reinterpret_cast<FindState*>(find);
    return Succeed();
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    // The halves are joined into one 64-bit number, so the low one counts only when the high ones
    // are equal.
    const std::uint64_t x = (std::uint64_t(a->dwHighDateTime) << 32) | a->dwLowDateTime;
    const std::uint64_t y = (std::uint64_t(b->dwHighDateTime) << 32) | b->dwLowDateTime;
    return x < y ? -1 : (x > y ? 1 : 0);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) {
        Fail(errno);
        return 0;
    }
    const DWORD length = DWORD(std::strlen(cwd));
    // For "/home" the length is 5: a size of 5 returns 6 and writes nothing, a size of 6 gets the
    // text and its zero.
    if (!buffer || size <= length) return length + 1; // the size needed, terminating zero included
    std::memcpy(buffer, cwd, length + 1);
    return length;
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
    if (!path) return Fail(EINVAL);
    return ::chdir(platform::HostPath(path).c_str()) == 0 ? Succeed() : Fail(errno);
}

} // namespace win

namespace platform {

bool LinkReplacing(std::string_view existing, std::string_view link) {
    const std::string from = HostPath(existing);
    const std::string to = HostPath(link);
    std::string temp = to + ".link-XXXXXX";
    // mkstemp serves just to find a free name; the file is removed again because link does not
    // replace an existing one.
    const int placeholder = ::mkstemp(temp.data());
    if (placeholder < 0) return false;
    ::close(placeholder);
    ::unlink(temp.c_str());
    // Hard links cannot cross file systems; on failure the old file at the link path is untouched.
    if (::link(from.c_str(), temp.c_str()) != 0) return false;
    // Held open across the rename, the old file is freed when this is closed.
    const int old = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    if (::rename(temp.c_str(), to.c_str()) != 0) {
        ::unlink(temp.c_str());
        if (old >= 0) ::close(old);
        return false;
    }
    if (old >= 0) {
        // Closed on a thread of its own, as freeing a large file can take a while;
        // here where the system refuses one.
        std::thread closer;
        // The descriptor is captured by value, as the detached thread can outlive this call.
        if (platform::TryStartThread(closer, [old] { ::close(old); }))
            closer.detach();
        else
            ::close(old);
    }
    return true;
}

FileInfo GetFileInfo(std::string_view path) {
    FileInfo info;
    const win::Stat s = win::StatHost(HostPath(path));
    if (!s.ok) return info;
    info.exists = true;
    info.isDirectory = s.dir;
    info.size = s.size;
    info.lastWriteTime = s.mtime;
    info.creationTime = s.btime;
    return info;
}

win::FILETIME FileTimeFromUnixNs(std::int64_t ns) {
    // One tick is 100 ns: one second after the Unix epoch is 10000000 + kEpochDifference.
    const std::int64_t ticks = ns / 100 + win::kEpochDifference;
    const auto v = static_cast<std::uint64_t>(ticks < 0 ? 0 : ticks);
    win::FILETIME t;
    t.dwLowDateTime = win::DWORD(v & 0xFFFFFFFF);
    t.dwHighDateTime = win::DWORD(v >> 32);
    return t;
}

std::int64_t UnixNsFromFileTime(const win::FILETIME& time) {
    const std::uint64_t v = (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // Steps below 100 ns are lost on the way through FILETIME: 250 ns becomes 2 ticks past the
    // epoch and comes back as 200.
    return (static_cast<std::int64_t>(v) - win::kEpochDifference) * 100;
}

} // namespace platform
