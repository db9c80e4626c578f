/*
 * Handles the menu and toolbar commands that move the view to a cell, run the model and cell
 * tests, and switch bright light and fog. Registration at the bottom binds each command number to
 * a handler, and a toolbar button shares the handler of its menu item. The menu's check mark is
 * the state a toggle reads; the handler flips it, and for bright light and fog also copies it to
 * the toolbar and to a global flag. The world reads those two flags back through hooks when it
 * lights a cell, so a handler sets its flag before it asks for new lighting.
 */
#include "shell/WorldMenuCommands.h"

#include "engine/NiLight.h"
#include "platform/MessageBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/EnterString.h"
#include "records/ScratchBuffers.h"
#include "render/SceneRoots.h"
#include "shell/CellView.h"
#include "shell/MainCommands.h"
#include "shell/RegionsDialog.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/WorldViewHooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace win;

namespace {

constexpr int kCmdGoToCell = 40196;
constexpr int kCmdTestModels = 40229;
constexpr int kCmdTestAllCells = 40231;
constexpr int kCmdTestInteriorCells = 40232;
constexpr int kCmdBrightLight = 40206, kCmdToolbarBrightLight = 40208;
constexpr int kCmdFog = 40223, kCmdToolbarFog = 40228;
// Side of a square exterior cell in world units; half of it is added to a cell's corner to reach
// its centre.
constexpr float kCellSize = 8192.0f;

bool IsChecked(HWND frame, int command) {
    HMENU menu = GetMenu(frame);
    const UINT state = menu ? GetMenuState(menu, static_cast<UINT>(command), MF_BYCOMMAND) : static_cast<UINT>(-1);
    // GetMenuState answers -1 for a command the menu does not have. That value has every bit set,
    // so without the first test a missing item would count as checked.
    return state != static_cast<UINT>(-1) && (state & MF_CHECKED);
}

void SetChecked(HWND frame, int command, bool checked) {
    if (HMENU menu = GetMenu(frame))
        CheckMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void RedrawRenderWindow() {
    if (RenderWindowOpen) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
}

void ApplyWorldLighting() {
    // The lighting is updated before the redraw, so the window draws the new values.
    if (TheWorld) TheWorld->UpdateLighting(TheWorld->GetCurrentInterior());
    RedrawRenderWindow();
}

// The grid square's centre of the cell the user names: "x,y" or an ID.
bool GoToCellCommand(HWND frame, WPARAM, LPARAM) {
    DataHandler* handler = DataHandler::Current();
    VRK3Cell* current = TheWorld ? TheWorld->GetCurrentCell() : nullptr;
    // The buffer carries text both ways: the current cell's ID goes in as the proposal, and the
    // user's entry is read from the same buffer after the dialog.
    std::snprintf(ScratchBuffers::Buffer1(), ScratchBuffers::kSize, "%s", current ? current->GetID() : "");
    EnterStringLimit = 63;
    if (!RunEnterStringDialog(frame, "Go To Cell") || !handler) return false;
    const std::string text = ScratchBuffers::Buffer1();
    if (text.empty()) return false;
    VRK3Cell* cell = nullptr;
    char message[160];
    if (const auto comma = text.find(','); comma != std::string::npos) {
        // "3,-2" gives x = 3 and y = -2. atoi skips leading blanks and yields 0 for text that is
        // no number, so "a,b" looks up cell (0,0).
        const int x = std::atoi(text.substr(0, comma).c_str());
        const int y = std::atoi(text.substr(comma + 1).c_str());
        cell = dynamic_cast<VRK3Cell*>(handler->FindExteriorCell(x, y));
        std::snprintf(message, sizeof message, "Cell (%i,%i) could not be found.", x, y);
    } else {
        cell = dynamic_cast<VRK3Cell*>(handler->FindCell(text.c_str()));
        std::snprintf(message, sizeof message, "Cell '%s' could not be found.", text.c_str());
    }
    if (!cell) {
        MessageBoxA(frame, message, "Error", MB_OK);
        return false;
    }
    const int gridX = cell->IsInterior() ? 0 : cell->GetGridX(), gridY = cell->IsInterior() ? 0 : cell->GetGridY();
    // Grid (3,-2) becomes 3 * 8192 + 4096 = 28672 and -2 * 8192 + 4096 = -12288. Interiors count
    // as grid (0,0) and so get (4096, 4096).
    const float position[3] = {static_cast<float>(gridX) * kCellSize + kCellSize / 2,
                               static_cast<float>(gridY) * kCellSize + kCellSize / 2, 0.0f};
    // An interior named by its ID is entered first, as the Cell View does.
    if (cell->IsInterior()) ShowCellInWorld(cell, position);
    if (const auto jump = GetRenderViewHooks().jumpTo) jump(position, nullptr);
    return false;
}

bool TestModelsCommand(HWND, WPARAM, LPARAM) {
    if (DataHandler* handler = DataHandler::Current()) handler->VerifyObjectModels();
    return false;
}

// Checked: the world's cell test runs over the cells of the mode; unchecked: it stops.
bool CellTest(HWND frame, int command, int mode) {
    const bool running = IsChecked(frame, command);
    SetChecked(frame, command, !running);
    // A mode of -1 stops the test. The check mark read before the flip decides between stopping
    // and starting.
    if (TheWorld) TheWorld->TestCells(running ? -1 : mode);
    return false;
}

bool TestAllCellsCommand(HWND frame, WPARAM, LPARAM) {
    return CellTest(frame, kCmdTestAllCells, 1);
}

bool TestInteriorCellsCommand(HWND frame, WPARAM, LPARAM) {
    return CellTest(frame, kCmdTestInteriorCells, 2);
}

// Bright Light: the world's light in plain white, or the cell's lighting again.
bool BrightLightCommand(HWND frame, WPARAM, LPARAM) {
    // The new state comes from the menu item even when the toolbar button was pressed, so both
    // controls toggle one shared state.
    BrightLightMode = !IsChecked(frame, kCmdBrightLight);
    if (MainToolbar) SendMessageA(MainToolbar, TB_CHECKBUTTON, kCmdToolbarBrightLight, BrightLightMode);
    SetChecked(frame, kCmdBrightLight, BrightLightMode);
    NiDirectionalLight* light = TheSceneRoots ? TheSceneRoots->directionalLight : nullptr;
    // White is written straight to the light, without asking the world. With the mode off, or with
    // no light to write to, control falls through to the world's own lighting.
    if (BrightLightMode && light) {
        light->SetAmbientColor(NiColor{1.0f, 1.0f, 1.0f});
        light->SetDiffuseColor(NiColor{1.0f, 1.0f, 1.0f});
        light->UpdateEffects();
        light->Update(0.0f);
        RedrawRenderWindow();
        return false;
    }
    ApplyWorldLighting();
    return false;
}

bool FogCommand(HWND frame, WPARAM, LPARAM) {
    FogMode = !IsChecked(frame, kCmdFog);
    if (MainToolbar) SendMessageA(MainToolbar, TB_CHECKBUTTON, kCmdToolbarFog, FogMode);
    SetChecked(frame, kCmdFog, FogMode);
    ApplyWorldLighting();
    return false;
}

} // namespace

void RegisterWorldMenuCommands() {
    RegisterMainCommand(kCmdGoToCell, &GoToCellCommand);
    RegisterMainCommand(kCmdTestModels, &TestModelsCommand);
    RegisterMainCommand(kCmdTestAllCells, &TestAllCellsCommand);
    RegisterMainCommand(kCmdTestInteriorCells, &TestInteriorCellsCommand);
    RegisterMainCommand(kCmdBrightLight, &BrightLightCommand);
    RegisterMainCommand(kCmdToolbarBrightLight, &BrightLightCommand);
    RegisterMainCommand(kCmdFog, &FogCommand);
    RegisterMainCommand(kCmdToolbarFog, &FogCommand);
    InstallRegionsDialog();
    // The world asks the view's switches when it lights a cell.
    WorldViewHooks hooks = GetWorldViewHooks();
    // The existing hooks are fetched first and only two are replaced, so hooks set elsewhere
    // survive. The lambdas read the flags at each call and need no new registration after a
    // toggle.
    hooks.brightLight = [] { return BrightLightMode; };
    hooks.fog = [] { return FogMode; };
    SetWorldViewHooks(hooks);
}
