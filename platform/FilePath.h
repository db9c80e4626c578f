#pragma once
// Maps the Windows paths that data files, the ini file and the editor's own
// code use ("Data Files\Meshes\x.NIF", ".\Quenlith.ini") to host paths.
#include <string>
#include <string_view>

namespace platform {

// "\" becomes "/", and every component that exists is matched against its
// directory's entries without regard to letter case (an exact match is tried
// first; listings are cached and refreshed when a directory changes). The
// first component that does not exist, and all after it, keep the case given,
// so a file created through the result gets the name the caller wrote.
// Relative paths stay relative to the current directory.
std::string HostPath(std::string_view path);

// Forgets every cached directory listing.
void ClearPathCache();

// Only the "\" to "/" mapping, without looking at the file system.
std::string SlashPath(std::string_view path);

// The folder part of a path ("a/b/c.txt" -> "a/b", "c.txt" -> ""), and the
// last component ("a\b\c.txt" -> "c.txt"); both accept "\" and "/".
std::string_view PathFolder(std::string_view path);
std::string_view PathLeaf(std::string_view path);

} // namespace platform
