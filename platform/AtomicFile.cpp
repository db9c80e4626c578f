/*
 * Writes and reads whole files through raw POSIX calls. The writer fills a temporary file, flushes
 * it and only then renames it over the target; once that file exists, a failed write, flush, close
 * or rename is carried along in ok and ends with its removal.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace platform {

bool WriteFileAtomically(const std::string& hostPath, std::string_view content, bool createFolders) {
    if (hostPath.empty())
        return false;
    if (createFolders) {
        std::error_code ec;
        const auto parent = std::filesystem::path(hostPath).parent_path();
        if (!parent.empty())
            std::filesystem::create_directories(parent, ec);
    }
    // It must be in the target's own folder, since rename cannot cross file systems.
    std::string temp = hostPath + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += std::size_t(n);
    }
    // Keep the permissions of the file being replaced; a new one gets the usual mode.
    struct stat old;
    if (::stat(hostPath.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    else {
        // umask can be read only by setting it, so it is put back at once; a mask of 022 gives
        // mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    ok = ok && ::fsync(fd) == 0;
    // close comes first in the expression so that it runs after an earlier failure too.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), hostPath.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool ReadWholeFile(const std::string& hostPath, std::string& content) {
    content.clear();
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // After a read error, content keeps the part read so far.
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        content.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return ok;
}

} // namespace platform
