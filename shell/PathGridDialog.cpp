/*
 * Runs a modeless dialog around one heap copy of a cell's path grid, kept in a state object that
 * hangs on the window's user data. Opening the dialog sends it kShowCell, which makes the copy and
 * passes it to the render window. The copy then leaves in one of two ways: SaveCopy hands it to
 * the cell, or DropCopy deletes it, and both clear the pointer so that the teardown can't free it
 * again. The Save and Cancel buttons don't destroy the window themselves but post a command to the
 * main window. TogglePathGridEditing opens and destroys the dialog from outside.
 */
#include "shell/PathGridDialog.h"

#include "platform/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "render/UndoList.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"
#include "world/VRK3Cell.h"
#include "world/VRK3PathGrid.h"

#include <cstdio>
#include <cstdlib>

using namespace win;

namespace {

constexpr UINT kOfferSave = 1041;
constexpr UINT kShowCell = 1044;
constexpr UINT kGetWorkingCopy = 1049;
constexpr int kCmdEditPathGrid = 40194;
// ShowCell uses a position in this array as the combo box index, so the combo must keep this
// order. Sorted as text, "1024" would come before "128" and the wrong entry would be selected.
constexpr int kGranularities[] = {128, 256, 512, 1024, 2048, 4096};

struct PathGridDialogState {
    VRK3PathGrid* copy = nullptr; // owned
};

// Null until OnInit has stored the state and again once OnDestroy has cleared it; PathGridDlgProc
// ignores messages in both spans.
PathGridDialogState* StateOf(HWND dialog) {
    return reinterpret_cast<PathGridDialogState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

void TellRenderWindow(WPARAM code, VRK3PathGrid* grid) {
    if (RenderWindowOpen && RenderWindow)
        SendMessageA(RenderWindow, EditorMessage::RenderControl, code, reinterpret_cast<LPARAM>(grid));
}

// The render window lets go of the copy before it goes.
void DropCopy(PathGridDialogState& s) {
    if (!s.copy) return;
    TellRenderWindow(RenderControlCode::PathGridOff, nullptr);
    delete s.copy;
    s.copy = nullptr;
}

// The working copy becomes the cell's grid.
void SaveCopy(PathGridDialogState& s) {
    if (!s.copy) return;
    VRK3PathGrid* grid = s.copy;
    // Ownership leaves the dialog here. Were the pointer kept, DropCopy would later delete a grid
    // that the cell holds.
    s.copy = nullptr;
    grid->Undraw();
    if (VRK3Cell* cell = grid->GetCell()) cell->SetPathGrid(grid);
    grid->SetModified(true);
    TellRenderWindow(RenderControlCode::PathGridOff, nullptr);
}

// Replaces whatever copy the dialog had, without asking; unsaved changes are kept only if
// kOfferSave came first. A null cell leaves the dialog open without a copy, and its controls then
// do nothing to a grid.
void ShowCell(HWND dialog, PathGridDialogState& s, VRK3Cell* cell) {
    DropCopy(s);
    if (!cell) return;
    s.copy = new VRK3PathGrid();
    if (auto* grid = static_cast<VRK3PathGrid*>(cell->GetPathGrid())) {
        s.copy->CopyFrom(*grid);
        s.copy->Draw();
    } else {
        // A cell without a grid gets an empty copy tied to it, since SaveCopy finds the cell to
        // store into through the grid's GetCell.
        s.copy->SetCell(cell);
    }
    char title[200];
    std::snprintf(title, sizeof title, "Path Grid - %s (%i, %i)", cell->GetID(), cell->GetGridX(),
                  cell->GetGridY());
    SetWindowTextA(dialog, title);
    HWND combo = GetDlgItem(dialog, kPathGridGranularity);
    // A granularity of 1024 selects index 3. A value outside the array, such as 300, leaves -1,
    // which clears the combo's selection and leaves the grid's own value alone.
    int selected = -1;
    for (int i = 0; i < static_cast<int>(std::size(kGranularities)); ++i)
        if (kGranularities[i] == s.copy->GetGranularity()) selected = i;
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    TellRenderWindow(RenderControlCode::PathGridEdit, s.copy);
    TellRenderWindow(RenderControlCode::PathGridGenerated, nullptr);
}

void Generate(HWND dialog, PathGridDialogState& s) {
    if (!s.copy) return;
    HWND button = GetDlgItem(dialog, kPathGridGenerate);
    EnableWindow(button, FALSE);
    // The copy is taken out of the drawing while its points are rebuilt, and it is drawn again
    // below whether or not the generation succeeded.
    s.copy->Undraw();
    const char* problem = nullptr;
    // A failure is reported only when it comes with a text; one that leaves problem null passes
    // silently.
    if (!GeneratePathGrid(s.copy, IsDlgButtonChecked(dialog, kPathGridSaveUserPoints) == BST_CHECKED,
                          &problem) &&
        problem)
        MessageBoxA(dialog, problem, "Path Grid", MB_OK);
    s.copy->Draw();
    EnableWindow(button, TRUE);
    TellRenderWindow(RenderControlCode::PathGridGenerated, nullptr);
    if (RenderWindowOpen && RenderWindow) SetFocus(RenderWindow);
}

// Either answer ends with no working copy in the dialog. The window itself stays open, ready for
// another kShowCell.
void OfferSave(HWND dialog, PathGridDialogState& s) {
    if (!s.copy) return;
    VRK3Cell* cell = s.copy->GetCell();
    char question[300];
    if (cell && !cell->IsInterior())
        std::snprintf(question, sizeof question, "Save changes to path grid of cell '%s' (%i, %i)?",
                      cell->GetID(), cell->GetGridX(), cell->GetGridY());
    else
        std::snprintf(question, sizeof question, "Save changes to path grid of cell '%s'?",
                      cell ? cell->GetID() : "");
    if (MessageBoxA(dialog, question, "Confirm", MB_YESNO) == IDYES)
        SaveCopy(s);
    else
        DropCopy(s);
}

BOOL OnInit(HWND dialog, LPARAM cell) {
    auto* s = new PathGridDialogState();
    // The state must be in place before kShowCell is sent below, because the dialog procedure
    // drops every message that finds no state.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
    PathGridWindowOpen = true;
    PathGridWindow = dialog;
    HWND combo = GetDlgItem(dialog, kPathGridGranularity);
    for (int granularity : kGranularities) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", granularity);
        const auto index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The number travels as item data, so a change of selection reads it back without parsing
        // the text.
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), granularity);
    }
    // Sent only after the combo is filled, since ShowCell selects an entry in it.
    SendMessageA(dialog, kShowCell, 0, cell);
    ShowWindow(dialog, SW_SHOW);
    return TRUE;
}

void OnDestroy(HWND dialog) {
    PathGridDialogState* s = StateOf(dialog);
    // Cleared first, so a message that reaches the dialog while the copy is being dropped finds no
    // state instead of one about to be deleted.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
    if (s) DropCopy(*s);
    delete s;
    if (PathGridWindow == dialog) {
        PathGridWindow = nullptr;
        PathGridWindowOpen = false;
    }
    // DropCopy sends this only when there was a copy. Sending it here as well covers a dialog
    // whose copy was already saved or dropped.
    TellRenderWindow(RenderControlCode::PathGridOff, nullptr);
    if (RenderWindowOpen && RenderWindow) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
}

} // namespace

// While a dialog is open the cell argument is ignored: the open one keeps the cell it is showing.
HWND OpenPathGridDialog(HWND owner, VRK3Cell* cell) {
    if (PathGridWindowOpen && PathGridWindow) {
        SetForegroundWindow(PathGridWindow);
        return PathGridWindow;
    }
    return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kPathGridTemplate), owner, &PathGridDlgProc,
                              reinterpret_cast<LPARAM>(cell));
}

INT_PTR PathGridDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) return OnInit(dialog, lParam);
    PathGridDialogState* s = StateOf(dialog);
    if (!s) return FALSE;
    switch (msg) {
    case kShowCell:
        ShowCell(dialog, *s, reinterpret_cast<VRK3Cell*>(lParam));
        return TRUE;
    case kOfferSave:
        OfferSave(dialog, *s);
        return TRUE;
    case kGetWorkingCopy:
        // A dialog procedure can't return a message's result directly: it goes into DWLP_MSGRESULT
        // and TRUE marks it as valid. The caller only borrows the pointer, which may be null and
        // stays owned by the dialog.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(s->copy));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kPathGridGenerate:
            Generate(dialog, *s);
            return TRUE;
        case kPathGridGranularity:
            if (HIWORD(wParam) == CBN_SELCHANGE && s->copy) {
                HWND combo = GetDlgItem(dialog, kPathGridGranularity);
                const auto index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
                if (index >= 0)
                    s->copy->SetGranularity(static_cast<std::uint16_t>(
                        SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0)));
            }
            return TRUE;
        case kPathGridSave:
            if (s->copy) s->copy->SetModified(true);
            SaveCopy(*s);
            // Posted, not sent, so this handler has finished with the state before the main window
            // acts on the command.
            if (MainWindow) PostMessageA(MainWindow, WM_COMMAND, kCmdLeavePathGridEditing, 0);
            return TRUE;
        case kPathGridCancel:
            // The copy isn't touched here; if the window is then destroyed, OnDestroy deletes it.
            if (MainWindow) PostMessageA(MainWindow, WM_COMMAND, kCmdLeavePathGridEditing, 0);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        OnDestroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

bool TogglePathGridEditing(HWND frame) {
    // Happens on every call, even when switching on then stops for want of a render window or a
    // current cell.
    if (TheUndoList) TheUndoList->Clear();
    if (!PathGridEditMode) {
        if (!RenderWindowOpen || !RenderWindow) return true;
        VRK3Cell* cell = nullptr;
        SendMessageA(RenderWindow, EditorMessage::GetCurrentCell, 0, reinterpret_cast<LPARAM>(&cell));
        if (!cell) return true;
        OpenPathGridDialog(frame, cell);
        CheckMenuItem(GetMenu(frame), kCmdEditPathGrid, MF_CHECKED);
        PathGridEditMode = true;
        return true;
    }
    // DestroyWindow runs OnDestroy before it returns, so a copy that hasn't been saved by now is
    // lost.
    if (PathGridWindowOpen && PathGridWindow) DestroyWindow(PathGridWindow);
    CheckMenuItem(GetMenu(frame), kCmdEditPathGrid, MF_UNCHECKED);
    PathGridEditMode = false;
    return true;
}
