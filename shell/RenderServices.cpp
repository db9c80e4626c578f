#include "shell/RenderServices.h"

#include "dialogs/DialogHooks.h"
#include "render/ContentUseCounts.h"
#include "render/RenderView.h"
#include "render/UndoList.h"
#include "shell/ShellHooks.h"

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
}
