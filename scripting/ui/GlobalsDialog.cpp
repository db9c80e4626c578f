// "Globals": the modeless list of the global variables with their types and
// values. Selecting a row loads its type into the radio buttons and its value
// into the edit field; changes there go straight into the record. New asks
// for an ID, Delete (the key) toggles a global's deletion.
#include "dialogs/DialogUtilities.h"
#include "platform/AsciiCase.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/EnterString.h"
#include "records/LinkList.h"
#include "records/ObjectTypes.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3Form.h"
#include "scripting/ScriptServices.h"
#include "scripting/ui/ScriptWindows.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

using namespace win;

namespace {

// Edits global variable records in place through a list view whose rows carry record pointers.
// GlobalsDlgProc passes list notifications to Notify and control commands to the change routines;
// a newly selected row goes through ShowSelection, which fixes the record that later type and
// value edits write to. Cell text is built from the record on request, so an edit changes the
// record and then has its row repainted. The state lives in the window's user data from
// WM_INITDIALOG to WM_DESTROY.
constexpr int kList = 1234;
constexpr int kShort = 1033;
constexpr int kLong = 1034;
constexpr int kFloat = 1035;
constexpr int kValue = 1029;
constexpr int kNew = 1124;

// One per open window. It borrows the records and their list, so freeing it leaves them untouched.
struct GlobalsState {
    HWND list = nullptr;
    int sortKey = 0; // column x 2, plus 1 for descending
    VRK3Form* selected = nullptr;
    LinkList* globals = nullptr;
    int selectedRow = -1;
    // True while ShowSelection fills the controls; ChangeType and ChangeValue then return without
    // touching the record.
    bool filling = false;
};

// Null before Initialize has stored the state and again after WM_DESTROY, so callers must check.
GlobalsState* StateOf(HWND dialog) {
    return reinterpret_cast<GlobalsState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// A value as a whole number: cut toward zero, held inside 32 bits.
std::int32_t Whole(float value) {
    // NaN fails both range tests below, and casting it to an integer is undefined, so it is
    // handled first.
    if (std::isnan(value)) return 0;
    // As a float 2147483647 rounds up to 2147483648, so the test must be >=. The largest float
    // below it, 2147483520, still casts normally.
    if (value >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// The value as its type shows it: a short is also cut to 16 bits.
std::string ValueText(VRK3Form* global, const char* floatFormat) {
    char text[64];
    const float value = GlobalValueOf(global);
    switch (GlobalTypeOf(global)) {
    case 'f':
        std::snprintf(text, sizeof text, floatFormat, value);
        break;
    case 'l':
        std::snprintf(text, sizeof text, "%d", Whole(value));
        break;
    default:
        // The narrowing keeps the low 16 bits: a stored 70000 shows as 70000 - 65536 = 4464. Type
        // codes other than 'f' and 'l' also land here, matching TypeName and ChangeValue.
        std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<std::int16_t>(Whole(value))));
        break;
    }
    return text;
}

const char* TypeName(char type) {
    return type == 'f' ? "Float" : type == 'l' ? "Long" : "Short";
}

std::string CellText(VRK3Form* global, int column) {
    if (column == 1) return TypeName(GlobalTypeOf(global));
    if (column == 2) return ValueText(global, "%0.2f");
    std::string id = global->GetID();
    // Deletion is tested first because ToggleSelectedDeletion also marks the record modified; a
    // deleted row shows the prefix without the asterisk.
    if (global->IsDeleted()) return "DELETED - " + id;
    if (global->IsModified()) return id + " *";
    return id;
}

// LVM_SORTITEMS passes the rows' lParam values, not their positions, which is why both cast
// straight to records. Keys 0 and 1 order by ID ignoring case, 2 and 3 by type code, so ascending
// gives 'f', 'l', 's'. An odd key negates the result.
int GlobalsListCompare(LPARAM first, LPARAM second, LPARAM sortKey) {
    auto* a = reinterpret_cast<VRK3Form*>(first);
    auto* b = reinterpret_cast<VRK3Form*>(second);
    int result = 1;
    if (sortKey == 0 || sortKey == 1)
        result = platform::CompareNoCase(a->GetID(), b->GetID()) < 0 ? -1 : 1;
    else if (sortKey == 2 || sortKey == 3)
        result = GlobalTypeOf(a) < GlobalTypeOf(b) ? -1 : 1;
    return sortKey % 2 ? -result : result;
}

void Sort(GlobalsState* state) {
    SendMessageA(state->list, LVM_SORTITEMS, static_cast<WPARAM>(state->sortKey),
                 reinterpret_cast<LPARAM>(&GlobalsListCompare));
}

void InsertRow(GlobalsState* state, VRK3Form* global) {
    LVITEMA item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(SendMessageA(state->list, LVM_GETITEMCOUNT, 0, 0));
    // No text is stored in the row; the list asks for it through LVN_GETDISPINFO, which lets a
    // repaint pick up edits.
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = reinterpret_cast<LPARAM>(global);
    SendMessageA(state->list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

VRK3Form* RowGlobal(GlobalsState* state, int row) {
    LVITEMA item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageA(state->list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
    return reinterpret_cast<VRK3Form*>(item.lParam);
}

// Searches from the top for the row carrying this record, needed because sorting moves rows. Gives
// -1 when there is none.
int RowOf(GlobalsState* state, VRK3Form* global) {
    LVFINDINFOA find;
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(global);
    return static_cast<int>(
        SendMessageA(state->list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

// Selects a row as a click on it would.
void ClickRow(GlobalsState* state, int row) {
    SendMessageA(state->list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    POINT at{};
    SendMessageA(state->list, LVM_GETITEMPOSITION, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&at));
    // The two-pixel offset puts the point inside the item rather than on its corner. The resulting
    // selection change comes back as LVN_ITEMCHANGED and so runs ShowSelection.
    const LPARAM point = MAKELPARAM(static_cast<WORD>(at.x + 2), static_cast<WORD>(at.y + 2));
    SendMessageA(state->list, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageA(state->list, WM_LBUTTONUP, 0, point);
}

void EnableValueControls(HWND dialog, bool enable) {
    for (int id : {kShort, kLong, kFloat, kValue})
        EnableWindow(GetDlgItem(dialog, id), enable);
}

void Redraw(GlobalsState* state, int row) {
    SendMessageA(state->list, LVM_UPDATE, static_cast<WPARAM>(row), 0);
}

void ShowSelection(HWND dialog, GlobalsState* state, int row) {
    VRK3Form* global = RowGlobal(state, row);
    if (!global) return;
    // Setting the edit text sends EN_CHANGE before the call returns. Without the flag, ChangeValue
    // would store the displayed text, turning 0.123456 into 0.1235, and mark a merely selected
    // global as modified.
    state->filling = true;
    state->selected = global;
    state->selectedRow = row;
    const char type = GlobalTypeOf(global);
    CheckDlgButton(dialog, kShort, type == 's' ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kLong, type == 'l' ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kFloat, type == 'f' ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextA(dialog, kValue, ValueText(global, "%0.4f").c_str());
    state->filling = false;
}

void Initialize(HWND dialog) {
    auto owned = std::make_unique<GlobalsState>();
    GlobalsState* state = owned.get();
    // Stored before the list is filled, because the messages sent below cause notifications that
    // reach GlobalsDlgProc while this function is still running. From here the window owns the
    // state, and WM_DESTROY deletes it.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned.release()));
    state->list = GetDlgItem(dialog, kList);
    DataHandler* handler = DataHandler::Current();
    state->globals = handler ? handler->GetRecordList(DataHandler::Globals) : nullptr;
    // A zero mask makes the list apply the whole style value given.
    SendMessageA(state->list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const struct {
        const char* name;
        int width;
    } columns[] = {{"ID", 85}, {"Type", 40}, {"Value", 40}};
    for (int i = 0; i < 3; ++i) {
        LVCOLUMNA column;
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_CENTER;
        column.cx = columns[i].width;
        column.pszText = const_cast<LPSTR>(columns[i].name);
        column.iSubItem = i;
        SendMessageA(state->list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&column));
    }
    if (state->globals)
        for (LinkListNode* node = state->globals->Head(); node; node = node->next)
            if (node->item) InsertRow(state, node->As<VRK3Form>());
    Sort(state);
    // With no rows there is no record to edit, so the controls stay disabled until NewGlobal adds
    // the first one. Otherwise the first row after sorting is selected.
    if (SendMessageA(state->list, LVM_GETITEMCOUNT, 0, 0) == 0)
        EnableValueControls(dialog, false);
    else
        ClickRow(state, 0);
    ShowWindow(dialog, SW_SHOW);
}

void NewGlobal(HWND dialog, GlobalsState* state) {
    EnterStringLimit = 31;
    ScratchBuffers::Buffer1()[0] = 0;
    if (!RunEnterStringDialog(dialog, "New Global")) return;
    // The prompt's answer is read from the shared buffer and copied at once, so later use of the
    // buffer cannot alter the ID.
    const std::string id = ScratchBuffers::Buffer1();
    DataHandler* handler = DataHandler::Current();
    if (!handler || !state->globals) return;
    // A nonzero tag means the ID is already taken, by a record of whatever type, and nothing is
    // created.
    if (const std::uint32_t tag = handler->GetTypeOfID(id.c_str())) {
        char text[256];
        if (const char* name = GetObjectTypeName(tag))
            std::snprintf(text, sizeof text, "Objects ID is not unique!\nPrevious object is type %s.", name);
        else
            std::snprintf(text, sizeof text, "Objects ID is not unique!\nPrevious object type is unknown.");
        MessageBoxA(dialog, text, "Object ID Error", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    VRK3Form* global = MakeGlobal(id.c_str());
    if (!global) return;
    global->SetDeleted(false);
    global->SetModified(true);
    state->globals->Append(global);
    InsertRow(state, global);
    Sort(state);
    // The new global is the one the type and value controls show and change.
    if (!IsWindowEnabled(GetDlgItem(dialog, kValue))) EnableValueControls(dialog, true);
    // The row is looked up again because the sort may have moved it from the end where InsertRow
    // put it.
    ClickRow(state, RowOf(state, global));
}

// Flips each selected record separately, so a mixed selection swaps its deleted and undeleted
// members. Records are only marked, never removed from the list, and a second press restores them.
void ToggleSelectedDeletion(GlobalsState* state) {
    for (int row = static_cast<int>(
             SendMessageA(state->list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
         row >= 0; row = static_cast<int>(
                       SendMessageA(state->list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) {
        VRK3Form* global = RowGlobal(state, row);
        if (!global) continue;
        global->SetDeleted(!global->IsDeleted());
        global->SetModified(true);
        Redraw(state, row);
    }
    // Sorting waits until the loop ends, since moving rows earlier could make the walk by row
    // number skip or repeat some.
    Sort(state);
}

// Writes the type alone and repaints the row; the edit field keeps its text until the next
// selection.
void ChangeType(GlobalsState* state, char type) {
    if (state->filling || !state->selected) return;
    SetGlobalTypeOf(state->selected, type);
    Redraw(state, state->selectedRow);
    state->selected->SetModified(true);
}

// Runs on every change of the edit text, so each keystroke is stored, limited to the range of the
// current type. A long of 2147483647 is stored as the float 2147483648, which Whole shows as
// 2147483647 again.
void ChangeValue(HWND dialog, GlobalsState* state) {
    if (state->filling || !state->selected) return;
    float value = 0.0f;
    switch (GlobalTypeOf(state->selected)) {
    case 'f':
        value = GetDlgItemFloatClamped(dialog, kValue, -3.4028235e38f, 3.4028235e38f);
        break;
    case 'l':
        value = static_cast<float>(GetDlgItemIntClamped(dialog, kValue, -2147483647 - 1, 2147483647));
        break;
    default:
        value = static_cast<float>(GetDlgItemIntClamped(dialog, kValue, -32768, 32767));
        break;
    }
    SetGlobalValueOf(state->selected, value);
    state->selected->SetModified(true);
    Redraw(state, state->selectedRow);
}

LRESULT Notify(HWND dialog, GlobalsState* state, NMHDR* header) {
    if (header->hwndFrom != state->list) return 0;
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        auto* request = reinterpret_cast<NMLVDISPINFOA*>(header);
        auto* global = reinterpret_cast<VRK3Form*>(request->item.lParam);
        if (!global || !(request->item.mask & LVIF_TEXT) || !request->item.pszText ||
            request->item.cchTextMax <= 0)
            return 0;
        const std::string text = CellText(global, request->item.iSubItem);
        // Cuts long text to the list's buffer and always terminates it.
        std::snprintf(request->item.pszText, static_cast<std::size_t>(request->item.cchTextMax), "%s",
                      text.c_str());
        return 0;
    }
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // Deselecting a row also raises this notification; testing the new state ignores that, so
        // the last row selected stays the one being edited.
        if (change->iItem >= 0 && (change->uNewState & LVIS_SELECTED))
            ShowSelection(dialog, state, change->iItem);
        return 0;
    }
    case LVN_COLUMNCLICK: {
        // Clicking Type gives key 2, a second click 3, a third 2 again; moving to another column
        // starts ascending.
        const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem * 2;
        if (state->sortKey == column)
            state->sortKey = column + 1;
        else if (state->sortKey == column + 1)
            state->sortKey = column;
        else
            state->sortKey = column;
        Sort(state);
        return 0;
    }
    case LVN_KEYDOWN:
        if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) ToggleSelectedDeletion(state);
        return 0;
    default:
        return 0;
    }
}

} // namespace

INT_PTR GlobalsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        Initialize(dialog);
        return TRUE;
    }
    GlobalsState* state = StateOf(dialog);
    if (!state) return FALSE;
    switch (msg) {
    case WM_NOTIFY:
        Notify(dialog, state, reinterpret_cast<NMHDR*>(lParam));
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (code == BN_CLICKED && (id == kShort || id == kLong || id == kFloat)) {
            ChangeType(state, id == kShort ? 's' : id == kLong ? 'l' : 'f');
            return TRUE;
        }
        if (id == kValue && code == EN_CHANGE) {
            ChangeValue(dialog, state);
            return TRUE;
        }
        if (id == kNew) {
            NewGlobal(dialog, state);
            return TRUE;
        }
        // Both buttons just close, as edits are already in the records. DestroyWindow runs
        // WM_DESTROY before returning, so the state is gone afterwards and must not be used.
        if (id == IDOK || id == IDCANCEL) {
            DestroyWindow(dialog);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        delete state;
        // Child windows are destroyed after this message and may still notify the dialog; the
        // cleared pointer makes those calls return early.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// Returns at once with the window handle, or null if creation fails; the window frees its own
// state when it closes.
HWND OpenGlobalsDialog(HWND owner) {
    return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(ScriptWindowIds::GlobalsTemplate),
                              owner, &GlobalsDlgProc, 0);
}
