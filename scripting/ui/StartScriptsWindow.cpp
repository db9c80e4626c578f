/*
 * Lists the start scripts of the current data handler in a list view and lets the user add them or
 * switch their deletion. Initialize hangs a State on the dialog's user data, the handlers work
 * through it, and WM_DESTROY frees it. A row stores just its record pointer: StartScriptRowText
 * supplies the text when the list asks for it, and CompareStartScripts decides the order. Adding
 * and removing change the record list first and then refill the rows, so that no row is left
 * pointing at a deleted record.
 */
#include "scripting/ui/StartScriptsWindow.h"

#include "platform/AsciiCase.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/Utilities.h"
#include "scripting/Script.h"
#include "scripting/ui/ScriptWindows.h"
#include "world/VRK3StartScript.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace win;

namespace {

constexpr int TemplateId = 238;
constexpr int ListId = 1018;
constexpr int AddId = 1235;
constexpr int RemoveId = 1236;
constexpr int NewCommand = 40204;
constexpr int DeleteCommand = 40205;

struct State {
    HWND list = nullptr;
    // Fetched from the data handler once, in Initialize, and not owned by the window; null when
    // there was no handler.
    LinkList* startScripts = nullptr;
    // The sign gives the direction: 1 ascending, -1 descending.
    int sortKey = 1;
    HMENU menu = nullptr; // the "DlgTPopup" menu; its first submenu pops up
};

State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

VRK3StartScript* RowRecord(State* state, int row) {
    LVITEMA item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageA(state->list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
    return reinterpret_cast<VRK3StartScript*>(item.lParam);
}

// LVM_SORTITEMS passes the lParam of two rows, which are record pointers and not row numbers, with
// the sort key as third argument.
int ListCompare(LPARAM a, LPARAM b, LPARAM sortKey) {
    return CompareStartScripts(reinterpret_cast<VRK3Form*>(a), reinterpret_cast<VRK3Form*>(b),
                               static_cast<int>(sortKey));
}

void Fill(State* state) {
    SendMessageA(state->list, LVM_DELETEALLITEMS, 0, 0);
    if (!state->startScripts) return;
    int row = 0;
    for (LinkListNode* node = state->startScripts->Head(); node; node = node->next) {
        if (!node->item) continue;
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // Counts up only for nodes that hold a record, so skipped nodes leave no gap in the row
        // numbers.
        item.iItem = row++;
        // The list stores no text but asks for it through LVN_GETDISPINFOA, so a row shows the
        // record's present ID and marks.
        item.pszText = LPSTR_TEXTCALLBACKA;
        item.lParam = reinterpret_cast<LPARAM>(node->item);
        SendMessageA(state->list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(state->list, LVM_SORTITEMS, static_cast<WPARAM>(state->sortKey),
                 reinterpret_cast<LPARAM>(&ListCompare));
}

// A new start script of a picked script, with an ID no other one has.
void AddStartScript(HWND dialog, State* state) {
    DataHandler* handler = DataHandler::Current();
    if (!handler || !state->startScripts) return;
    // The modal pick comes before any record is made, so cancelling it changes nothing.
    Script* script = RunScriptPick(dialog, nullptr);
    if (!script) return;
    char id[64];
    // Strings four random numbers together as digits, so 12, 7, 0 and 345 give "1270345", and
    // tries again while a start script already has that ID. Four ints of at most 11 characters and
    // the terminator fit well within 64 bytes.
    do {
        std::snprintf(id, sizeof id, "%d%d%d%d", Random(0), Random(0), Random(0), Random(0));
    } while (handler->FindStartScript(id));
    auto* record = new VRK3StartScript();
    record->SetID(id);
    record->SetScript(script);
    record->SetModified(true);
    state->startScripts->Append(record);
    Fill(state);
}

// Switches the deletion of the selected start scripts; one deleted that no
// master holds goes at once.
void RemoveStartScripts(State* state) {
    // The selection is collected before anything changes, because the loop below may free records
    // that rows still point to. LVM_GETNEXTITEM starts before the first row with -1 and returns -1
    // when no selected row is left.
    std::vector<VRK3StartScript*> selected;
    for (int row = static_cast<int>(
             SendMessageA(state->list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
         row >= 0; row = static_cast<int>(
                       SendMessageA(state->list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED)))
        if (VRK3StartScript* record = RowRecord(state, row)) selected.push_back(record);
    if (selected.empty()) return;
    for (VRK3StartScript* record : selected) {
        // A toggle: a master's record stays in the list marked as deleted, and removing it a
        // second time restores it.
        record->SetDeleted(!record->IsDeleted());
        record->SetModified(true);
        if (record->IsDeleted() && !record->IsFromMaster()) {
            // Unlinked before the delete, so the record list never holds a freed pointer.
            if (state->startScripts) state->startScripts->Remove(record);
            delete record;
        }
    }
    // Until this refill the rows of freed records still carry their old pointers, so nothing that
    // reads the rows may come between.
    Fill(state);
}

void Initialize(HWND dialog) {
    auto owned = std::make_unique<State>();
    State* state = owned.get();
    // Stored before the list is set up, so that notifications sent during Fill already find the
    // state.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned.release()));
    state->list = GetDlgItem(dialog, ListId);
    DataHandler* handler = DataHandler::Current();
    state->startScripts = handler ? handler->GetRecordList(DataHandler::StartScripts) : nullptr;
    state->menu = LoadMenuA(nullptr, "DlgTPopup");
    SendMessageA(state->list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    LVCOLUMNA column;
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<char*>("Start Script Name");
    column.cx = 200;
    SendMessageA(state->list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    Fill(state);
    ShowWindow(dialog, SW_SHOW);
}

void PopUpMenu(HWND dialog, State* state) {
    HMENU popup = state->menu ? GetSubMenu(state->menu, 0) : nullptr;
    if (!popup) return;
    POINT at{};
    GetCursorPos(&at);
    // The choice arrives at the dialog as WM_COMMAND, where the menu's commands share their cases
    // with the Add and Remove buttons.
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, dialog, nullptr);
}

LRESULT OnNotify(HWND dialog, State* state, NMHDR* header) {
    if (!state || header->idFrom != static_cast<UINT_PTR>(ListId)) return 0;
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        // The list may ask for other things than text; only a text request with a usable buffer is
        // answered.
        if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return 0;
        const std::string text = StartScriptRowText(reinterpret_cast<VRK3Form*>(info->item.lParam));
        std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%s", text.c_str());
        return 0;
    }
    case LVN_COLUMNCLICK:
        // The new direction stays in the state, so a later Fill sorts the same way.
        state->sortKey = -state->sortKey;
        SendMessageA(state->list, LVM_SORTITEMS, static_cast<WPARAM>(state->sortKey),
                     reinterpret_cast<LPARAM>(&ListCompare));
        return 0;
    case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
        if (key == VK_INSERT) AddStartScript(dialog, state);
        if (key == VK_DELETE) RemoveStartScripts(state);
        return 0;
    }
    case NM_RCLICK:
        PopUpMenu(dialog, state);
        return 0;
    default:
        return 0;
    }
}

} // namespace

std::string StartScriptRowText(VRK3Form* form) {
    auto* record = static_cast<VRK3StartScript*>(form);
    if (!record) return {};
    VRK3Form* script = record->GetScript();
    // Longer text is cut to 127 characters. A modified and deleted start script of the script
    // "Intro" reads "Intro * D".
    char text[128];
    std::snprintf(text, sizeof text, "%s%s%s", script ? script->GetID() : "",
                  record->IsModified() ? " *" : "", record->IsDeleted() ? " D" : "");
    return text;
}

int CompareStartScripts(VRK3Form* a, VRK3Form* b, int sortKey) {
    VRK3Form* scriptA = a ? static_cast<VRK3StartScript*>(a)->GetScript() : nullptr;
    VRK3Form* scriptB = b ? static_cast<VRK3StartScript*>(b)->GetScript() : nullptr;
    int result = 0;
    // With a script missing, presence alone decides: if only a lacks one, 0 - 1 = -1 puts it
    // first, and if both lack one they are equal. A negative sort key turns this round too, which
    // puts the rows without a script last.
    if (!scriptA || !scriptB)
        result = (scriptA ? 1 : 0) - (scriptB ? 1 : 0);
    else
        result = platform::CompareNoCase(scriptA->GetID(), scriptB->GetID());
    return sortKey < 0 ? -result : result;
}

INT_PTR StartScriptsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has run and again once WM_DESTROY has cleared the slot, so the
    // cases below check it.
    State* state = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        Initialize(dialog);
        return TRUE;
    case WM_NOTIFY:
        return OnNotify(dialog, state, reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND:
        if (!state) return FALSE;
        switch (LOWORD(wParam)) {
        case AddId:
        case NewCommand:
            AddStartScript(dialog, state);
            return TRUE;
        case RemoveId:
        case DeleteCommand:
            RemoveStartScripts(state);
            return TRUE;
        case IDCANCEL:
            // A modeless dialog is ended by DestroyWindow, not EndDialog; the cleanup follows in
            // WM_DESTROY.
            DestroyWindow(dialog);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        // Cleared before the delete, so messages that arrive while the child windows go down find
        // no state instead of a freed one.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        // The menu is attached to no window, so the system would not free it along with the
        // dialog.
        if (state && state->menu) DestroyMenu(state->menu);
        delete state;
        return TRUE;
    default:
        return FALSE;
    }
}

HWND OpenStartScriptsWindow(HWND owner) {
    HWND window = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(TemplateId), owner,
                                     &StartScriptsDlgProc, 0);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}
