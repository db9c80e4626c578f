/*
 * Edits a leveled list of creatures or of items on a working copy, so that cancelling leaves the
 * store as it was. The two dialog procedures share one body and differ only in the creatures flag,
 * which picks the record class, the flags and the accepted entries. Edits go straight into the
 * copy; OK then either hands the copy to the store as a new record or copies it over the existing
 * one. A row's item data is its index in the entries, so each change of the entries has to be
 * followed by a refill of the list. The state lives from WM_INITDIALOG to WM_DESTROY.
 */
#include "dialogs/LeveledListDialog.h"

#include "dialogs/DialogHooks.h"
#include "dialogs/ObjectIDCheck.h"
#include "dialogs/ObjectDialogParams.h"
#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3ObjectLEVC.h"
#include "objects/VRK3ObjectLEVI.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/EditorHooks.h"
#include "records/ObjectIDMap.h"
#include "records/ObjectTypes.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

using namespace win;

namespace {

constexpr int IDEdit = 1028;
constexpr int ItemCountCheck = 1006; // "Calculate for each item in count"
constexpr int AllLevelsCheck = 1007; // "Calculate from all levels <= PC's level"
constexpr int ChanceNoneEdit = 1030;
constexpr int EntryList = 1593;
constexpr int BlockedCheck = 1684;
// Leaves room for the terminating null in Accept's buffer of 32 characters.
constexpr int MaxIDLength = 31;
// Also keeps a level within the 16 bits an entry has for it.
constexpr int MaxLevel = 9999;
constexpr uint32_t TagCREA = MakeTag("CREA");
constexpr uint32_t TagNPC_ = MakeTag("NPC_");
constexpr uint32_t TagLEVC = MakeTag("LEVC");

// What one open dialog keeps: its parameters, the copy it edits and whether
// it still owns that copy.
struct LeveledDialogState {
    // A copy of the caller's parameters, so theirs need not outlive the opening. A null object
    // means a new record.
    OBJECT_DIALOG_PARAMS params;
    HWND list = nullptr;
    // Created in Open for the dialog's kind, so ListOf never answers null for it.
    VRK3Object* working = nullptr;
    // Cleared once the store has the record; while it is set, WM_DESTROY deletes the copy.
    bool ownsWorking = true;
    bool clamping = false; // the chance none is being written back
    bool creatures = true;
};

LeveledDialogState* StateOf(HWND dialog) {
    return reinterpret_cast<LeveledDialogState*>(GetWindowLongA(dialog, GWLP_USERDATA));
}

// The two record classes each carry their own list, so the class is found at run time. Other
// kinds, and null, give null.
LeveledList* ListOf(VRK3Object* record) {
    if (auto* creatures = dynamic_cast<VRK3ObjectLEVC*>(record)) return &creatures->GetList();
    if (auto* items = dynamic_cast<VRK3ObjectLEVI*>(record)) return &items->GetList();
    return nullptr;
}

// The DATA bit each check box stands for in the dialog's kind.
uint32_t FlagOf(const LeveledDialogState& state, int check) {
    if (check == AllLevelsCheck)
        return state.creatures ? VRK3ObjectLEVC::AllLevelsFlag : VRK3ObjectLEVI::AllLevelsFlag;
    // Creature lists have no such flag. The 0 makes Open skip the check box and leaves the flags
    // unchanged on a click.
    return state.creatures ? 0 : VRK3ObjectLEVI::EachItemFlag;
}

// Needed after each insertion, removal or sort of the entries, since the rows' indices are out of
// date from then on.
void Refill(LeveledDialogState& state) {
    FillLeveledListView(state.list, ListOf(state.working)->GetEntries(),
                        state.creatures ? "Creature Name" : "Item Name");
}

// Whether the dialog's kind takes the record as an entry.
bool Accepts(const LeveledDialogState& state, VRK3Object* record) {
    if (!record) return false;
    const uint32_t tag = record->GetTag();
    if (state.creatures) return tag == TagCREA || tag == TagNPC_ || tag == TagLEVC;
    // An item list takes neither the record being edited nor its working copy, so it cannot
    // directly contain itself.
    return IsItemTag(tag) && record != state.params.object && record != state.working;
}

void TakeDroppedObjects(LeveledDialogState& state) {
    const DialogHooks& hooks = GetDialogHooks();
    if (!hooks.selectedObjects) return;
    LeveledList* list = ListOf(state.working);
    for (VRK3Object* record : hooks.selectedObjects()) {
        if (!Accepts(state, record)) continue;
        // A dropped record gets the level of the entry that is last at that moment, or 1 in an
        // empty list. If the last entry has level 10, two dropped records both get 10.
        const uint16_t level = list->GetEntries().empty() ? 1 : list->GetEntries().back().level;
        list->Append(record, level);
    }
    list->SortByLevel();
    Refill(state);
}

// The rows are used directly as entry indices, which holds because Refill inserts them in the
// order of the entries. They are all collected before the first removal.
void RemoveSelectedEntries(LeveledDialogState& state) {
    std::vector<LeveledEntry>& entries = ListOf(state.working)->GetEntries();
    std::vector<size_t> rows;
    for (LRESULT row = SendMessageA(state.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
         row >= 0; row = SendMessageA(state.list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))
        rows.push_back(static_cast<size_t>(row));
    // Sorting through reverse iterators puts the largest index first, so an erasure does not shift
    // the rows still to go. With rows 1 and 3 selected, 3 goes first; the other way round, the
    // second erasure would hit the entry that was at 4.
    std::sort(rows.rbegin(), rows.rend());
    for (size_t row : rows)
        if (row < entries.size()) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(row));
    Refill(state);
}

void SetLevel(LeveledDialogState& state, const NMLVDISPINFOA& info) {
    // A cancelled edit has a null text. Like an empty text or one that is no integer, it leaves
    // the level as it was.
    if (!info.item.pszText || !*info.item.pszText || !IsIntegerText(info.item.pszText)) return;
    const long level = std::strtol(info.item.pszText, nullptr, 10);
    std::vector<LeveledEntry>& entries = ListOf(state.working)->GetEntries();
    const auto row = static_cast<size_t>(info.item.lParam);
    // A level out of range is ignored, not clamped: 0 and 10000 both keep the old level.
    if (level < 1 || level > MaxLevel || row >= entries.size()) return;
    entries[row].level = static_cast<uint16_t>(level);
    // The new level may move the entry, so the list is sorted and filled again.
    ListOf(state.working)->SortByLevel();
    Refill(state);
}

// The text as a percentage: a text that is no number gives 0, more than 100
// gives 100; the edit then shows the number taken.
void ReadChanceNone(HWND dialog, LeveledDialogState& state) {
    char text[32] = {};
    GetDlgItemTextA(dialog, ChanceNoneEdit, text, sizeof text);
    unsigned long percent = 0;
    // The first character must be a digit, as strtoul would also take a sign and turn -5 into a
    // huge number. "12abc" gives 12, "-5" gives 0 and "250" is cut to 100 below.
    if (text[0] >= '0' && text[0] <= '9') percent = std::strtoul(text, nullptr, 10);
    percent = std::min<unsigned long>(percent, 100);
    char shown[8];
    std::snprintf(shown, sizeof shown, "%lu", percent);
    // The edit is written only if its text differs from the number taken, so ordinary typing does
    // not disturb the caret. "007" becomes "7", and an emptied edit shows "0".
    if (std::string(text) != shown) {
        // Setting the text sends EN_CHANGE before the call returns; the flag keeps OnCommand from
        // entering this function again.
        state.clamping = true;
        SetDlgItemTextA(dialog, ChanceNoneEdit, shown);
        state.clamping = false;
    }
    ListOf(state.working)->SetChanceNone(static_cast<uint32_t>(percent));
}

// The working copy joins the store as a new record (and becomes the base of
// the placed reference the dialog was opened for). False when its ID is taken.
bool AddNewRecord(HWND dialog, LeveledDialogState& state, DataHandler* handler) {
    VRK3Object* record = state.working;
    // Has to come before the record is stored: on failure the dialog still owns the copy and stays
    // open for another ID.
    if (!IsObjectIDFree(dialog, record->GetID())) return false;
    handler->StoreObject(record);
    // From here the record belongs to the store, and closing the dialog must not delete it.
    state.ownsWorking = false;
    const DialogHooks& hooks = GetDialogHooks();
    // The first argument is the old content and the second the new one; a new record has no old
    // content.
    if (hooks.adjustContentUseCounts) hooks.adjustContentUseCounts(nullptr, record);
    if (hooks.addObjectToObjectWindow) hooks.addObjectToObjectWindow(record);
    // The placement points to the placed reference's pointer to its base. It is switched to the
    // new record, and one use moves with it from the old base to the new one.
    if (state.params.reference && state.params.placement) {
        *static_cast<VRK3Object**>(state.params.placement) = record;
        record->IncrementUseCount();
        if (state.params.object) state.params.object->DecrementUseCount();
        RedrawRenderWindow();
    }
    record->SetModified(true);
    return true;
}

// Copies into the existing record instead of replacing it, so pointers to that record stay valid.
void UpdateExistingRecord(LeveledDialogState& state) {
    VRK3Object* base = state.params.object;
    const DialogHooks& hooks = GetDialogHooks();
    // The old entries must be handed over before CopyFrom overwrites them, and the new ones after
    // it.
    if (hooks.adjustContentUseCounts) hooks.adjustContentUseCounts(base, nullptr);
    base->CopyFrom(state.working, false);
    base->SetModified(true);
    if (hooks.adjustContentUseCounts) hooks.adjustContentUseCounts(nullptr, base);
    if (hooks.redrawObjectWindow) hooks.redrawObjectWindow();
}

// Decides between a new record and an update. A refusal returns with the dialog still open and the
// working copy intact.
void Accept(HWND dialog, LeveledDialogState& state) {
    char id[MaxIDLength + 1] = {};
    GetDlgItemTextA(dialog, IDEdit, id, sizeof id);
    if (!id[0]) {
        MessageBoxA(dialog, "All Objects must have an ID!", "No ID!", MB_OK);
        return;
    }
    DataHandler* handler = DataHandler::Current();
    if (!handler) return;
    state.working->SetID(id);
    ListOf(state.working)->SortByLevel();
    VRK3Object* base = state.params.object;
    bool createNew = base == nullptr;
    // The comparison ignores case, so an ID changed only in its letter case counts as unchanged:
    // there is no question and no rename, just an update.
    if (base && strcasecmp(base->GetID(), id) != 0) {
        if (!IsObjectIDFree(dialog, id)) return;
        char text[200];
        std::snprintf(text, sizeof text,
                      "Old ID: %s New ID: %s\nYou have changed the object ID.\n\nCreate a new object?",
                      base->GetID(), id);
        if (MessageBoxA(dialog, text, "Create New Object?", MB_YESNO | MB_ICONQUESTION) == IDYES) {
            createNew = true;
        } else {
            // Kept in a string of its own, so the old ID stays readable whatever the next calls do
            // to the record's. The users are marked while the record still has its old ID.
            const std::string oldID = base->GetID();
            handler->MarkObjectUsersModified(base);
            handler->GetObjectIDMap()->Rename(oldID.c_str(), id);
        }
    }
    if (createNew) {
        if (!AddNewRecord(dialog, state, handler)) return;
    } else {
        UpdateExistingRecord(state);
    }
    // WM_DESTROY arrives within this call and deletes the state, so nothing may use it afterwards.
    DestroyWindow(dialog);
}

// A panel for the placed reference goes below the dialog's own controls, and
// the dialog grows to hold it.
void AddReferencePanel(HWND dialog, LeveledDialogState& state) {
    const DialogHooks& hooks = GetDialogHooks();
    if (!state.creatures || !state.params.reference || !hooks.createReferencePanel) return;
    HWND panel = hooks.createReferencePanel(dialog, &state);
    if (!panel) return;
    RECT outer, panelRect;
    GetWindowRect(dialog, &outer);
    GetWindowRect(panel, &panelRect);
    // A dialog of 300 by 400 with a panel of 320 by 150 becomes max(300, 327) = 327 wide and 550
    // high, and the panel is placed at 400 - 26 = 374.
    const int width = std::max<int>(outer.right - outer.left, panelRect.right - panelRect.left + 7);
    const int height = outer.bottom - outer.top;
    const int panelHeight = panelRect.bottom - panelRect.top;
    SetWindowPos(dialog, nullptr, 0, 0, width, height + panelHeight, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowPos(panel, nullptr, 0, height - 26, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void Open(HWND dialog, LeveledDialogState* state) {
    // Comes first, because the control changes below already send messages that look up the state.
    SetWindowLongA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    state->list = GetDlgItem(dialog, EntryList);
    state->working = state->creatures ? static_cast<VRK3Object*>(new VRK3ObjectLEVC())
                                      : static_cast<VRK3Object*>(new VRK3ObjectLEVI());
    LeveledList* list = ListOf(state->working);
    // For a new record the ID, the check boxes and the object flags are left as the dialog
    // template has them.
    if (VRK3Object* base = state->params.object) {
        state->working->CopyFrom(base, false);
        SetDlgItemTextA(dialog, IDEdit, base->GetID());
        for (int check : {AllLevelsCheck, ItemCountCheck})
            if (const uint32_t flag = FlagOf(*state, check))
                CheckDlgButton(dialog, check, (list->GetFlags() & flag) ? BST_CHECKED : BST_UNCHECKED);
        ObjectDialogFlags::Fill(state->working, dialog);
    }
    AddReferencePanel(dialog, *state);
    // The number comes from the record, so the EN_CHANGE it causes must not write it back.
    state->clamping = true;
    SetDlgItemInt(dialog, ChanceNoneEdit, list->GetChanceNone(), FALSE);
    state->clamping = false;
    // Stops typing at the length that Accept reads.
    SendDlgItemMessageA(dialog, IDEdit, EM_LIMITTEXT, MaxIDLength, 0);
    SendMessageA(state->list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    Refill(*state);
    ShowWindow(dialog, SW_SHOW);
}

INT_PTR OnNotify(LeveledDialogState& state, NMHDR* header) {
    if (!header || header->idFrom != EntryList) return FALSE;
    switch (header->code) {
    case LVN_GETDISPINFOA:
        LeveledListDispInfo(reinterpret_cast<NMLVDISPINFOA*>(header), ListOf(state.working)->GetEntries());
        return TRUE;
    case LVN_ENDLABELEDITA:
        SetLevel(state, *reinterpret_cast<NMLVDISPINFOA*>(header));
        // The control is not to keep the typed text: the level shown comes from the entries
        // through the callback.
        return FALSE;
    case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
        if (key == VK_DELETE) RemoveSelectedEntries(state);
        if (key == VK_F2) {
            const LRESULT row =
                SendMessageA(state.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
            if (row >= 0) SendMessageA(state.list, LVM_EDITLABELA, static_cast<WPARAM>(row), 0);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

INT_PTR OnCommand(HWND dialog, LeveledDialogState& state, int id, int code) {
    switch (id) {
    case AllLevelsCheck:
    case ItemCountCheck: {
        LeveledList* list = ListOf(state.working);
        const uint32_t flag = FlagOf(state, id);
        const bool on = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
        // With a flag of 0 both branches leave the flags as they are.
        list->SetFlags(on ? list->GetFlags() | flag : list->GetFlags() & ~flag);
        return TRUE;
    }
    case BlockedCheck:
        state.working->SetBlocked(IsDlgButtonChecked(dialog, BlockedCheck) == BST_CHECKED);
        return TRUE;
    case ChanceNoneEdit:
        if (code == EN_CHANGE && !state.clamping) ReadChanceNone(dialog, state);
        return TRUE;
    case IDOK:
        Accept(dialog, state);
        return TRUE;
    case IDCANCEL:
        // Dropping the changes takes no more than this, as WM_DESTROY deletes the working copy.
        DestroyWindow(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

// The common body of both dialogs; `creatures` matters only at WM_INITDIALOG, which stores it in
// the state.
INT_PTR LeveledDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, bool creatures) {
    if (message == WM_INITDIALOG) {
        auto* state = new LeveledDialogState();
        // With null parameters the defaults stay, and the dialog edits a new record.
        if (const auto* params = reinterpret_cast<const OBJECT_DIALOG_PARAMS*>(lParam))
            state->params = *params;
        state->creatures = creatures;
        Open(dialog, state);
        return TRUE;
    }
    LeveledDialogState* state = StateOf(dialog);
    // Messages can arrive before WM_INITDIALOG and after WM_DESTROY, when there is no state.
    if (!state) return FALSE;
    switch (message) {
    case WM_NOTIFY:
        return OnNotify(*state, reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND:
        return OnCommand(dialog, *state, LOWORD(wParam), HIWORD(wParam));
    case LeveledListDropMessage:
        TakeDroppedObjects(*state);
        return TRUE;
    case WM_DESTROY:
        if (state->ownsWorking) delete state->working;
        // Cleared so that messages sent after WM_DESTROY find no state instead of a deleted one.
        SetWindowLongA(dialog, GWLP_USERDATA, 0);
        delete state;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR LeveledCreatureDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return LeveledDialogProc(dialog, message, wParam, lParam, true);
}

INT_PTR LeveledItemDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return LeveledDialogProc(dialog, message, wParam, lParam, false);
}

// Builds the columns and rows from nothing, so it can be called again on a filled list. It uses
// only its arguments, not the state of this dialog.
void FillLeveledListView(HWND list, const std::vector<LeveledEntry>& entries, const char* nameTitle) {
    // Deletes the first column until the control reports failure, which means none is left;
    // without this each refill would add two more.
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
    }
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    const struct {
        const char* title;
        int width;
        int format;
    } columns[] = {{"PC Level", 40, LVCFMT_CENTER}, {nameTitle, 200, LVCFMT_LEFT}};
    for (int i = 0; i < 2; ++i) {
        // The column structure wants a writable text, so the title is copied; the copy need only
        // last until the insertion returns.
        std::string title = columns[i].title;
        LVCOLUMNA column;
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = columns[i].format;
        column.cx = columns[i].width;
        column.pszText = title.data();
        column.iSubItem = i;
        SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = LPSTR_TEXTCALLBACKA;
        // The index by which the display callback, SetLevel and the sorted entries find each
        // other.
        item.lParam = static_cast<LPARAM>(i);
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
}

void LeveledListDispInfo(NMLVDISPINFOA* info, const std::vector<LeveledEntry>& entries) {
    if (!info || !(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return;
    const auto row = static_cast<size_t>(info->item.lParam);
    // A row whose index is beyond the entries leaves the control's buffer untouched.
    if (row >= entries.size()) return;
    const LeveledEntry& entry = entries[row];
    const auto size = static_cast<size_t>(info->item.cchTextMax);
    if (info->item.iSubItem == 0)
        std::snprintf(info->item.pszText, size, "%d", entry.level);
    else
        std::snprintf(info->item.pszText, size, "%s", entry.record ? entry.record->GetID() : "");
}
