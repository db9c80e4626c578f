// The escort (211) and follow (212) package dialogs: the same dialog but for
// the type a new package gets. A package may lead to a cell ("Escort To"),
// and in it to a point ("Specific Point"); an exterior cell without a point
// is stored as its centre with z unset.
#include "actors/AIPackages.h"
#include "dialogs/AIDialogSupport.h"
#include "dialogs/AIPackageDialogs.h"
#include "dialogs/DialogUtilities.h"
#include "engine/NiTriShape.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "render/RenderWindowHost.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"

using namespace win;

// Save takes a null result as a refusal and returns before it writes to the package, with the
// dialog still open.
VRK3Object* LookUpTypedTarget(HWND dialog);

namespace {

constexpr int XEdit = 1000, YEdit = 1001, ZEdit = 1002, TargetEdit = 1003, ViewLocation = 3;
constexpr int DurationEdit = 1524, EscortToCheck = 1006, SpecificPointCheck = 1007, CellChoice = 1066;
constexpr int TargetLimit = 31;
constexpr float CellSize = 8192.0f;
// The camera is raised by this much above the viewed point, while the marker stands at the point
// itself.
constexpr float ViewHeight = 300.0f;

// Init allocates it, the window's user data holds it and WM_DESTROY deletes it. The package
// belongs to the caller. Init's reset of a new package, a drop and a dragged point write into it
// at once; the other fields wait for Save.
struct EscortState {
    EscortPack* pack = nullptr;
    RefPtr<NiTriShape> marker;
    VRK3Cell* cell = nullptr; // the selected cell
};

// Null until WM_INITDIALOG has run, and again after WM_DESTROY. Windows sends messages outside
// that span too, so handlers must test it.
EscortState* StateOf(HWND dialog) {
    return reinterpret_cast<EscortState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void Enable(HWND dialog, int id, bool on) {
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

// "X", "Y", "Z" and "View Location" off, the fields at "0.0".
void DisablePoint(HWND dialog) {
    // Only the fields change. The package keeps its coordinates until Save decides what to store.
    for (int id : {XEdit, YEdit, ZEdit}) {
        Enable(dialog, id, false);
        SetDlgItemTextA(dialog, id, "0.0");
    }
    Enable(dialog, ViewLocation, false);
}

// The fields for a cell just chosen for the point: an interior's origin, an
// exterior's centre.
void FillPointForCell(HWND dialog, VRK3Cell* cell) {
    if (!cell || cell->IsInterior()) {
        for (int id : {XEdit, YEdit, ZEdit})
            SetDlgItemTextA(dialog, id, "0.0");
        return;
    }
    // The centre is the corner plus half a cell: grid 2 gives 16384 + 4096 = 20480, and grid -1
    // gives -8192 + 4096 = -4096.
    ShowFloatField(dialog, XEdit, static_cast<float>(cell->GetGridX()) * CellSize + CellSize / 2);
    ShowFloatField(dialog, YEdit, static_cast<float>(cell->GetGridY()) * CellSize + CellSize / 2);
    SetDlgItemTextA(dialog, ZEdit, "0.0");
}

// Relies on FillCells having put the blank entry at index 0.
void SelectTopEntry(HWND dialog) {
    SendDlgItemMessageA(dialog, CellChoice, CB_SETCURSEL, 0, 0);
}

void FillCells(HWND dialog) {
    HWND combo = GetDlgItem(dialog, CellChoice);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (DataHandler* handler = DataHandler::Current())
        for (PtrListNode* node = handler->GetCells()->Head(); node; node = node->next) {
            auto* cell = node->As<VRK3Cell>();
            if (!cell) continue;
            const std::string text = AIPackCellText(cell);
            const LRESULT index =
                SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            if (index >= 0)
                SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(cell));
        }
    // CB_INSERTSTRING does not sort, so the blank entry lands at index 0 even in a sorted combo.
    // It goes in last, so that no cell added later can take its place.
    const LRESULT top = SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(""));
    // SelectedCellEntry gives this 0 back as null, the same result as for no selection at all.
    if (top >= 0) SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(top), 0);
    SelectTopEntry(dialog);
}

VRK3Cell* SelectedCellEntry(HWND dialog) {
    const LRESULT index = SendDlgItemMessageA(dialog, CellChoice, CB_GETCURSEL, 0, 0);
    if (index < 0) return nullptr;
    return reinterpret_cast<VRK3Cell*>(
        SendDlgItemMessageA(dialog, CellChoice, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// Fills the controls from the package, or resets a new package first, and then disables what the
// missing cell or point makes useless. The cells must be listed before the package's cell can be
// selected.
void Init(HWND dialog, const AIPackageDialogParams* params) {
    auto* state = new EscortState;
    state->pack = static_cast<EscortPack*>(params->pack);
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    FillCells(dialog);
    // This limits what the user types; text set by the program, such as a dropped target's ID, is
    // not cut by it.
    SendDlgItemMessageA(dialog, TargetEdit, EM_LIMITTEXT, TargetLimit, 0);
    ClampEditField(GetDlgItem(dialog, DurationEdit), 0, 24, true);
    EscortPack* pack = state->pack;
    if (params->isNew) {
        pack->x = pack->y = pack->z = 0.0f;
        pack->target = AITarget();
        pack->cell = nullptr;
        pack->duration = 0;
        SetDlgItemTextA(dialog, TargetEdit, "");
        SetDlgItemInt(dialog, DurationEdit, 0, FALSE);
    } else {
        SetDlgItemTextA(dialog, TargetEdit, AITargetID(pack->target.object));
        SetDlgItemInt(dialog, DurationEdit, pack->duration, FALSE);
        if (auto* cell = static_cast<VRK3Cell*>(pack->cell)) {
            CheckDlgButton(dialog, EscortToCheck, BST_CHECKED);
            const std::string text = AIPackCellText(cell);
            // CB_SELECTSTRING takes the first entry that begins with this text, so the text must
            // come from the same function that filled the list.
            SendDlgItemMessageA(dialog, CellChoice, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(text.c_str()));
            // The z value alone tells whether there is a point: an exterior cell without one still
            // has its centre in x and y.
            if (pack->z != AIUnsetCoordinate) {
                CheckDlgButton(dialog, SpecificPointCheck, BST_CHECKED);
                ShowFloatField(dialog, XEdit, pack->x);
                ShowFloatField(dialog, YEdit, pack->y);
                ShowFloatField(dialog, ZEdit, pack->z);
            }
        }
    }
    state->cell = params->isNew ? nullptr : static_cast<VRK3Cell*>(pack->cell);
    if (!state->cell) {
        Enable(dialog, CellChoice, false);
        Enable(dialog, SpecificPointCheck, false);
        SelectTopEntry(dialog);
    }
    // The cell has to be tested as well: a new package has z = 0, not the unset value, and still
    // has no point.
    if (!state->cell || pack->z == AIUnsetCoordinate) DisablePoint(dialog);
    ShowWindow(dialog, SW_SHOW);
    // The render window gets this dialog's handle here; WM_DESTROY sends the same message with 0
    // to take it back.
    SendToRenderWindow(EditorMessage::RenderControl, 4, reinterpret_cast<LPARAM>(dialog));
}

void EscortToClicked(HWND dialog, EscortState* state) {
    if (Checked(dialog, EscortToCheck)) {
        // "Specific Point" stays disabled until CellChanged sees a cell, since a point needs a
        // cell to lie in.
        Enable(dialog, CellChoice, true);
        return;
    }
    // Save looks at this cell and not at the check box, so clearing it is what drops the
    // destination.
    state->cell = nullptr;
    Enable(dialog, CellChoice, false);
    Enable(dialog, SpecificPointCheck, false);
    SelectTopEntry(dialog);
    // CheckDlgButton sends no BN_CLICKED, so SpecificPointClicked does not run and the point must
    // be disabled here.
    CheckDlgButton(dialog, SpecificPointCheck, BST_UNCHECKED);
    DisablePoint(dialog);
}

void SpecificPointClicked(HWND dialog, EscortState* state) {
    if (!Checked(dialog, SpecificPointCheck)) {
        DisablePoint(dialog);
        return;
    }
    for (int id : {XEdit, YEdit, ZEdit, ViewLocation})
        Enable(dialog, id, true);
    // Turning the point on starts from the cell's default point, not from coordinates typed
    // earlier.
    FillPointForCell(dialog, state->cell);
}

void CellChanged(HWND dialog, EscortState* state) {
    VRK3Cell* chosen = SelectedCellEntry(dialog);
    // Choosing the same entry again must not overwrite a point that the user has typed.
    if (chosen == state->cell) return;
    state->cell = chosen;
    if (!chosen) {
        CheckDlgButton(dialog, SpecificPointCheck, BST_UNCHECKED);
        Enable(dialog, SpecificPointCheck, false);
        DisablePoint(dialog);
    } else {
        Enable(dialog, SpecificPointCheck, true);
        // The old coordinates belong to the cell left behind, so a point in use starts again at
        // the new cell's default.
        if (Checked(dialog, SpecificPointCheck)) FillPointForCell(dialog, chosen);
    }
    // A shown marker stands at a point of the previous cell; "View Location" creates a new one.
    RemoveAILocationMarker(state->marker);
}

void ViewLocationClicked(HWND dialog, EscortState* state) {
    // The typed coordinates are shown, even if they have not been saved to the package.
    const Point3 at(ReadFloatField(dialog, XEdit), ReadFloatField(dialog, YEdit),
                    ReadFloatField(dialog, ZEdit));
    if (VRK* world = VRK::Current()) {
        // An interior is entered at the point, and a current interior is left for an exterior one.
        // Between two exterior points MoveTo is enough.
        if (state->cell && state->cell->IsInterior())
            world->SetInteriorCell(state->cell, at);
        else if (world->GetCurrentInterior())
            world->SetExteriorPosition(at);
        world->MoveTo(at);
    }
    ShowAILocationMarker(state->marker, at);
    if (!RenderWindowOpen) return;
    // A point at z = 100 puts the camera at z = 400.
    Point3 camera(at.x, at.y, at.z + ViewHeight);
    SendToRenderWindow(EditorMessage::MoveCamera, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&camera));
    if (const auto follow = GetRenderWindowHost().updateCellViewForPosition) {
        const float position[3] = {at.x, at.y, at.z};
        follow(position, false);
    }
    SendToRenderWindow(EditorMessage::Redraw, 0, 0);
}

// Writes the fields into the package and closes the dialog. The target is checked first, so a
// refused one leaves the cell, point and duration unwritten.
void Save(HWND dialog, EscortState* state) {
    VRK3Object* target = LookUpTypedTarget(dialog);
    if (!target) return;
    EscortPack* pack = state->pack;
    pack->target.object = target;
    pack->cell = state->cell;
    if (!state->cell) {
        // No cell means no point either, so coordinates left from an earlier destination must not
        // remain.
        pack->x = pack->y = pack->z = AIUnsetCoordinate;
    } else if (Checked(dialog, SpecificPointCheck)) {
        pack->x = ReadFloatField(dialog, XEdit);
        pack->y = ReadFloatField(dialog, YEdit);
        pack->z = ReadFloatField(dialog, ZEdit);
    } else if (!state->cell->IsInterior()) {
        // The centre of cell (1, -2) is stored as x = 12288, y = -12288. The unset z makes Init
        // show the cell again without a point.
        pack->x = static_cast<float>(state->cell->GetGridX()) * CellSize + CellSize / 2;
        pack->y = static_cast<float>(state->cell->GetGridY()) * CellSize + CellSize / 2;
        pack->z = AIUnsetCoordinate;
    } else {
        pack->x = pack->y = pack->z = AIUnsetCoordinate;
    }
    // The clamp to 0 to 24 keeps the value within the eight bits it is stored in.
    pack->duration = static_cast<std::uint8_t>(GetDlgItemIntClamped(dialog, DurationEdit, 0, 24));
    pack->flag = 1;
    // The result 1 tells the caller that the package was saved; "Cancel" ends with 0.
    EndDialog(dialog, 1);
}

void Dropped(HWND dialog, EscortState* state) {
    // An empty drop leaves the target as it was: a package always has one.
    VRK3Object* dropped = FirstDroppedObject();
    if (!dropped) return;
    // The record's tag decides: a dropped object of another kind is refused with a message, and
    // the target stays as it was.
    const std::uint32_t tag = dropped->GetTag();
    if (tag != MakeTag("NPC_") && tag != MakeTag("CREA")) {
        MessageBoxA(dialog, "AI Escort and Follow targets can only be NPCs or Creatures.", "AI Target Error",
                    MB_OK);
        return;
    }
    // The package takes the object at once. The field must follow, because Save looks the target
    // up again through the dialog.
    state->pack->target.object = dropped;
    SetDlgItemTextA(dialog, TargetEdit, AITargetID(dropped));
}

// The package carries its type (escort or follow): both run the same dialog.
INT_PTR EscortDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    EscortState* state = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        // No state exists at this message; Init creates it from the parameters passed in lParam.
        Init(dialog, reinterpret_cast<const AIPackageDialogParams*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (!state) return FALSE;
        switch (LOWORD(wParam)) {
        case EscortToCheck:
            if (HIWORD(wParam) == BN_CLICKED) EscortToClicked(dialog, state);
            return TRUE;
        case SpecificPointCheck:
            if (HIWORD(wParam) == BN_CLICKED) SpecificPointClicked(dialog, state);
            return TRUE;
        case CellChoice:
            if (HIWORD(wParam) == CBN_SELCHANGE) CellChanged(dialog, state);
            return TRUE;
        case ViewLocation:
            ViewLocationClicked(dialog, state);
            return TRUE;
        case IDOK:
            Save(dialog, state);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    case EditorMessage::DropObjects:
        if (state) Dropped(dialog, state);
        return TRUE;
    case EditorMessage::PositionRequest:
    case EditorMessage::RenderControl:
        if (!state) return TRUE;
        // The render window reads and writes the package's own coordinates. A dragged point is
        // therefore in the package before Save, and the fields are updated with it.
        return HandleRenderWindowPoint(dialog, message, wParam, lParam, &state->pack->x, &state->pack->y,
                                       &state->pack->z);
    case WM_DESTROY:
        // The marker is held by the state, so it must leave the scene before the state is deleted.
        if (state) RemoveAILocationMarker(state->marker);
        delete state;
        // Messages that arrive after WM_DESTROY, such as WM_NCDESTROY, then find null instead of
        // the freed state.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        SendToRenderWindow(EditorMessage::RenderControl, 4, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// The type must be in the package before the dialog opens: Init resets a new package's point,
// target, cell and duration, but does not touch the type.
INT_PTR AIEscortPackageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return EscortDlgProc(dialog, message, wParam, lParam);
}

INT_PTR AIFollowPackageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return EscortDlgProc(dialog, message, wParam, lParam);
}
