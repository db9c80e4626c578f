/*
 * Connects five menu commands of the main window to their handlers. Three open a window, and two
 * share ToggleBar, which shows or hides the toolbar or status bar. RegisterGameDataCommands enters
 * each handler under its command number, and until it has run none of them is registered.
 */
#include "shell/GameDataCommands.h"

#include "dialogs/BirthsignsWindow.h"
#include "dialogs/GameSettingsWindow.h"
#include "dialogs/SoundGenWindow.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinUser.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"

using namespace win;

namespace {

constexpr int kCmdBirthsigns = 40215;
constexpr int kCmdGameSettings = 40137;
constexpr int kCmdSoundGen = 40235;
constexpr int kCmdToolbar = 40102;
constexpr int kCmdStatusbar = 40026;

bool BirthsignsCommand(HWND frame, WPARAM, LPARAM) {
    OpenBirthsignsWindow(frame);
    return false;
}

// The open Game Settings window comes to the front; else a new one opens.
bool GameSettingsCommand(HWND frame, WPARAM, LPARAM) {
    if (HWND window = OpenGameSettingsWindow(frame)) {
        ShowWindow(window, SW_SHOW);
        SetActiveWindow(window);
    }
    return true;
}

bool SoundGenCommand(HWND frame, WPARAM, LPARAM) {
    OpenSoundGenWindow(frame);
    return true;
}

// Flips the item's check mark and shows or hides the bar to match.
bool ToggleBar(HWND frame, int command, HWND bar) {
    HMENU menu = GetMenu(frame);
    // GetMenuState gives -1 when the menu has no such item. The check mark decides if there is
    // one, otherwise the bar's own visibility does. A checked item means shown, so the mark is
    // removed and the bar hidden.
    const UINT state = menu ? GetMenuState(menu, static_cast<UINT>(command), MF_BYCOMMAND) : static_cast<UINT>(-1);
    const bool shown = state != static_cast<UINT>(-1) ? (state & MF_CHECKED) != 0 : bar && IsWindowVisible(bar);
    if (menu) CheckMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (shown ? MF_UNCHECKED : MF_CHECKED));
    if (bar) ShowWindow(bar, shown ? SW_HIDE : SW_SHOW);
    // Lets the frame lay out its contents again after the change. Width and height are sent as 0,
    // so its WM_SIZE handler has to get the real size itself.
    SendMessageA(frame, WM_SIZE, 0, 0);
    return false;
}

bool ToolbarCommand(HWND frame, WPARAM, LPARAM) {
    return ToggleBar(frame, kCmdToolbar, MainToolbar);
}

bool StatusbarCommand(HWND frame, WPARAM, LPARAM) {
    return ToggleBar(frame, kCmdStatusbar, MainStatusBar);
}

} // namespace

void RegisterGameDataCommands() {
    RegisterMainCommand(kCmdBirthsigns, &BirthsignsCommand);
    RegisterMainCommand(kCmdGameSettings, &GameSettingsCommand);
    RegisterMainCommand(kCmdSoundGen, &SoundGenCommand);
    RegisterMainCommand(kCmdToolbar, &ToolbarCommand);
    RegisterMainCommand(kCmdStatusbar, &StatusbarCommand);
}
