#pragma once
// The windows of the scripts: the Script Edit window (any number open at
// once), the modal Script Pick list and the Globals window. They work on the
// current data handler's script and global lists.
#include "platform/ui/Windows.h"

class Script;
class ScriptCompiler;
class VRK3Form;

// The window's message numbers and ids that callers rely on.
namespace ScriptWindowIds {
constexpr int ScriptEditTemplate = 188;
constexpr int ScriptPickTemplate = 189;
constexpr int GlobalsTemplate = 192;
constexpr int Editor = 1166;
constexpr int StatusBar = 40139;
constexpr int Toolbar = 1;
constexpr int ScriptPickList = 1018;
constexpr int OpenerScriptBox = 1226; // the script box of the dialog that opens Script Edit
// Sent to the opener when its Script Edit window closes.
constexpr win::UINT ScriptEditClosed = 1051;
} // namespace ScriptWindowIds

// Services of other parts of the editor that these windows call; each does
// nothing until its owner installs it.
struct ScriptWindowServices {
    // Window placement under the editor's registry key ("Script Edit").
    void (*saveWindowPlacement)(win::HWND window, const char* key) = nullptr;
    bool (*loadWindowPlacement)(const char* key, int* x, int* y, int* width, int* height) = nullptr;
    // The modeless "Use Report:" window for a record.
    void (*openUseReport)(win::HWND parent, VRK3Form* record) = nullptr;
    // The help file at its contents (command 0x0B) or at a context (command 1).
    void (*showHelp)(win::HWND owner, const char* file, win::UINT command, unsigned long context) = nullptr;
};
ScriptWindowServices SetScriptWindowServices(const ScriptWindowServices& services);
const ScriptWindowServices& GetScriptWindowServices();

// The long-lived compiler of the Script Edit windows (made on first use, or
// by start-up).
ScriptCompiler& EditorScriptCompiler();

// Opens a Script Edit window (modeless); the opener is the edit dialog whose
// script box names the script to show first, or null.
win::HWND OpenScriptEditWindow(win::HWND opener);
win::INT_PTR ScriptEditDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// Runs Script Pick (modal) with a script to select first; the chosen script,
// or null when cancelled.
Script* RunScriptPick(win::HWND owner, Script* preselect);
win::INT_PTR ScriptPickDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// Opens the Globals window (modeless).
win::HWND OpenGlobalsDialog(win::HWND owner);
win::INT_PTR GlobalsDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
