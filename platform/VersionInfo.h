#pragma once
// File version blocks with Windows names. Linux programs carry none, so the
// one block there is the running program's own: the program names itself by
// its Windows file name and its version texts, and a look-up of a file of
// that name (which does not exist as such here) reads them.
#include "platform/WinTypes.h"

#include <string>
#include <utility>
#include <vector>

namespace win {

// The size of the file's version block, 0 when it has none.
DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle);
BOOL GetFileVersionInfoA(LPCSTR file, DWORD handle, DWORD size, LPVOID data);
// A value of the block, such as "\StringFileInfo\040904b0\ProductVersion":
// *buffer points into the block at the zero-terminated text, *length counts
// its characters with the zero. FALSE when the block has no such value.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);

} // namespace win

namespace platform {

// The running program's Windows file name ("VRK Kostrel.EXE") and its version
// texts by name ("ProductVersion", "FileDescription"), found under
// "\StringFileInfo\040904b0\". An empty name withdraws it.
void SetProgramVersionInfo(std::string fileName, std::vector<std::pair<std::string, std::string>> strings);

} // namespace platform
