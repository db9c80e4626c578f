// Drives: the mounted file systems under their mount points, each of a kind.
#include "platform/Drives.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;

namespace {

// The call fills the buffer with zero-terminated strings, one after another, closed by an empty
// one. Stepping by the length plus one lands on the next string, and the loop ends at the empty
// string or at the returned length.
std::vector<std::string> Roots() {
    char buffer[512];
    DWORD length = GetLogicalDriveStringsA(sizeof buffer, buffer);
    std::vector<std::string> roots;
    for (const char* p = buffer; p < buffer + length && *p; p += std::string(p).size() + 1)
        roots.emplace_back(p);
    return roots;
}

} // namespace

TEST(Drives, MountPointsAreTheRootsWithTheirKind) {
    test::TempDir dir;
    // The table has the layout of /proc/self/mounts, where a space inside a mount point is written
    // as the octal escape \040.
    platform::SetMountTable(dir.Write("mounts", "/dev/sda1 / ext4 rw 0 0\n"
                                                "proc /proc proc rw 0 0\n"
                                                "/dev/sr0 /media/user/GAME\\040DISC iso9660 ro 0 0\n"
                                                "server:/share /mnt/share nfs4 rw 0 0\n"
                                                "tmpfs /tmp tmpfs rw 0 0\n"
                                                "/dev/sdb1 /media/stick vfat rw 0 0\n"));
    // The roots come in the order of the table, unescaped and ending in a slash. The proc entry is
    // left out because it holds no files of the user.
    std::vector<std::string> expected = {"/", "/media/user/GAME DISC/", "/mnt/share/", "/tmp/",
                                         "/media/stick/"};
    EXPECT_EQ(Roots(), expected);
    EXPECT_EQ(GetDriveTypeA("/"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA("/media/user/GAME DISC/"), DRIVE_CDROM);
    EXPECT_EQ(GetDriveTypeA("/media/user/GAME DISC"), DRIVE_CDROM); // without its "/"
    EXPECT_EQ(GetDriveTypeA("/mnt/share/"), DRIVE_REMOTE);
    EXPECT_EQ(GetDriveTypeA("/tmp/"), DRIVE_RAMDISK);
    EXPECT_EQ(GetDriveTypeA("/media/stick/"), DRIVE_REMOVABLE);
    // A path has a kind when it is itself a listed root: /proc/ was left out, and /media/ is
    // merely the parent of two mount points.
    EXPECT_EQ(GetDriveTypeA("/proc/"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(GetDriveTypeA("/media/"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(GetDriveTypeA(""), DRIVE_NO_ROOT_DIR);

    // A buffer too small gets nothing and learns the size it needs.
    char small[8] = "xxxxxxx";
    DWORD needed = GetLogicalDriveStringsA(sizeof small, small);
    // Each root counts with its terminator, "/" as 2 and "/tmp/" as 6, and the final 1 is the
    // empty string that ends the list, 58 in all.
    EXPECT_EQ(needed, 2u + 23u + 12u + 6u + 14u + 1u);
    EXPECT_EQ(small[0], 'x');

    platform::SetMountTable(dir.Path("no such table"));
    EXPECT_TRUE(Roots().empty());
    // The table outlives the test, so the real one is put back for whatever runs next in this
    // process.
    platform::SetMountTable("/proc/self/mounts");
}
