#pragma once
// Drives with Windows names: on Linux the "drives" are the mounted file
// systems, each named by its mount point with a trailing "/" ("/",
// "/media/cdrom/"), so a root joins with a relative path as a drive letter
// would ("%sAutoRun.exe").
#include "platform/WinTypes.h"

#include <string>

namespace win {

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// The roots, each zero-terminated, the list ended by one more zero. Returns
// the length without that last zero, or, when the buffer is too small, the
// size it would need (and writes nothing).
DWORD GetLogicalDriveStringsA(DWORD size, LPSTR buffer);
// The kind of the file system mounted at the root; DRIVE_NO_ROOT_DIR for a
// path that is no mount point.
UINT GetDriveTypeA(LPCSTR root);

} // namespace win

namespace platform {
// The mount table read for the drives (by default /proc/self/mounts); tests
// point it at a file of their own.
void SetMountTable(std::string path);
} // namespace platform
