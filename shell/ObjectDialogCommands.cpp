#include "shell/ObjectDialogCommands.h"

#include "dialogs/AnimationDialog.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/FilePickers.h"
#include "dialogs/ObjectDialog.h"
#include "dialogs/SoundsDialog.h"
#include "records/ObjectCollection.h"
#include "scripting/ui/ScriptWindows.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"

#include <vector>

namespace {

constexpr int kCmdSounds = 40165;

bool SoundsCommand(win::HWND frame, win::WPARAM, win::LPARAM) {
    OpenSoundsDialog(frame);
    return true;
}

std::vector<VRK3Object*> SelectedObjects() {
    if (!objectCollection) return {};
    return std::vector<VRK3Object*>(objectCollection->begin(), objectCollection->end());
}

} // namespace

void InstallObjectDialogs() {
    DialogHooks hooks = GetDialogHooks();
    hooks.openScriptEditor = &OpenScriptEditWindow;
    hooks.selectIconFile = [](win::HWND window, const char* folder, int message, const char* filter) {
        return SelectIconFile(window, folder, static_cast<win::UINT>(message), filter);
    };
    hooks.selectedObjects = &SelectedObjects;
    SetDialogHooks(hooks);
    InstallAnimationDialog();
    InstallObjectDialogOpener();
    RegisterMainCommand(kCmdSounds, &SoundsCommand);
}
