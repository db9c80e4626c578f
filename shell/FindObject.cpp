/*
 * Searches the cells for placed references of a chosen object and remembers the last hit, so that
 * a later command can go on from there. OnOK begins at the first cell, while the next and previous
 * commands begin beside the remembered reference. All three go through Step, which hands a match
 * to GoTo, and GoTo selects it, moves the view and updates `found`. That shared record holds plain
 * pointers into the loaded data, so it must be cleared before those records are freed.
 */
#include "shell/FindObject.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/ObjectCollection.h"
#include "records/ObjectList.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "shell/CellView.h"
#include "shell/MainCommands.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <string>

using namespace win;

namespace {

constexpr int kFindObjectTemplate = 205;
constexpr int SearchFor = 1439;

struct FoundReference {
    VRK3Object* object = nullptr;
    // The place of `cell` in the handler's cell list, from which Step goes on to the neighbouring
    // cells without looking for the cell again.
    PtrListNode* node = nullptr;
    VRK3Cell* cell = nullptr;
    VRK3Reference* reference = nullptr;
};
FoundReference found;

bool IsActorTag(std::uint32_t tag) {
    return tag == MakeTag("CREA") || tag == MakeTag("NPC_") || tag == MakeTag("CREC") || tag == MakeTag("NPCC");
}

// A cell keeps its references in two lists. The tag of the object searched for decides which one
// is walked, so the other is not looked at.
ObjectList& SearchedList(VRK3Cell* cell, VRK3Object* object) {
    return IsActorTag(object->GetTag()) ? cell->GetMobileReferences() : cell->GetOtherReferences();
}

VRK3Cell* CellOf(PtrListNode* node) {
    // Gives null for a null node and for a form that is not a cell, and Step passes over such
    // nodes.
    return node ? dynamic_cast<VRK3Cell*>(static_cast<VRK3Form*>(node->item)) : nullptr;
}

bool Matches(VRK3Object* candidate, VRK3Object* object) {
    auto* reference = dynamic_cast<VRK3Reference*>(candidate);
    // Compares identity, not names: the reference must have this very object as its base.
    return reference && static_cast<VRK3Object*>(reference->GetBase()) == object;
}

// Replaces the current selection with the reference. The view moves only when the render window is
// open, but the search position is stored either way, so stepping works without it.
void GoTo(PtrListNode* node, VRK3Cell* cell, VRK3Reference* reference) {
    if (objectCollection) {
        objectCollection->Clear(true);
        objectCollection->Add(reference, true);
    }
    if (RenderWindowOpen) {
        const Point3 at = reference->GetPosition();
        const float position[3] = {at.x, at.y, at.z};
        ShowCellInWorld(cell, position);
        if (const auto jump = GetRenderViewHooks().jumpTo) jump(position, reference);
    }
    found.node = node;
    found.cell = cell;
    found.reference = reference;
}

// Walks the cells from `node` (in the cell list's order, or backwards), each
// from `start` in the first cell and from its end in the others.
void Step(PtrListNode* node, VRK3Object* start, bool forward) {
    // Step reads the object from `found`, so a caller has to set it beforehand.
    VRK3Object* object = found.object;
    for (bool first = true; node; node = forward ? node->next : node->prev, first = false) {
        VRK3Cell* cell = CellOf(node);
        if (!cell) continue;
        ObjectList& list = SearchedList(cell, object);
        // `start` counts only for the first node. It may be null, as when the last hit was the end
        // of its list, and the walk then moves on to the next cell. Nothing wraps round at the end
        // of the cells, and without a match `found` stays as it is.
        VRK3Object* candidate = first ? start : (forward ? list.First() : list.Last());
        for (; candidate; candidate = forward ? candidate->GetNext() : candidate->GetPrev()) {
            if (Matches(candidate, object)) {
                GoTo(node, cell, static_cast<VRK3Reference*>(candidate));
                return;
            }
        }
    }
}

std::string StatusText() {
    if (!MainStatusBar) return {};
    char text[512] = {};
    SendMessageA(MainStatusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    return text;
}

void Initialize(HWND dialog) {
    HWND combo = GetDlgItem(dialog, SearchFor);
    DataHandler* handler = DataHandler::Current();
    ObjectList* objects = handler ? handler->GetObjects() : nullptr;
    for (VRK3Object* object = objects ? objects->First() : nullptr; object; object = object->GetNext()) {
        const auto index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(object->GetID()));
        // The object travels with its entry, so OnOK gets the right one even if the combo box
        // sorts its entries.
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(object));
    }
    const std::string status = StatusText();
    // An object whose whole ID equals the text in the first part of the status bar is preselected,
    // otherwise the first entry is. The -1 makes the search cover the whole list.
    const auto at = status.empty() ? CB_ERR
                                   : SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                  reinterpret_cast<LPARAM>(status.c_str()));
    SendMessageA(combo, CB_SETCURSEL, at == CB_ERR ? 0 : static_cast<WPARAM>(at), 0);
    ShowWindow(dialog, SW_SHOW);
}

void OnOK(HWND dialog) {
    HWND combo = GetDlgItem(dialog, SearchFor);
    const auto selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    auto* object = selected == CB_ERR ? nullptr
                                      : reinterpret_cast<VRK3Object*>(SendMessageA(
                                            combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    DataHandler* handler = DataHandler::Current();
    if (object && handler && handler->GetCells()) {
        // A search that finds nothing leaves the remembered one as it was.
        const FoundReference before = found;
        // Set before the call because Step takes the object from here.
        found.object = object;
        PtrListNode* head = handler->GetCells()->Head();
        VRK3Cell* cell = nullptr;
        // Skips to the first node that holds a cell, since the starting reference has to come from
        // a cell's list.
        while (head && !(cell = CellOf(head)))
            head = head->next;
        // Cleared to serve as the sign of success: GoTo sets it on a match, so null after Step
        // means that nothing was found.
        found.reference = nullptr;
        if (cell) Step(head, SearchedList(cell, object).First(), true);
        if (!found.reference) found = before;
    }
    DestroyWindow(dialog);
}

bool FindCommand(HWND frame, WPARAM, LPARAM) {
    // The dialog is modeless, which is why it closes with DestroyWindow and not EndDialog.
    CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kFindObjectTemplate), frame, &FindObjectDlgProc, 0);
    return false;
}

bool FindNextCommand(HWND, WPARAM, LPARAM) {
    FindNextReference();
    return false;
}

bool FindPreviousCommand(HWND, WPARAM, LPARAM) {
    FindPreviousReference();
    return false;
}

} // namespace

INT_PTR FindObjectDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        Initialize(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) OnOK(dialog);
        if (LOWORD(wParam) == IDCANCEL) DestroyWindow(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

void FindNextReference() {
    if (!found.cell || !found.reference || !found.object) return;
    // Starts one past the current hit, as otherwise Step would find the same reference again.
    Step(found.node, found.reference->GetNext(), true);
}

void FindPreviousReference() {
    if (!found.cell || !found.reference || !found.object) return;
    Step(found.node, found.reference->GetPrev(), false);
}

void ForgetFoundReference() {
    // With everything null, the next and previous commands return at once until a new search
    // succeeds.
    found = FoundReference();
}

void RegisterFindObjectCommands() {
    RegisterMainCommand(40101, &FindCommand);
    RegisterMainCommand(40192, &FindNextCommand);
    RegisterMainCommand(40193, &FindPreviousCommand);
}
