#include "shell/RenderServices.h"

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
}
