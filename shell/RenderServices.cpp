#include "shell/RenderServices.h"

#include "dialogs/DialogHooks.h"
#include "render/ContentUseCounts.h"
#include "render/RenderView.h"
#include "render/UndoList.h"
#include "shell/MainCommands.h"
#include "shell/ShellHooks.h"

namespace {

constexpr int kCmdUndo = 40097, kCmdToolbarUndo = 40143;
constexpr int kCmdRedo = 40162, kCmdToolbarRedo = 40164;

bool UndoCommand(win::HWND, win::WPARAM, win::LPARAM) {
    if (TheUndoList) TheUndoList->Undo();
    return false;
}

bool RedoCommand(win::HWND, win::WPARAM, win::LPARAM) {
    if (TheUndoList) TheUndoList->Redo();
    return false;
}

} // namespace

void InstallRenderServices() {
    EditingHooks editing;
    editing.createUndoList = &CreateUndoList;
    editing.destroyUndoList = &DestroyUndoList;
    editing.clearUndoList = &ClearUndoList;
    SetEditingHooks(editing);
    RenderViewHooks view;
    view.getCamera = &GetRenderViewCamera;
    view.setCameraRotation = &SetRenderViewCameraRotation;
    SetRenderViewHooks(view);
    DialogHooks dialogs = GetDialogHooks();
    dialogs.adjustContentUseCounts = &AdjustContentUseCounts;
    SetDialogHooks(dialogs);
    // Edit > Undo and Redo, and their toolbar buttons.
    RegisterMainCommand(kCmdUndo, &UndoCommand);
    RegisterMainCommand(kCmdToolbarUndo, &UndoCommand);
    RegisterMainCommand(kCmdRedo, &RedoCommand);
    RegisterMainCommand(kCmdToolbarRedo, &RedoCommand);
}
