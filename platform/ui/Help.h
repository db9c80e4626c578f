#pragma once
// Help files. There is no help viewer of the program's own: WinHelpA hands the
// file to the desktop's handler for its type, and names the file in a message
// box when it is not there. Topics and keywords cannot be asked of another
// program, so every command that shows something opens the file at its start.
#include "platform/ui/Windows.h"

#include <functional>
#include <string>

namespace win {

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_FINDER = 0x000B;

// A relative file name is looked for in the current folder, then in the
// program's folder (letter case ignored). HELP_QUIT does nothing. False when
// the file is missing or the desktop could not open it (after the message).
BOOL WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data);

} // namespace win

namespace platform::ui {

// Opens a file with the desktop's handler; true when it was handed over.
using DocumentOpener = std::function<bool(const std::string& hostPath)>;
// Replaces the opener (tests record instead of starting a program); null
// restores the desktop's. Returns the previous one.
DocumentOpener SetDocumentOpener(DocumentOpener opener);

// Where WinHelpA finds a help file: its host path, or empty when missing.
std::string FindHelpFile(const std::string& helpFile);

} // namespace platform::ui
