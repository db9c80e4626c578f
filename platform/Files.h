#pragma once
// File functions with Windows names and semantics. Every path goes through
// HostPath, so "\" separators and wrong letter case find the right file.
#include "platform/WinError.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string_view>

namespace win {

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    DWORD dwReserved0 = 0;
    DWORD dwReserved1 = 0;
    CHAR cFileName[MAX_PATH] = {};
    CHAR cAlternateFileName[14] = {};
};

BOOL DeleteFileA(LPCSTR path);
// Fails when the destination exists (a change of letter case only is allowed).
BOOL MoveFileA(LPCSTR from, LPCSTR to);
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
// Copies content and last-write time; the destination is replaced only once
// the copy is complete.
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists);
BOOL CreateDirectoryA(LPCSTR path, LPVOID securityAttributes);
BOOL RemoveDirectoryA(LPCSTR path);
DWORD GetFileAttributesA(LPCSTR path);

// Patterns like "Data Files\*.qvm": '*' and '?' in the last component,
// matched without regard to case. Entries come sorted by name without regard
// to case; "." and ".." are never listed. Returns INVALID_HANDLE_VALUE with
// ERROR_FILE_NOT_FOUND when nothing matches.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);

// -1, 0 or 1 as the first time is earlier, equal or later.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);

} // namespace win

namespace platform {

struct FileInfo {
    bool exists = false;
    bool isDirectory = false;
    std::uint64_t size = 0;
    std::int64_t lastWriteTime = 0; // ns since the Unix epoch
    std::int64_t creationTime = 0;  // ns since the Unix epoch; last-write time where unknown
};

FileInfo GetFileInfo(std::string_view path);

// Gives the file `existing` (a game path, as the file functions take) the
// second name `link`, replacing whatever `link` named before; the replaced
// file's space is given back on another thread, so the caller does not wait
// for it. False (nothing changed) where the file system has no second names
// or `existing` is missing.
bool LinkReplacing(std::string_view existing, std::string_view link);

// Conversions between ns since the Unix epoch and FILETIME (100 ns since 1601).
win::FILETIME FileTimeFromUnixNs(std::int64_t ns);
std::int64_t UnixNsFromFileTime(const win::FILETIME& time);

} // namespace platform
