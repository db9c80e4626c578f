#include "shell/MainMenuRows.h"

#include "dialogs/AnimationDialog.h"
#include "platform/ui/Help.h"
#include "platform/ui/WinUser.h"
#include "records/BaseAnimations.h"
#include "records/BrowserWindows.h"
#include "scripting/ui/ScriptWindows.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"

#include <iterator>

using namespace win;

namespace {

constexpr int kCmdHelpContents = 40157;
constexpr int kCmdIsometric = 40032;
constexpr int kCmdTop = 40033;

const BaseAnimationRow kBaseAnimationRows[] = {
    {40147, 0, 0, "Male Base Animations"},
    {40186, 0, 1, "Male Base Animations (1st person)"},
    {40176, 1, 0, "Female Base Animations"},
    {40187, 1, 1, "Female Base Animations (1st person)"},
    {40252, -1, 0, "Voduriz/Heskari Base Animations"},
    {40256, -1, 1, "Voduriz/Heskari Base Animations (1st person)"},
    {40255, -1, 2, "Heskari Swim Base Animations"},
};

// One window per row; a closed window leaves a stale handle, which IsWindow
// tells apart.
HWND baseAnimationWindows[std::size(kBaseAnimationRows)] = {};

int RowIndex(int command) {
    for (size_t i = 0; i < std::size(kBaseAnimationRows); ++i)
        if (kBaseAnimationRows[i].command == command) return static_cast<int>(i);
    return -1;
}

VRK3AnimGroup* GroupsOf(const BaseAnimationRow& row) {
    BaseAnimations* bases = TheDataHandler ? FindBaseAnimations(TheDataHandler) : nullptr;
    if (!bases) return nullptr;
    return row.sex < 0 ? bases->GetKnAAnimGroups(row.view) : bases->GetBaseAnimGroups(row.sex, row.view);
}

// The row's window comes to the front when it is open; else the Animation
// dialog opens over the base animation's groups under the row's caption.
// Without groups (the base animation's model is missing) the dialog reports
// it and opens nothing.
bool BaseAnimationCommand(HWND frame, WPARAM wParam, LPARAM) {
    const int index = RowIndex(LOWORD(wParam));
    if (index < 0) return false;
    HWND& window = baseAnimationWindows[index];
    if (window && IsWindow(window)) {
        SetActiveWindow(window);
        return false;
    }
    window = OpenAnimationDialog(frame, GroupsOf(kBaseAnimationRows[index]));
    if (window) SetWindowTextA(window, kBaseAnimationRows[index].caption);
    return false;
}

bool HelpContentsCommand(HWND frame, WPARAM, LPARAM) {
    WinHelpA(frame, kEditorHelpFile, HELP_FINDER, 0);
    return true;
}

// View > Collision, Isometric and Top are the render window's F4, C and T.
bool RenderKeyCommand(HWND, WPARAM wParam, LPARAM) {
    if (RenderWindowOpen && RenderWindow) {
        const int command = LOWORD(wParam);
        const int key = command == kCmdCollision ? VK_F4 : command == kCmdIsometric ? 'C' : 'T';
        SendMessageA(RenderWindow, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    }
    return true;
}

void ShowScriptHelp(HWND owner, const char* file, UINT command, unsigned long context) {
    WinHelpA(owner, file, command, context);
}

} // namespace

const BaseAnimationRow* FindBaseAnimationRow(int command) {
    const int index = RowIndex(command);
    return index < 0 ? nullptr : &kBaseAnimationRows[index];
}

HWND BaseAnimationWindow(int command) {
    const int index = RowIndex(command);
    if (index < 0) return nullptr;
    HWND window = baseAnimationWindows[index];
    return window && IsWindow(window) ? window : nullptr;
}

void RegisterMainMenuRows() {
    for (const BaseAnimationRow& row : kBaseAnimationRows)
        RegisterMainCommand(row.command, &BaseAnimationCommand);
    RegisterMainCommand(kCmdHelpContents, &HelpContentsCommand);
    for (int id : {kCmdCollision, kCmdIsometric, kCmdTop})
        RegisterMainCommand(id, &RenderKeyCommand);
    // Script Edit's Help menu opens the same file.
    ScriptWindowServices services = GetScriptWindowServices();
    services.showHelp = &ShowScriptHelp;
    SetScriptWindowServices(services);
}
