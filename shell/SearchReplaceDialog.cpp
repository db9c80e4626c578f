// Search & Replace: one object takes another's place as the base object of
// placed references (in every cell, in the render window's cell, or in the
// selection) and, when not limited, in the inventories of creatures and NPCs.
#include "shell/TextSearchDialog.h"

#include "actors/VRK3Actor.h"
#include "platform/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/ObjectCollection.h"
#include "records/ObjectList.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace win;

namespace {

constexpr int kSearchReplaceTemplate = 198;
constexpr int SearchFor = 1439;
constexpr int ReplaceWith = 1440;
constexpr int CurrentCellOnly = 1006;
constexpr int SelectionOnly = 1007;

// Tells which of a cell's two reference lists to search: these four tags are looked for among the
// mobile references, any other tag among the rest.
bool IsActorTag(std::uint32_t tag) {
    return tag == MakeTag("CREA") || tag == MakeTag("NPC_") || tag == MakeTag("CREC") || tag == MakeTag("NPCC");
}

// The object pointer stored with the chosen combo box entry, or null when nothing is chosen.
VRK3Object* SelectedObject(HWND dialog, int id) {
    const auto index = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? nullptr
                           : reinterpret_cast<VRK3Object*>(
                                 SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// Fills both boxes with the same objects and picks a starting pair. Without a data handler the
// boxes stay empty, and OnOK then returns without doing anything.
void Initialize(HWND dialog) {
    CheckDlgButton(dialog, CurrentCellOnly, BST_CHECKED);
    DataHandler* handler = DataHandler::Current();
    ObjectList* objects = handler ? handler->GetObjects() : nullptr;
    for (int id : {SearchFor, ReplaceWith})
        for (VRK3Object* object = objects ? objects->First() : nullptr; object; object = object->GetNext()) {
            // The returned index is used instead of a running count, because a sorted combo box
            // may insert the entry anywhere.
            const auto index = SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(object->GetID()));
            SendDlgItemMessageA(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(object));
        }
    char status[512] = {};
    // If the first status bar part holds exactly an object's ID, that object becomes the one to
    // search for.
    if (MainStatusBar) SendMessageA(MainStatusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(status));
    const auto at = *status ? SendDlgItemMessageA(dialog, SearchFor, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                  reinterpret_cast<LPARAM>(status))
                            : CB_ERR;
    // The replacement starts on the entry after the one searched for, so the two differ from the
    // outset: a match at index 7 gives 7 and 8, no match gives 0 and 1.
    SendDlgItemMessageA(dialog, SearchFor, CB_SETCURSEL, at == CB_ERR ? 0 : static_cast<WPARAM>(at), 0);
    SendDlgItemMessageA(dialog, ReplaceWith, CB_SETCURSEL, at == CB_ERR ? 1 : static_cast<WPARAM>(at + 1), 0);
    ShowWindow(dialog, SW_SHOW);
}

// The reference takes the new base object in place; when the new one cannot
// be placed the reference keeps the old one.
bool Replace(DataHandler* handler, VRK3Reference* reference, VRK3Object* with) {
    VRK3Cell* cell = reference->GetCell();
    // Copied by value before the base is cleared, because a failed replacement hands this copy
    // back to restore the reference. Position and rotation are copied once more, so
    // CreateReference gets pointers that cannot alter the saved placement.
    const VRK3Reference::Placement before = *reference->GetPlacement();
    Point3 position = before.position, rotation = before.rotation;
    reference->SetBaseObject(nullptr);
    if (handler->CreateReference(with, &position, &rotation, nullptr, reference, cell)) return true;
    reference->SetBaseObject(&before);
    return false;
}

// Shows progress in the dialog's caption, cut to 255 characters. A format with only two numbers
// ignores the name, and a null name becomes empty text because "%s" must not receive null.
void ShowProgress(HWND dialog, const char* format, int a, int b, const char* name = nullptr) {
    char caption[256];
    std::snprintf(caption, sizeof caption, format, a, b, name ? name : "");
    SetWindowTextA(dialog, caption);
}

int ReplaceInSelection(HWND dialog, DataHandler* handler, VRK3Object* search, VRK3Object* with) {
    if (!objectCollection || objectCollection->IsEmpty()) return 0;
    // Works on a copy of the selection, so the loop stays valid even if replacing a reference
    // changes the collection.
    const std::vector<VRK3Object*> selection(objectCollection->begin(), objectCollection->end());
    int replaced = 0;
    for (VRK3Object* object : selection) {
        auto* reference = dynamic_cast<VRK3Reference*>(object);
        if (!reference || static_cast<VRK3Object*>(reference->GetBase()) != search) continue;
        if (Replace(handler, reference, with)) ++replaced;
        // The second number is the size of the whole selection, including objects that don't
        // match: 2 matches among 10 selected end at "Replaced 2/10".
        ShowProgress(dialog, "Replaced %d/%d", replaced, static_cast<int>(selection.size()));
    }
    return replaced;
}

// Returns only this cell's count; the total passed in serves just the caption. With 5 replaced
// earlier and 2 here, the caption starts "7/2 CELL" and the result is 2, which the caller adds to
// its own total.
int ReplaceInCell(HWND dialog, DataHandler* handler, VRK3Cell* cell, VRK3Object* search, VRK3Object* with,
                  int replaced) {
    ObjectList& list = IsActorTag(search->GetTag()) ? cell->GetMobileReferences() : cell->GetOtherReferences();
    // Matches are gathered before the first replacement, since Replace passes the cell on to
    // CreateReference and the list being walked might change under the loop.
    std::vector<VRK3Reference*> matches;
    for (VRK3Object* object = list.First(); object; object = object->GetNext())
        if (auto* reference = dynamic_cast<VRK3Reference*>(object);
            reference && static_cast<VRK3Object*>(reference->GetBase()) == search)
            matches.push_back(reference);
    int here = 0;
    for (VRK3Reference* reference : matches) {
        if (!Replace(handler, reference, with)) continue;
        ++here;
        ShowProgress(dialog, "%d/%d CELL %s", replaced + here, here, cell->GetID());
    }
    return here;
}

// Every inventory line of a creature or NPC that holds the object; each
// actor changed is marked modified so that its new inventory is saved.
int ReplaceInInventories(DataHandler* handler, VRK3Object* search, VRK3Object* with) {
    int replaced = 0;
    for (VRK3Object* object = handler->GetObjects()->First(); object; object = object->GetNext()) {
        // Narrower than IsActorTag: only the base creature and NPC records are visited, not their
        // placed references.
        if (object->GetTag() != MakeTag("CREA") && object->GetTag() != MakeTag("NPC_")) continue;
        auto* actor = dynamic_cast<VRK3Actor*>(object);
        if (!actor) continue;
        bool changed = false;
        for (ContainerObject& entry : actor->GetInventoryList())
            if (entry.object == search) {
                // Pointer and ID are changed together so that the entry keeps naming one object.
                // Lines are counted, not the quantity of items, and a line is not merged with
                // another that already holds the new object.
                entry.object = with;
                entry.id = with->GetID();
                changed = true;
                ++replaced;
            }
        if (changed) actor->SetModified(true);
    }
    return replaced;
}

// Brings the world and the open windows up to date after a replacement. The scene comes first, so
// that the render window redraws the new state; an interior is reattached, while the exterior grid
// is reloaded in full, including cells already loaded.
void RefreshViews() {
    if (TheWorld) {
        if (TheWorld->GetCurrentInterior())
            TheWorld->ReattachInteriorCell();
        else
            TheWorld->ReloadExteriorGrid(true);
    }
    if (RenderWindowOpen) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
    if (CellViewOpen) SendMessageA(CellViewWindow, EditorMessage::RefillCellList, 0, 0);
    if (ObjectWindowOpen) SendMessageA(ObjectWindow, EditorMessage::RedrawObjectList, 0, 0);
}

// Runs the replacement in the chosen scope: the selection, the render window's cell, or every cell
// plus the inventories. A missing choice or two equal objects leave the dialog open for another
// try; the other paths report the count and close it.
void OnOK(HWND dialog) {
    VRK3Object* search = SelectedObject(dialog, SearchFor);
    VRK3Object* with = SelectedObject(dialog, ReplaceWith);
    DataHandler* handler = DataHandler::Current();
    if (!search || !with || !handler) return;
    if (search == with) {
        MessageBoxA(dialog, "If you want to replace an object with another\nyou need to select two different objects.",
                    "No action taken", MB_OK);
        return;
    }
    const bool selectionOnly = IsDlgButtonChecked(dialog, SelectionOnly) == BST_CHECKED;
    const bool cellOnly = IsDlgButtonChecked(dialog, CurrentCellOnly) == BST_CHECKED;
    int replaced = 0;
    if (selectionOnly) {
        replaced = ReplaceInSelection(dialog, handler, search, with);
    } else if (cellOnly) {
        VRK3Cell* cell = nullptr;
        // The render window writes its cell through the pointer. SendMessageA returns only after
        // the message is handled, so the address of a local is valid; with no render window the
        // cell stays null.
        if (RenderWindowOpen)
            SendMessageA(RenderWindow, EditorMessage::GetCurrentCell, 0, reinterpret_cast<LPARAM>(&cell));
        if (cell)
            replaced = ReplaceInCell(dialog, handler, cell, search, with, 0);
        else
            MessageBoxA(dialog, "You need to have a cell selected in the Render Window.", "No action taken", MB_OK);
    } else {
        PtrList* cells = handler->GetCells();
        for (PtrListNode* node = cells ? cells->Head() : nullptr; node; node = node->next)
            if (auto* cell = dynamic_cast<VRK3Cell*>(static_cast<VRK3Form*>(node->item)))
                replaced += ReplaceInCell(dialog, handler, cell, search, with, replaced);
        // Inventories are changed only in this unlimited scope, and their lines are added to the
        // same total as the placed references.
        replaced += ReplaceInInventories(handler, search, with);
    }
    if (replaced > 0) RefreshViews();
    char message[64];
    std::snprintf(message, sizeof message, "Replaced %d Objects", replaced);
    MessageBoxA(dialog, message, "Search/Replace Done", MB_OK);
    DestroyWindow(dialog);
}

bool OpenSearchReplace(HWND frame, WPARAM, LPARAM) {
    CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kSearchReplaceTemplate), frame,
                       &SearchReplaceDlgProc, 0);
    return false;
}

} // namespace

// The dialog is modeless, so it closes through DestroyWindow, not EndDialog. Ticking one limit
// clears the other, but both may be off, which means the unlimited scope. CheckDlgButton sends no
// click notification, so clearing the other box doesn't come back here.
INT_PTR SearchReplaceDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        Initialize(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            OnOK(dialog);
            break;
        case IDCANCEL:
            DestroyWindow(dialog);
            break;
        case CurrentCellOnly:
        case SelectionOnly:
            // The two limits exclude each other.
            if (HIWORD(wParam) == BN_CLICKED && IsDlgButtonChecked(dialog, LOWORD(wParam)) == BST_CHECKED)
                CheckDlgButton(dialog, LOWORD(wParam) == CurrentCellOnly ? SelectionOnly : CurrentCellOnly,
                               BST_UNCHECKED);
            break;
        default:
            break;
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void RegisterSearchReplaceCommand() {
    RegisterMainCommand(40179, &OpenSearchReplace);
}
