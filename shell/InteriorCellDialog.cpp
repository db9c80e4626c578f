// The Interior Cell dialog: an interior cell's ambient, sunlight and fog
// colours, fog density, water and flags, and new interior cells. The flag
// boxes change the cell at once; everything else reaches it at a commit
// (Apply, OK, or choosing another cell).
#include "dialogs/DialogUtilities.h"
#include "platform/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "records/EnterString.h"
#include "records/ObjectTypes.h"
#include "records/SceneHooks.h"
#include "records/ScratchBuffers.h"
#include "shell/CellDialogControls.h"
#include "shell/CellDialogs.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"
#include "world/VRK3Cell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace win;
namespace Control = CellDialogControl;
namespace Message = CellDialogMessage;

namespace {

// Keeps one InteriorCellState on the window's user data from WM_INITDIALOG until OK or WM_DESTROY
// frees it, and moves a cell's values between the record and the controls by messages the dialog
// sends to itself. Choosing or creating a cell sends ShowCell, which copies the lighting into both
// loaded and edited and fills the controls. A commit sends ReadControls, which parses the controls
// into edited, and then writes the cell if the two copies differ. UpdateScene brings the rendered
// interior up to date when it is the cell shown. Handlers that change the shown cell need
// state.shown, so OnCommand tests it first.
constexpr CellColorGroup kAmbient{{1210, 1211, 1212}, {1125, 1126, 1127}, 1129, 1128};
// The numbers are control IDs of the dialog template. No ID occurs in two of the three groups,
// which lets the command and spinner handlers find the group from the control ID alone.
constexpr CellColorGroup kSunlight{{1111, 1034, 1112}, {1130, 1131, 1132}, 1134, 1133};
constexpr CellColorGroup kFog{{1113, 1035, 1114}, {1208, 1209, 1135}, 1214, 1213};

// The lighting a new interior cell starts with.
constexpr std::uint32_t kNewAmbient = 0x474747;
// The low byte is 0xF2 (242) and the two above it are 0xD9 (217), so one channel is a little
// stronger than the others, unlike the even grey of the new ambient colour.
constexpr std::uint32_t kNewSunlight = 0xD9D9F2;
constexpr float kNewFogDensity = 1.0f;

// The values that Commit compares and writes as one block. Water height and region are not part of
// it, so ReadControls passes those to the cell itself.
struct Lighting {
    std::uint8_t flags = 0;
    std::uint32_t ambient = 0, sunlight = 0, fog = 0;
    float density = 0.0f;
    bool operator==(const Lighting&) const = default;
};

// One per open dialog. The cell in shown is a record this code does not own; it is null while no
// cell is chosen, and the dialog must then leave cells alone.
struct InteriorCellState {
    HWND cellList = nullptr;
    DataHandler* handler = nullptr;
    VRK3Cell* shown = nullptr;
    Lighting loaded; // as the last showing read them
    Lighting edited; // as the controls give them
    VRK3Form* loadedRegion = nullptr;
};

// Null until WM_INITDIALOG has stored the state, and again once OK or WM_DESTROY has cleared it.
InteriorCellState* StateOf(HWND dialog) {
    return reinterpret_cast<InteriorCellState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// An uninstalled hook gives null, which cannot equal the cell being read, so ReadControls then
// skips the water update.
VRK3Form* CurrentCell() {
    const WorldHooks& world = GetWorldHooks();
    return world.currentCell ? world.currentCell(TheWorld) : nullptr;
}

VRK3Form* CurrentInterior() {
    const WorldHooks& world = GetWorldHooks();
    return world.currentInterior ? world.currentInterior(TheWorld) : nullptr;
}

void RedrawRenderWindow() {
    if (RenderWindowOpen) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
}

void Check(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// A box in the indeterminate state counts as off, since only BST_CHECKED passes.
bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Reads the cell into the state before touching the controls, because filling an edit field sends
// EN_CHANGE back into OnCommand while this method is still running. A null cell clears shown and
// leaves the controls as they were.
void ShowCell(HWND dialog, InteriorCellState& state, VRK3Cell* cell) {
    state.shown = cell;
    if (!cell) return;
    state.loaded = {cell->GetCellFlags(), cell->GetAmbientColor(), cell->GetSunlightColor(),
                    cell->GetFogColor(), cell->GetFogDensity()};
    // The flags in edited come from this copy and from the flag boxes' handlers; ReadControls does
    // not read them from the controls.
    state.edited = state.loaded;
    state.loadedRegion = cell->GetRegion();
    // Back to the first entry, so the previous cell's region does not stay selected when this cell
    // has none.
    SendDlgItemMessageA(dialog, Control::Region, CB_SETCURSEL, 0, 0);
    if (state.loaded.flags & VRK3Cell::LikeExterior) {
        SetBehaveLikeExteriorControls(dialog, true);
        if (VRK3Form* region = cell->GetRegion())
            SelectCellDialogEntry(dialog, Control::Region, region->GetID());
    } else {
        // This must come before the water lines: it enables the child controls as a group, and the
        // height field is then disabled again if the cell has no water.
        SetBehaveLikeExteriorControls(dialog, false);
        const bool water = state.loaded.flags & VRK3Cell::HasWater;
        Check(dialog, Control::HasWater, water);
        // The height goes through a signed integer because converting a negative float straight to
        // UINT is undefined. A height of -100 keeps its bit pattern, and the TRUE argument makes
        // the field show "-100".
        SetDlgItemInt(dialog, Control::WaterHeight,
                      water ? static_cast<UINT>(static_cast<std::int32_t>(cell->GetWaterHeight())) : 0, TRUE);
        EnableWindow(GetDlgItem(dialog, Control::WaterHeight), water);
        SetCellColorFields(dialog, kAmbient, state.loaded.ambient);
        SetCellColorFields(dialog, kSunlight, state.loaded.sunlight);
        SetCellColorFields(dialog, kFog, state.loaded.fog);
        char density[32];
        std::snprintf(density, sizeof density, "%.2f", static_cast<double>(state.loaded.density));
        SetDlgItemTextA(dialog, Control::Density, density);
    }
    Check(dialog, Control::NoSleeping, state.loaded.flags & VRK3Cell::NoSleeping);
}

// The water height field as a whole number, kept within the signed range so
// that the largest height the field allows cannot wrap to a negative one.
float WaterHeightOf(HWND dialog) {
    char text[64] = {};
    GetDlgItemTextA(dialog, Control::WaterHeight, text, sizeof text);
    // Truncates toward zero: "12.7" gives 12 and "-12.7" gives -12. An empty field or text that
    // does not start with a number gives 0.
    const double value = std::trunc(std::strtod(text, nullptr));
    return static_cast<float>(
        std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Parses the lighting into state.edited without writing it to the cell, but writes water height or
// region directly. Which of the two applies depends on LikeExterior in edited.flags, which
// OnLikeExterior keeps in step with the box.
void ReadControls(HWND dialog, InteriorCellState& state, VRK3Cell* cell) {
    state.shown = cell;
    if (!cell) return;
    state.edited.ambient = PackCellColor(dialog, kAmbient);
    state.edited.sunlight = PackCellColor(dialog, kSunlight);
    state.edited.fog = PackCellColor(dialog, kFog);
    char density[32] = {};
    GetDlgItemTextA(dialog, Control::Density, density, sizeof density);
    state.edited.density = static_cast<float>(std::atof(density));
    if (!(state.edited.flags & VRK3Cell::LikeExterior)) {
        if (Checked(dialog, Control::HasWater)) cell->SetWaterHeight(WaterHeightOf(dialog));
    } else {
        bool selected = false;
        auto* region = static_cast<VRK3Form*>(SelectedCellDialogRecord(dialog, Control::Region, &selected));
        // Region is outside the Lighting comparison, so a change has to mark the cell modified
        // here. Without a valid selection the cell keeps the region it has.
        if (selected && region != cell->GetRegion()) {
            cell->SetRegion(region);
            cell->SetModified(true);
        }
    }
    // Water is refreshed here and not in UpdateScene, because the height may have changed even
    // when Commit finds the lighting equal and returns false.
    if (cell == CurrentCell()) {
        const WorldHooks& world = GetWorldHooks();
        if (world.updateWater) world.updateWater(TheWorld);
        RedrawRenderWindow();
    }
}

// True when the lighting or flags were written into the cell.
bool Commit(HWND dialog, InteriorCellState& state) {
    // SendMessage returns after the procedure has handled the message, so state.edited is filled
    // before the comparison below. ReadControls also assigns shown, here to the same cell.
    SendMessageA(dialog, Message::ReadControls, 0, reinterpret_cast<LPARAM>(state.shown));
    VRK3Cell* cell = state.shown;
    if (!cell || state.edited == state.loaded) return false;
    cell->SetCellFlags(state.edited.flags);
    cell->SetAmbientColor(state.edited.ambient);
    cell->SetSunlightColor(state.edited.sunlight);
    cell->SetFogColor(state.edited.fog);
    cell->SetFogDensity(state.edited.density);
    cell->SetModified(true);
    return true;
}

// Does nothing unless the shown cell is the interior now loaded in the world; other cells have no
// scene to refresh. The lighting is updated before the redraw so that the new frame uses it.
void UpdateScene(InteriorCellState& state) {
    if (!state.shown || state.shown != CurrentInterior()) return;
    const WorldHooks& world = GetWorldHooks();
    if (world.updateLighting) world.updateLighting(TheWorld, state.shown);
    UpdateWorldObjectRoot();
    RedrawRenderWindow();
}

// A flag box changes the cell, the loaded and the edited flags at once.
void SetFlag(InteriorCellState& state, std::uint8_t flag, bool on) {
    auto apply = [&](std::uint8_t& flags) {
        flags = on ? static_cast<std::uint8_t>(flags | flag) : static_cast<std::uint8_t>(flags & ~flag);
    };
    // The three copies must change together. If edited kept the old bit, the next Commit that
    // writes would undo the box; if loaded kept it, Commit would see a difference that the cell
    // already holds.
    std::uint8_t flags = state.shown->GetCellFlags();
    apply(flags);
    apply(state.loaded.flags);
    apply(state.edited.flags);
    state.shown->SetCellFlags(flags);
    state.shown->SetModified(true);
}

// Turning the box on also sets HasWater, while turning it off removes LikeExterior alone and
// leaves the water flag as it is. As in SetFlag, the cell, loaded and edited get the same change.
void OnLikeExterior(HWND dialog, InteriorCellState& state) {
    const bool on = Checked(dialog, Control::LikeExterior);
    auto apply = [&](std::uint8_t& flags) {
        flags = on ? static_cast<std::uint8_t>(flags | VRK3Cell::LikeExterior | VRK3Cell::HasWater)
                   : static_cast<std::uint8_t>(flags & ~VRK3Cell::LikeExterior);
    };
    std::uint8_t flags = state.shown->GetCellFlags();
    apply(flags);
    apply(state.loaded.flags);
    apply(state.edited.flags);
    SetBehaveLikeExteriorControls(dialog, on);
    state.shown->SetCellFlags(flags);
    state.shown->SetModified(true);
    // Only the setter that fits the cell's new kind acts.
    state.shown->SetRegion(nullptr);
    state.shown->SetWaterHeight(0.0f);
}

// Asks for an ID, refuses one already in use, creates the cell with the starting lighting, and
// then adds, selects and shows it. Cancelling, an empty name, a missing handler or a failed
// creation leaves the list and the state unchanged.
void NewInteriorCell(HWND dialog, InteriorCellState& state) {
    // The limit and the emptied buffer are shared with the prompt, so both must be set before it
    // opens; the typed text comes back in the same buffer.
    EnterStringLimit = VRK3Cell::MaxNameLength;
    ScratchBuffers::Buffer1()[0] = '\0';
    if (!RunEnterStringDialog(dialog, "New Interior Cell")) return;
    const std::string name = ScratchBuffers::Buffer1();
    if (name.empty() || !state.handler) return;
    // A nonzero type means some object already has this ID, whatever its kind, so the check is not
    // limited to cells.
    if (const std::uint32_t type = state.handler->GetTypeOfID(name.c_str())) {
        const char* typeName = GetObjectTypeName(type);
        const std::string text =
            typeName ? std::string("Objects ID is not unique!\nPrevious object is type ") + typeName + "."
                     : std::string("Objects ID is not unique!\nPrevious object type is unknown.");
        MessageBoxA(dialog, text.c_str(), "Object ID Error", MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    auto* cell = dynamic_cast<VRK3Cell*>(state.handler->CreateInteriorCell(name.c_str()));
    if (!cell) return;
    state.shown = cell;
    state.loaded = {cell->GetCellFlags(), kNewAmbient, kNewSunlight, 0, kNewFogDensity};
    state.edited = state.loaded;
    cell->SetAmbientColor(kNewAmbient);
    cell->SetSunlightColor(kNewSunlight);
    cell->SetFogColor(0);
    cell->SetFogDensity(kNewFogDensity);
    const int entry = AddCellDialogEntry(dialog, Control::CellList, cell->GetID(), cell);
    SendDlgItemMessageA(dialog, Control::CellList, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    // CB_SETCURSEL does not send CBN_SELCHANGE, so OnCellChosen does not run and the new cell has
    // to be shown explicitly. The lighting must be in the cell by now, since ShowCell reads it
    // back from there.
    SendMessageA(dialog, Message::ShowCell, 0, reinterpret_cast<LPARAM>(cell));
    if (CellViewOpen) SendMessageA(CellViewWindow, EditorMessage::RefillCellList, 0, 0);
}

void OnCellChosen(HWND dialog, InteriorCellState& state) {
    // The combo box already shows the new choice, but state.shown is still the old cell, so both
    // the commit and the scene update go to the cell being left.
    if (state.shown && Commit(dialog, state)) SendMessageA(dialog, Message::UpdateScene, 0, 0);
    bool selected = false;
    auto* cell = static_cast<VRK3Cell*>(SelectedCellDialogRecord(dialog, Control::CellList, &selected));
    state.shown = selected ? cell : nullptr;
    if (state.shown) SendMessageA(dialog, Message::ShowCell, 0, reinterpret_cast<LPARAM>(cell));
}

BOOL Initialize(HWND dialog) {
    auto* state = new InteriorCellState();
    // Stored before the controls are filled, because the ShowCell message sent further down finds
    // its state through the window.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    state->handler =
        MainWindow
            ? reinterpret_cast<DataHandler*>(SendMessageA(MainWindow, EditorMessage::GetDataHandler, 0, 0))
            : nullptr;
    // Without a handler there are no cells to list, so the dialog is left unfilled. WM_DESTROY
    // still frees the state.
    if (!state->handler) return FALSE;
    ClampEditField(GetDlgItem(dialog, Control::WaterHeight), -2147483648.0f, 2147483647.0f, true);
    ClampEditField(GetDlgItem(dialog, Control::Density), 0.0f, 10.0f, false);
    state->cellList = GetDlgItem(dialog, Control::CellList);
    SendMessageA(state->cellList, CB_LIMITTEXT, VRK3Cell::MaxNameLength, 0);
    FillCellDialogRegions(dialog, Control::Region, state->handler);
    for (PtrListNode* node = state->handler->GetCells()->Head(); node; node = node->next) {
        auto* cell = dynamic_cast<VRK3Cell*>(node->As<VRK3Form>());
        // The handler's list is filtered here: entries that are not cells and cells that are not
        // interiors are left out.
        if (cell && cell->IsInterior()) AddCellDialogEntry(dialog, Control::CellList, cell->GetID(), cell);
    }
    VRK3Form* interior = CurrentInterior();
    SelectCellDialogEntry(dialog, Control::CellList, interior ? interior->GetID() : nullptr);
    state->shown = static_cast<VRK3Cell*>(SelectedCellDialogRecord(dialog, Control::CellList));
    if (state->shown) SendMessageA(dialog, Message::ShowCell, 0, reinterpret_cast<LPARAM>(state->shown));
    ShowWindow(dialog, SW_SHOWNORMAL);
    return TRUE;
}

bool OnCommand(HWND dialog, InteriorCellState& state, int id, int code) {
    // The colour groups come first, so a control belonging to one counts as handled even when its
    // notification code needs no action.
    if (const CellColorGroup* group = FindCellColorGroup({&kAmbient, &kSunlight, &kFog}, id)) {
        if (id == group->button)
            ChooseCellColor(dialog, *group);
        else if (code == EN_CHANGE && IsCellColorField(*group, id))
            ClampCellColorFields(dialog, *group);
        return true;
    }
    switch (id) {
    case Control::Density:
        if (code == EN_CHANGE) ClampCellColorFields(dialog, kFog);
        return true;
    case Control::Apply:
        if (state.shown) {
            Commit(dialog, state);
            // Sent whatever Commit returns: the flag boxes may have changed the cell earlier
            // without refreshing the scene.
            SendMessageA(dialog, Message::UpdateScene, 0, 0);
        }
        return true;
    case IDOK:
        if (state.shown) {
            Commit(dialog, state);
            SendMessageA(dialog, Message::UpdateScene, 0, 0);
        }
        // The pointer is cleared before the delete, so messages sent during DestroyWindow find no
        // state and WM_DESTROY deletes null. The state reference is dead from here on and must not
        // be used again.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        delete &state;
        DestroyWindow(dialog);
        return true;
    case Control::CellList:
        if (code == CBN_SELCHANGE) OnCellChosen(dialog, state);
        return true;
    case Control::HasWater:
        if (state.shown) {
            const bool on = Checked(dialog, Control::HasWater);
            SetFlag(state, VRK3Cell::HasWater, on);
            EnableWindow(GetDlgItem(dialog, Control::WaterHeight), on);
        }
        return true;
    case Control::NoSleeping:
        if (state.shown) SetFlag(state, VRK3Cell::NoSleeping, Checked(dialog, Control::NoSleeping));
        return true;
    case Control::LikeExterior:
        if (state.shown) OnLikeExterior(dialog, state);
        return true;
    case Control::New:
        NewInteriorCell(dialog, state);
        return true;
    default:
        return false;
    }
}

} // namespace

// Switches the dialog between the two kinds of cell: the child controls are enabled or disabled as
// a group, and the exceptions are then corrected one by one. It changes controls, not the cell, so
// OnLikeExterior and ShowCell can share it.
void SetBehaveLikeExteriorControls(HWND dialog, bool on) {
    EnableChildControls(dialog, !on);
    if (!on) {
        for (int id : {Control::Region, Control::RegionLabel})
            EnableWindow(GetDlgItem(dialog, id), FALSE);
    } else {
        // These stay usable for a cell that behaves like an exterior. The cast on IDOK gives the
        // braced list a single element type, which the range loop needs.
        for (int id :
             {Control::LikeExterior, Control::NoSleeping, Control::CellList, Control::New, Control::Apply,
              Control::CellLabel, static_cast<int>(IDOK), Control::Region, Control::RegionLabel})
            EnableWindow(GetDlgItem(dialog, id), TRUE);
        // Matches OnLikeExterior, which sets HasWater together with LikeExterior.
        Check(dialog, Control::HasWater, true);
        SetDlgItemInt(dialog, Control::WaterHeight, 0, TRUE);
        for (const CellColorGroup* group : {&kAmbient, &kSunlight, &kFog})
            ClearCellColorFields(dialog, *group);
        SetDlgItemTextA(dialog, Control::Density, "0.00");
    }
    Check(dialog, Control::LikeExterior, on);
    InvalidateRect(GetDlgItem(dialog, Control::LikeExterior), nullptr, TRUE);
}

INT_PTR InteriorCellDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) return Initialize(dialog);
    InteriorCellState* state = StateOf(dialog);
    switch (msg) {
    case WM_DESTROY:
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        delete state;
        return TRUE;
    // The swatches are coloured from the current field contents, not from the state. FALSE lets
    // the dialog manager do its own painting and validate the window.
    case WM_PAINT:
        if (state)
            for (const CellColorGroup* group : {&kSunlight, &kAmbient, &kFog})
                FillCellColorSwatch(dialog, group->swatch, PackCellColor(dialog, *group));
        return FALSE;
    case Message::FillSwatch:
        // A dialog procedure's return value says only whether the message was handled; the sender
        // gets its result through DWLP_MSGRESULT.
        SetWindowLongPtrA(
            dialog, DWLP_MSGRESULT,
            FillCellColorSwatch(dialog, static_cast<int>(wParam), static_cast<std::uint32_t>(lParam)));
        return TRUE;
    default:
        break;
    }
    if (!state) return FALSE;
    switch (msg) {
    case Message::ShowCell:
        ShowCell(dialog, *state, reinterpret_cast<VRK3Cell*>(lParam));
        return TRUE;
    case Message::ReadControls:
        ReadControls(dialog, *state, reinterpret_cast<VRK3Cell*>(lParam));
        return TRUE;
    case Message::UpdateScene:
        UpdateScene(*state);
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code != UDN_DELTAPOS) return FALSE;
        const int spinner = static_cast<int>(header->idFrom);
        // The spinner's ID selects the group, and iDelta carries the direction and size of the
        // step. The cast is valid because NMUPDOWN begins with the NMHDR.
        if (const CellColorGroup* group = FindCellColorGroup({&kAmbient, &kSunlight, &kFog}, spinner))
            StepCellColorField(dialog, *group, spinner, reinterpret_cast<const NMUPDOWN*>(header)->iDelta);
        return TRUE;
    }
    case WM_COMMAND:
        return OnCommand(dialog, *state, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}
