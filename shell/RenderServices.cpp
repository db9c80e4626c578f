#include "shell/RenderServices.h"

#include "dialogs/DialogHooks.h"
#include "render/CameraMoves.h"
#include "render/ContentUseCounts.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "render/RenderWindowHost.h"
#include "render/RenderWorldServices.h"
#include "render/UndoList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/EditDialogHooks.h"
#include "records/EditorSettingValues.h"
#include "records/VRK3File.h"
#include "shell/EditorSettings.h"
#include "shell/MainBars.h"
#include "shell/MainCommands.h"
#include "shell/ShellHooks.h"
#include "world/VRK3Reference.h"

namespace {

constexpr int kCmdUndo = 40097, kCmdToolbarUndo = 40143;
constexpr int kCmdRedo = 40162, kCmdToolbarRedo = 40164;
constexpr int kCmdEditCutRender = 40098, kCmdEditCopyRender = 40099, kCmdEditPasteRender = 40100;
constexpr int kCmdEditDuplicate = 40185;

bool UndoCommand(win::HWND, win::WPARAM, win::LPARAM) {
    if (TheUndoList) TheUndoList->Undo();
    return false;
}

bool RedoCommand(win::HWND, win::WPARAM, win::LPARAM) {
    if (TheUndoList) TheUndoList->Redo();
    return false;
}

bool OpenRenderWindowCommand(win::HWND frame, win::WPARAM, win::LPARAM) {
    OpenRenderWindow(frame);
    return false;
}

bool ToggleRenderWindowCommand(win::HWND frame, win::WPARAM, win::LPARAM) {
    ToggleRenderWindow(frame);
    return false;
}

// The menu commands the render window carries, sent on as messages of the
// same number while it is present.
bool ForwardToRenderWindow(win::HWND, win::WPARAM wParam, win::LPARAM lParam) {
    if (RenderWindowOpen && RenderWindow) win::SendMessageA(RenderWindow, win::LOWORD(wParam), 0, lParam);
    return false;
}

// View > Markers, Light Radius and Wireframe: the render window switches its
// view and the check mark; without it only the mark flips (and the light
// radius setting with it, which the next render window starts from).
bool ViewSwitchCommand(win::HWND frame, win::WPARAM wParam, win::LPARAM lParam) {
    using namespace win;
    if (RenderWindowOpen && RenderWindow) return ForwardToRenderWindow(frame, wParam, lParam);
    const UINT command = LOWORD(wParam);
    HMENU menu = GetMenu(frame);
    bool checked = menu && (GetMenuState(menu, command, MF_BYCOMMAND) & MF_CHECKED) != 0;
    // The light radius follows its setting, which the render window flips too.
    if (command == kCmdLightRadius) checked = LightRadiusShown;
    if (menu) CheckMenuItem(menu, command, MF_BYCOMMAND | (checked ? MF_UNCHECKED : MF_CHECKED));
    if (command == kCmdLightRadius) LightRadiusShown = !checked;
    return false;
}

// Edit > Cut, Copy and Paste Render and Duplicate: the render window's own
// commands while it is open.
bool EditRenderCommand(win::HWND, win::WPARAM wParam, win::LPARAM) {
    if (!RenderWindowOpen || !RenderWindow) return false;
    switch (win::LOWORD(wParam)) {
    case kCmdEditCutRender:
        win::SendMessageA(RenderWindow, kCmdCutRender, 0, 0);
        break;
    case kCmdEditCopyRender:
        win::SendMessageA(RenderWindow, kCmdCopyRender, 0, 0);
        break;
    case kCmdEditPasteRender:
        win::SendMessageA(RenderWindow, kCmdPasteRender, 0, 0);
        break;
    case kCmdEditDuplicate:
        win::SendMessageA(RenderWindow, kCmdCopyRender, 0, 0);
        win::SendMessageA(RenderWindow, kCmdPasteInPlace, 0, 0);
        break;
    default:
        break;
    }
    return false;
}

// The frame's client area between its toolbar and status bar, on the screen.
void MainClientArea(win::RECT* area) {
    using namespace win;
    RECT client{};
    GetClientRect(MainWindow, &client);
    client.left += GetSystemMetrics(SM_CXBORDER);
    client.right -= GetSystemMetrics(SM_CXBORDER);
    client.top += GetSystemMetrics(SM_CYBORDER);
    client.bottom -= GetSystemMetrics(SM_CYBORDER);
    RECT bar{};
    if (HWND toolbar = GetDlgItem(MainWindow, kToolbarId); toolbar && GetWindowRect(toolbar, &bar))
        client.top += bar.bottom - bar.top;
    if (HWND status = GetDlgItem(MainWindow, kStatusBarId); status && GetWindowRect(status, &bar))
        client.bottom -= bar.bottom - bar.top;
    POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
    ClientToScreen(MainWindow, &corners[0]);
    ClientToScreen(MainWindow, &corners[1]);
    *area = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void UpdateCellViewAt(const float position[3], bool refresh) {
    if (auto update = GetCellViewHooks().updateForPosition) update(position, refresh);
}

void JumpTo(const float position[3], VRK3Object* reference) {
    if (position) JumpRenderViewTo(Point3{position[0], position[1], position[2]}, reference);
}

// A double-click on a placed reference: its base object's dialog, with the
// reference panel on the reference's placement.
void OpenReferenceDialog(win::HWND owner, VRK3Object* object) {
    if (!object || object->GetTag() != MakeTag("REFR")) return;
    auto* reference = static_cast<VRK3Reference*>(object);
    VRK3Object* base = reference->GetBase();
    if (!base) return;
    OpenEditDialog(owner, base->GetTag(), base, reference, reference->GetPlacement());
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
    view.jumpTo = &JumpTo;
    SetRenderViewHooks(view);
    DialogHooks dialogs = GetDialogHooks();
    dialogs.adjustContentUseCounts = &AdjustContentUseCounts;
    SetDialogHooks(dialogs);
    // Edit > Undo and Redo, and their toolbar buttons.
    RegisterMainCommand(kCmdUndo, &UndoCommand);
    RegisterMainCommand(kCmdToolbarUndo, &UndoCommand);
    RegisterMainCommand(kCmdRedo, &RedoCommand);
    // The render window: opened at start and by its toolbar button, shown or
    // minimised from the View menu; its own menu commands go on to it.
    InstallRenderWorldServices();
    RenderWindowHost host = GetRenderWindowHost();
    host.loadPlacement = &LoadWindowPlacement;
    host.savePlacement = &SaveWindowPlacement;
    host.mainClientArea = &MainClientArea;
    host.updateCellViewForPosition = &UpdateCellViewAt;
    host.openReferenceDialog = &OpenReferenceDialog;
    SetRenderWindowHost(host);
    RegisterMainCommand(kCmdRenderWindow, &OpenRenderWindowCommand);
    RegisterMainCommand(kCmdViewRenderWindow, &ToggleRenderWindowCommand);
    for (int id : {kCmdCopyRender, kCmdCutRender, kCmdPasteRender, kCmdPasteInPlace})
        RegisterMainCommand(id, &ForwardToRenderWindow);
    for (int id : {kCmdShowMarkers, kCmdLightRadius, kCmdWireframe}) RegisterMainCommand(id, &ViewSwitchCommand);
    for (int id : {kCmdEditCutRender, kCmdEditCopyRender, kCmdEditPasteRender, kCmdEditDuplicate})
        RegisterMainCommand(id, &EditRenderCommand);
    RegisterMainCommand(kCmdToolbarRedo, &RedoCommand);
}
