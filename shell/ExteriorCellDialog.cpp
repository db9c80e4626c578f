// The Exterior Cell dialog: an exterior cell's region, sleep flag and map
// colour. The edits reach the cell at a commit: choosing another cell, OK,
// Escape or the close box.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "shell/CellDialogControls.h"
#include "shell/CellDialogs.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"
#include "world/VRK3Cell.h"

#include <cstdio>
#include <string>

using namespace win;
namespace Control = CellDialogControl;
namespace Message = CellDialogMessage;

namespace {

// The dialog's only colour group; the command, spinner, swatch and commit code all take their
// control ids from it.
constexpr CellColorGroup kMapColor{{1210, 1211, 1212}, {1125, 1126, 1127}, 1129, 1128};

// Owned by the dialog: Initialize allocates it and WM_DESTROY frees it. The cell in shown is the
// one whose values the controls hold and which a commit writes to; while it is null, a commit does
// nothing.
struct ExteriorCellState {
    HWND cellList = nullptr;
    DataHandler* handler = nullptr;
    VRK3Cell* shown = nullptr;
};

ExteriorCellState* StateOf(HWND dialog) {
    return reinterpret_cast<ExteriorCellState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// A cell at 3, -2 reads "ID - (3, -2)". Initialize also finds the current cell's entry by this
// text, so the list and the search must both use it.
std::string EntryText(VRK3Cell* cell) {
    char text[128];
    std::snprintf(text, sizeof text, "%s - (%i, %i)", cell->GetID(), cell->GetGridX(), cell->GetGridY());
    return text;
}

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void ShowCell(HWND dialog, ExteriorCellState& state, VRK3Cell* cell) {
    state.shown = cell;
    if (!cell) return;
    const std::uint8_t flags = cell->GetCellFlags();
    CheckDlgButton(dialog, Control::NoSleeping, (flags & VRK3Cell::NoSleeping) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, Control::MapColor, (flags & VRK3Cell::MapColorSet) ? BST_CHECKED : BST_UNCHECKED);
    // Switching the group off empties its fields, so this has to come before the colour is filled
    // in.
    EnableMapColorControls(dialog, flags & VRK3Cell::MapColorSet);
    VRK3Form* region = cell->GetRegion();
    SelectCellDialogEntry(dialog, Control::Region, region ? region->GetID() : nullptr);
    // After the enabling, so that a disabled group still shows the stored colour.
    SetCellColorFields(dialog, kMapColor, cell->GetMapColor());
}

// Compares each control with the cell and writes only what differs, so looking through cells
// without editing marks none of them modified.
void Commit(HWND dialog, ExteriorCellState* state) {
    VRK3Cell* cell = state ? state->shown : nullptr;
    if (!cell) return;
    bool selected = false;
    // The selected flag separates no selection, which leaves the region alone, from a chosen entry
    // whose record is null. Without it, a list with nothing selected would remove the cell's
    // region.
    auto* region = static_cast<VRK3Form*>(SelectedCellDialogRecord(dialog, Control::Region, &selected));
    if (selected && region != cell->GetRegion()) {
        cell->SetRegion(region);
        cell->SetModified(true);
    }
    const bool mapColor = Checked(dialog, Control::MapColor);
    // The masked flag is made a bool first, because a bit with a value other than 1 would not
    // compare equal to true.
    if (mapColor != ((cell->GetCellFlags() & VRK3Cell::MapColorSet) != 0)) {
        cell->SetCellFlag(VRK3Cell::MapColorSet, mapColor);
        cell->SetModified(true);
    }
    // Read whether or not the colour group is enabled, so what its fields hold counts even with
    // the box unchecked.
    const std::uint32_t color = PackCellColor(dialog, kMapColor);
    if (color != cell->GetMapColor()) {
        cell->SetMapColor(color);
        cell->SetModified(true);
    }
    const bool noSleeping = Checked(dialog, Control::NoSleeping);
    if (noSleeping != ((cell->GetCellFlags() & VRK3Cell::NoSleeping) != 0)) {
        cell->SetCellFlag(VRK3Cell::NoSleeping, noSleeping);
        cell->SetModified(true);
    }
}

BOOL Initialize(HWND dialog) {
    auto* state = new ExteriorCellState();
    // Attached before anything can fail, so WM_DESTROY frees it after the early return too. The
    // ShowCell message sent further down also comes back through the dialog procedure and needs to
    // find it there.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    state->handler =
        MainWindow
            ? reinterpret_cast<DataHandler*>(SendMessageA(MainWindow, EditorMessage::GetDataHandler, 0, 0))
            : nullptr;
    if (!state->handler) return FALSE;
    state->cellList = GetDlgItem(dialog, Control::CellList);
    SendMessageA(state->cellList, CB_LIMITTEXT, VRK3Cell::MaxNameLength, 0);
    const WorldHooks& world = GetWorldHooks();
    const bool inInterior = world.currentInterior && world.currentInterior(TheWorld);
    // While an interior is current, no exterior cell is looked up for preselection.
    auto* current =
        !inInterior && world.currentCell ? dynamic_cast<VRK3Cell*>(world.currentCell(TheWorld)) : nullptr;
    std::string currentText;
    for (PtrListNode* node = state->handler->GetCells()->Head(); node; node = node->next) {
        auto* cell = dynamic_cast<VRK3Cell*>(node->As<VRK3Form>());
        if (!cell || cell->IsInterior()) continue;
        const std::string text = EntryText(cell);
        AddCellDialogEntry(dialog, Control::CellList, text.c_str(), cell);
        if (cell == current) currentText = text;
    }
    SelectCellDialogEntry(dialog, Control::CellList, current ? currentText.c_str() : nullptr);
    // The regions must be in their list before ShowCell tries to select the cell's own.
    FillCellDialogRegions(dialog, Control::Region, state->handler);
    // Taken back from the list, so that shown agrees with the entry really selected and is not
    // assumed to be the current cell.
    state->shown = static_cast<VRK3Cell*>(SelectedCellDialogRecord(dialog, Control::CellList));
    if (state->shown) SendMessageA(dialog, Message::ShowCell, 0, reinterpret_cast<LPARAM>(state->shown));
    ShowWindow(dialog, SW_SHOWNORMAL);
    return TRUE;
}

bool OnCommand(HWND dialog, ExteriorCellState& state, int id, int code) {
    // Handled ahead of the other controls, and each notification from the group ends here.
    // EN_CHANGE also arrives when the program itself sets a field, so clamping is not limited to
    // typed input.
    if (FindCellColorGroup({&kMapColor}, id)) {
        if (id == kMapColor.button)
            ChooseCellColor(dialog, kMapColor);
        else if (code == EN_CHANGE && IsCellColorField(kMapColor, id))
            ClampCellColorFields(dialog, kMapColor);
        return true;
    }
    switch (id) {
    case Control::MapColor:
        EnableMapColorControls(dialog, Checked(dialog, Control::MapColor));
        return true;
    case IDOK:
    case IDCANCEL:
        // The commit reads the controls, so it must precede DestroyWindow. That call sends
        // WM_DESTROY, which frees the state, so state must not be used after it.
        if (state.shown) SendMessageA(dialog, Message::ReadControls, 0, 0);
        DestroyWindow(dialog);
        return true;
    case Control::CellList:
        if (code == CBN_SELCHANGE) {
            bool selected = false;
            auto* cell =
                static_cast<VRK3Cell*>(SelectedCellDialogRecord(dialog, Control::CellList, &selected));
            if (!selected) {
                state.shown = nullptr;
            } else {
                // The old cell is committed while shown still points to it. Were shown changed
                // first, the old cell's control values would be written into the new one.
                if (state.shown) SendMessageA(dialog, Message::ReadControls, 0, 0);
                state.shown = cell;
                SendMessageA(dialog, Message::ShowCell, 0, reinterpret_cast<LPARAM>(cell));
            }
        }
        return true;
    default:
        return false;
    }
}

} // namespace

void EnableMapColorControls(HWND dialog, bool on) {
    EnableCellColorGroup(dialog, kMapColor, on);
    if (!on) ClearCellColorFields(dialog, kMapColor);
}

INT_PTR ExteriorCellDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) return Initialize(dialog);
    // Null for messages that arrive before WM_INITDIALOG or after WM_DESTROY. The first switch
    // holds the cases that cope with that; those in the second need the state.
    ExteriorCellState* state = StateOf(dialog);
    switch (msg) {
    case WM_DESTROY:
        // Cleared before the delete, so that messages still to come, such as WM_NCDESTROY, find
        // null and not a freed pointer.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        delete state;
        return TRUE;
    case WM_PAINT:
        // Painted from the fields, so the swatch shows edits that are not committed yet. FALSE
        // leaves the dialog's normal painting to run.
        if (state) FillCellColorSwatch(dialog, kMapColor.swatch, PackCellColor(dialog, kMapColor));
        return FALSE;
    case Message::FillSwatch:
        // Whatever the swatch asked for, the map colour's is the only one.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT,
                          FillCellColorSwatch(dialog, kMapColor.swatch, static_cast<std::uint32_t>(lParam)));
        // TRUE only says that the message was handled; the sender receives the value stored in
        // DWLP_MSGRESULT.
        return TRUE;
    case Message::ReadControls:
        Commit(dialog, state);
        return TRUE;
    default:
        break;
    }
    if (!state) return FALSE;
    switch (msg) {
    case Message::ShowCell:
        ShowCell(dialog, *state, reinterpret_cast<VRK3Cell*>(lParam));
        return TRUE;
    case WM_CLOSE:
        // The close box keeps the edits, as OK and Escape do.
        OnCommand(dialog, *state, IDCANCEL, 0);
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code != UDN_DELTAPOS) return FALSE;
        const int spinner = static_cast<int>(header->idFrom);
        // Spinners outside the colour group are accepted without effect. The delta is signed, so
        // one call serves both directions.
        if (FindCellColorGroup({&kMapColor}, spinner))
            StepCellColorField(dialog, kMapColor, spinner, reinterpret_cast<const NMUPDOWN*>(header)->iDelta);
        return TRUE;
    }
    case WM_COMMAND:
        return OnCommand(dialog, *state, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}
