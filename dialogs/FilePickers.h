#pragma once
// The file pickers of the edit dialogs and the shell, and the data root they
// start below. Pickers of data files that records name (models, icons and
// textures, sounds) accept only a file below a given subfolder such as
// "Data Files\Meshes\" and give the path relative to it, shorter than 32
// characters. Results come back in ScratchBuffers::Buffer1; callers copy them
// before they format anything else into it.
#include "platform/ui/Windows.h"

#include <cstddef>

// The folder that holds "Data Files\" (a drive root, a game folder); empty
// means the working directory. Stored as the registry value "FilePath".
constexpr std::size_t kDataRootPathSize = 260;
extern char DataRootPath[kDataRootPathSize];

// The root of the first CD-ROM drive that carries "AutoRunKostrel.exe", else empty.
void FindCDDataRoot();

// 1 with the name relative to the subfolder, or 0.
int SelectModelFile(win::HWND owner, const char* subfolder);
// 1 after sending `message` with the relative name to the owner, or 0. A null
// filter offers the DDS and TGA icons.
int SelectIconFile(win::HWND owner, const char* subfolder, win::UINT message, const char* filter);
// 1 or 0; either way the owner gets message 1029 first, with the relative
// name or a null text.
int SelectSoundFile(win::HWND owner, bool wav, bool mp3, const char* subfolder);
// 1 with the full path of a tab-delimited text file, or 0.
int SelectTextFile(win::HWND owner, const char* folder, const char* title, bool open);
// 1 with the full path of a master (.qvm) or plug-in (.qvp) to write, or 0.
// An existing file is replaced only when the user says so. With `notify` the
// owner gets message 1037 with the path (its answer is not the result).
int SelectTargetDataFile(win::HWND owner, const char* folder, bool master, bool notify);

// The pickers' selection hooks: the model under the cursor goes to the
// Preview Window, the sound under the cursor is played.
win::UINT_PTR ModelFileDlgHook(win::HWND hook, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::UINT_PTR SoundFileDlgHook(win::HWND hook, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
