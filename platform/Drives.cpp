/*
 * Answers the two Windows drive queries from the Linux mount table. Both queries read the table
 * anew through Mounts, so drives mounted or removed meanwhile show up at the next call; only the
 * table's path is kept in between. Mounts drops the pseudo file systems and makes each root end in
 * a slash, which GetDriveTypeA relies on when it compares text.
 */
#include "platform/Drives.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The path lives in a function-local static, made on first use; SetMountTable replaces it through
// the returned reference.
std::string& MountTable() {
    static std::string path = "/proc/self/mounts";
    return path;
}

struct Mount {
    std::string root; // with a trailing "/"
    std::string type;
};

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

// The mount table escapes blanks and a few other bytes as \ooo.
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Three octal digits must follow: "\040" gives 0*64 + 4*8 + 0 = 32, a blank. A backslash
        // without them is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
            IsOctal(field[i + 3])) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// File systems that hold no user files are no drives.
bool IsPseudo(const std::string& type) {
    static const char* const pseudo[] = {
        "proc",    "sysfs",       "devpts",   "cgroup",     "cgroup2",   "securityfs", "debugfs",
        "tracefs", "pstore",      "bpf",      "mqueue",     "hugetlbfs", "configfs",   "fusectl",
        "autofs",  "binfmt_misc", "devtmpfs", "rpc_pipefs", "nsfs",      "efivarfs",   "selinuxfs"};
    return std::any_of(std::begin(pseudo), std::end(pseudo), [&](const char* p) { return type == p; });
}

std::vector<Mount> Mounts() {
    std::vector<Mount> mounts;
    std::ifstream in(MountTable());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        // The line is split at blanks before unescaping, or a mount point with a blank in its name
        // would fall into two fields.
        if (!(fields >> device >> point >> type) || IsPseudo(type)) continue;
        Mount m;
        m.root = Unescape(point);
        if (m.root.empty() || m.root[0] != '/') continue;
        if (m.root.back() != '/') m.root += '/';
        m.type = type;
        // A later mount over the same point hides the earlier one.
        mounts.erase(
            std::remove_if(mounts.begin(), mounts.end(), [&](const Mount& o) { return o.root == m.root; }),
            mounts.end());
        mounts.push_back(std::move(m));
    }
    return mounts;
}

win::UINT KindOf(const std::string& type) {
    if (type == "iso9660" || type == "udf") return win::DRIVE_CDROM;
    if (type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "9p" ||
        type.rfind("fuse.sshfs", 0) == 0)
        return win::DRIVE_REMOTE;
    if (type == "tmpfs" || type == "ramfs") return win::DRIVE_RAMDISK;
    if (type == "vfat" || type == "exfat" || type == "msdos") return win::DRIVE_REMOVABLE;
    // Types not listed above, such as ext4, count as fixed disks.
    return win::DRIVE_FIXED;
}

} // namespace

namespace win {

DWORD GetLogicalDriveStringsA(DWORD size, LPSTR buffer) {
    std::string list;
    for (const Mount& m : Mounts()) {
        list += m.root;
        list += '\0';
    }
    const auto length = static_cast<DWORD>(list.size());
    // Roots "/" and "/media/cdrom/" take 2 + 14 = 16 bytes, so the buffer needs 17.
    if (!buffer || size < length + 1) return length + 1;
    std::memcpy(buffer, list.data(), list.size());
    buffer[length] = '\0';
    return length;
}

UINT GetDriveTypeA(LPCSTR root) {
    if (!root || !*root) return DRIVE_NO_ROOT_DIR;
    std::string wanted = root;
    for (char& c : wanted)
        if (c == '\\') c = '/';
    // Brings "\media\cdrom" to the "/media/cdrom/" form that Mounts stores.
    if (wanted.back() != '/') wanted += '/';
    for (const Mount& m : Mounts())
        if (m.root == wanted) return KindOf(m.type);
    return DRIVE_NO_ROOT_DIR;
}

} // namespace win

namespace platform {
void SetMountTable(std::string path) {
    MountTable() = std::move(path);
}
} // namespace platform
