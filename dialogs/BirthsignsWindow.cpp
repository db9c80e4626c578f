/*
 * Runs a modeless window that edits birthsign records directly in the store, so OK and Cancel
 * alike just close it. Each window keeps its own State in the dialog's user data from OnInit until
 * WM_DESTROY. The ID combo carries the record pointer of each entry, and ShowSelected turns the
 * chosen entry into state->current and fills the other controls from it. Edits then flow back from
 * OnCommand, OnDropped or the picked-image message into that record, and RefreshEntry marks it
 * modified and redraws its entry. The updating flag keeps the window's own control changes from
 * being taken for the user's.
 */
#include "dialogs/BirthsignsWindow.h"

#include "dialogs/DialogHooks.h"
#include "dialogs/ObjectIDCheck.h"
#include "objects/VRK3Birthsign.h"
#include "platform/MessageBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/EnterString.h"
#include "records/LinkList.h"
#include "records/ObjectTypes.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace win;

namespace {

constexpr int TemplateId = 223;
constexpr int IDList = 1028;
constexpr int NameEdit = 1029;
constexpr int NewButton = 1124;
constexpr int RenameButton = 1134;
constexpr int DeleteButton = 1155;
constexpr int SpellListView = 1018;
constexpr int DescriptionEdit = 1138;
constexpr int ImageButton = 1044;
constexpr const char* NoImage = "Constellation Image";
constexpr const char* TextureFolder = "Data Files\\Textures\\";
// Used both for the ID prompt and for the name field; the terminating zero is not counted.
constexpr std::uint32_t MaxIDLength = 31;

// One per window, allocated in OnInit and deleted at WM_DESTROY. The record in `current` belongs
// to the store's list, so the window does not delete it; it is null when the combo has no
// selection.
struct State {
    HWND spells = nullptr;
    VRK3Birthsign* current = nullptr;
    bool updating = false; // the window itself is changing its controls
};

// Null before OnInit has stored the state and again once WM_DESTROY has cleared it, so the dialog
// procedure tests it before use.
State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// Null when there is no current data handler; callers then list nothing and create nothing.
LinkList* Birthsigns() {
    DataHandler* handler = DataHandler::Current();
    return handler ? handler->GetRecordList(DataHandler::Birthsigns) : nullptr;
}

// The marks add up: a record with ID "sign01" that is both modified and deleted reads "sign01 *
// DELETED". The text is for display only, since records are found through the entry's item data.
std::string EntryText(VRK3Birthsign* sign) {
    std::string text = sign->GetID();
    if (sign->IsModified()) text += " *";
    if (sign->IsDeleted()) text += " DELETED";
    return text;
}

// Returns the index the combo chose, which in a sorted combo need not be the last one. A negative
// result means the entry could not be added, and no data is attached then.
int AddEntry(HWND dialog, VRK3Birthsign* sign) {
    const std::string text = EntryText(sign);
    const auto index = static_cast<int>(
        SendDlgItemMessageA(dialog, IDList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    if (index >= 0)
        SendDlgItemMessageA(dialog, IDList, CB_SETITEMDATA, static_cast<WPARAM>(index),
                            reinterpret_cast<LPARAM>(sign));
    return index;
}

// The current record's entry shows its state again, at the same place.
void RefreshEntry(HWND dialog, State* state) {
    if (!state->current) return;
    // Marked before EntryText runs, so that the new text already carries the " *".
    state->current->SetModified(true);
    const LRESULT index = SendDlgItemMessageA(dialog, IDList, CB_GETCURSEL, 0, 0);
    if (index < 0) return;
    const std::string text = EntryText(state->current);
    state->updating = true;
    // A combo entry's text cannot be changed in place, so it is deleted and inserted again.
    // Deleting drops the item data and the selection too, which is why both are set again below.
    SendDlgItemMessageA(dialog, IDList, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    // CB_INSERTSTRING, unlike CB_ADDSTRING, does not sort, so the entry keeps its index even
    // though its text has changed.
    SendDlgItemMessageA(dialog, IDList, CB_INSERTSTRING, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(text.c_str()));
    SendDlgItemMessageA(dialog, IDList, CB_SETITEMDATA, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(state->current));
    SendDlgItemMessageA(dialog, IDList, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    state->updating = false;
}

// Rebuilds the list from the record in list order, so row n shows node n; OnDeleteSpells relies on
// this to get from a row to its spell. Without a current record the list is just emptied.
void FillSpells(State* state) {
    SendMessageA(state->spells, LVM_DELETEALLITEMS, 0, 0);
    if (!state->current) return;
    int row = 0;
    LinkList& spells = state->current->GetSpells().GetItems();
    for (LinkListNode* node = spells.Head(); node; node = node->next) {
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = row++;
        // The row stores only the spell's pointer; the list view asks for the text through
        // LVN_GETDISPINFOA, which OnNotify answers with the spell's ID.
        item.pszText = LPSTR_TEXTCALLBACKA;
        item.lParam = reinterpret_cast<LPARAM>(node->item);
        SendMessageA(state->spells, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
}

// Makes the combo's selection the current record and loads the controls from it. With no
// selection, current becomes null and the controls get empty texts and the placeholder caption.
void ShowSelected(HWND dialog, State* state) {
    const LRESULT index = SendDlgItemMessageA(dialog, IDList, CB_GETCURSEL, 0, 0);
    state->current =
        index < 0
            ? nullptr
            : reinterpret_cast<VRK3Birthsign*>(SendDlgItemMessageA(dialog, IDList, CB_GETITEMDATA, index, 0));
    // Setting an edit control's text sends EN_CHANGE. Without the flag OnCommand would write the
    // text straight back and mark a record modified that was merely looked at.
    state->updating = true;
    VRK3Birthsign* sign = state->current;
    // The button's caption doubles as the display of the texture path; a record with an empty path
    // shows the placeholder instead.
    SetDlgItemTextA(dialog, ImageButton, sign && *sign->GetTexture() ? sign->GetTexture() : NoImage);
    SetDlgItemTextA(dialog, NameEdit, sign ? sign->GetName() : "");
    SetDlgItemTextA(dialog, DescriptionEdit, sign && sign->GetDescription() ? sign->GetDescription() : "");
    FillSpells(state);
    state->updating = false;
}

// The New button is left out on purpose of the list: with an empty store it is the way to get a
// first record, after which OnNew enables the rest.
void EnableControls(HWND dialog, bool enable) {
    for (int id : {NameEdit, ImageButton, DescriptionEdit, SpellListView, IDList, RenameButton, DeleteButton})
        EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE);
}

// Asks for an ID; false when the user cancelled or gave none.
bool AskForID(HWND dialog, const char* caption, const char* initial, std::string* id) {
    // The limit and the shared buffer are how the prompt gets its input, so both must be set
    // before it runs. The same buffer holds the typed text afterwards and is copied out at once.
    EnterStringLimit = MaxIDLength;
    std::snprintf(ScratchBuffers::Buffer1(), ScratchBuffers::kSize, "%s", initial);
    if (!RunEnterStringDialog(dialog, caption)) return false;
    *id = ScratchBuffers::Buffer1();
    return !id->empty();
}

void OnNew(HWND dialog, State* state) {
    std::string id;
    // The ID is checked before anything is allocated or enabled, so a cancelled prompt or a taken
    // ID leaves the window and the store as they were.
    if (!AskForID(dialog, "New BirthSign", "", &id) || !IsObjectIDFree(dialog, id.c_str())) return;
    LinkList* list = Birthsigns();
    if (!list) return;
    EnableControls(dialog, true);
    auto* sign = new VRK3Birthsign();
    sign->SetID(id.c_str());
    sign->SetModified(true);
    // From here on the store's list holds the record; the combo entry and state->current only
    // point to it.
    list->Append(sign);
    const int index = AddEntry(dialog, sign);
    SendDlgItemMessageA(dialog, IDList, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the new record has to be shown explicitly.
    ShowSelected(dialog, state);
}

void OnRename(HWND dialog, State* state) {
    VRK3Birthsign* sign = state->current;
    DataHandler* handler = DataHandler::Current();
    if (!sign || !handler) return;
    std::string id;
    if (!AskForID(dialog, "New BirthSign Name", sign->GetID(), &id)) return;
    if (handler->FindBirthsign(id.c_str())) {
        char text[128];
        // With an ID of at most 31 characters the message takes 11 + 31 + 17 = 59 characters, well
        // within the 128 of the buffer.
        std::snprintf(text, sizeof text, "BirthSign '%s' already exists.", id.c_str());
        MessageBoxA(dialog, text, "BirthSign Naming Error", MB_OK);
        return;
    }
    // Another kind's ID is refused too: IDs are unique across the kinds.
    if (!IsObjectIDFree(dialog, id.c_str())) return;
    sign->SetID(id.c_str());
    sign->SetModified(true);
    const LRESULT index = SendDlgItemMessageA(dialog, IDList, CB_GETCURSEL, 0, 0);
    state->updating = true;
    // Unlike RefreshEntry, the entry is removed and added afresh, so that a sorted combo can place
    // it by its new ID. The index may therefore change, and the selection follows the one AddEntry
    // returns.
    if (index >= 0) SendDlgItemMessageA(dialog, IDList, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    const int added = AddEntry(dialog, sign);
    SendDlgItemMessageA(dialog, IDList, CB_SETCURSEL, static_cast<WPARAM>(added), 0);
    state->updating = false;
}

void OnDeleteSpells(State* state) {
    if (!state->current) return;
    SpellList& spells = state->current->GetSpells();
    // The spells are collected first and removed afterwards. Removing them during the walk would
    // shift the later nodes: with rows 1 and 2 selected, taking out node 1 would make the old node
    // 2 the new node 1, and row 2 would hit the wrong spell.
    std::vector<VRK3Form*> removed;
    // Starting at -1 makes the search include row 0; each further call looks for the next selected
    // row after the one given.
    for (int row = static_cast<int>(
             SendMessageA(state->spells, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
         row >= 0; row = static_cast<int>(
                       SendMessageA(state->spells, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED)))
        if (LinkListNode* node = spells.GetItems().NodeAt(static_cast<std::uint32_t>(row)))
            removed.push_back(node->As<VRK3Form>());
    if (removed.empty()) return;
    for (VRK3Form* spell : removed)
        spells.RemoveSpell(spell);
    FillSpells(state);
}

void OnDropped(HWND dialog, State* state) {
    // The dragged objects are fetched through a hook that may not be installed; a drop is ignored
    // then, as it is without a current record.
    if (!state->current || !GetDialogHooks().selectedObjects) return;
    bool added = false;
    // The selection may hold objects of other kinds, and only those tagged SPEL are offered to the
    // record. One successful AddObject is enough to set `added`; if none succeeds, the record is
    // not marked modified.
    for (VRK3Object* object : GetDialogHooks().selectedObjects())
        if (object && object->GetTag() == MakeTag("SPEL"))
            added |= state->current->GetSpells().AddObject(object);
    FillSpells(state);
    if (added) RefreshEntry(dialog, state);
}

void OnInit(HWND dialog) {
    auto* state = new State();
    state->spells = GetDlgItem(dialog, SpellListView);
    // Stored before the controls are filled, because they send notifications to the dialog
    // procedure while that happens and it looks the state up here.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    SendMessageA(state->spells, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    LVCOLUMNA column;
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_CENTER;
    column.cx = 150;
    column.pszText = const_cast<char*>("Spell Name");
    SendMessageA(state->spells, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    SendDlgItemMessageA(dialog, NameEdit, EM_LIMITTEXT, MaxIDLength, 0);
    // The description is kept whole, whatever its length.
    SendDlgItemMessageA(dialog, DescriptionEdit, EM_LIMITTEXT, 0, 0);
    if (LinkList* list = Birthsigns())
        for (LinkListNode* node = list->Head(); node; node = node->next)
            AddEntry(dialog, node->As<VRK3Birthsign>());
    // The first entry is shown when there is one. An empty store leaves current null and the
    // editing controls disabled until OnNew creates a record.
    if (SendDlgItemMessageA(dialog, IDList, CB_GETCOUNT, 0, 0) > 0) {
        SendDlgItemMessageA(dialog, IDList, CB_SETCURSEL, 0, 0);
        ShowSelected(dialog, state);
    } else {
        state->updating = true;
        SetDlgItemTextA(dialog, NameEdit, "");
        SetDlgItemTextA(dialog, DescriptionEdit, "");
        state->updating = false;
        EnableControls(dialog, false);
    }
}

// The extra character makes room for the terminating zero that GetWindowTextA writes. Returning
// through c_str() cuts the string at that zero, since the reported length may exceed the real one.
// A missing control gives an empty string.
std::string ControlText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    std::string text(static_cast<std::size_t>(control ? GetWindowTextLengthA(control) : 0) + 1, '\0');
    if (control) GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    return text.c_str();
}

BOOL OnCommand(HWND dialog, State* state, WORD id, WORD code) {
    switch (id) {
    case IDList:
        if (code == CBN_SELCHANGE && !state->updating) ShowSelected(dialog, state);
        return TRUE;
    case NameEdit:
        if (code == EN_CHANGE && !state->updating && state->current) {
            std::string name = ControlText(dialog, NameEdit);
            // EM_LIMITTEXT restricts what the user types but not text set by a program, so the
            // length is enforced again before the name is stored.
            if (name.size() > MaxIDLength) name.resize(MaxIDLength);
            state->current->SetName(name.c_str());
            RefreshEntry(dialog, state);
        }
        return TRUE;
    case DescriptionEdit:
        if (code == EN_CHANGE && !state->updating && state->current) {
            state->current->SetDescription(ControlText(dialog, DescriptionEdit).c_str());
            RefreshEntry(dialog, state);
        }
        return TRUE;
    case ImageButton:
        // The picker is given a message number to report with; the chosen path is handled under
        // BirthsignImagePicked in the dialog procedure, not here.
        if (code == BN_CLICKED && !state->updating && GetDialogHooks().selectIconFile)
            GetDialogHooks().selectIconFile(dialog, TextureFolder, static_cast<int>(BirthsignImagePicked),
                                            nullptr);
        return TRUE;
    case NewButton:
        if (code == BN_CLICKED) OnNew(dialog, state);
        return TRUE;
    case RenameButton:
        if (code == BN_CLICKED) OnRename(dialog, state);
        return TRUE;
    case DeleteButton:
        if (code == BN_CLICKED && state->current) {
            // The button toggles the deleted mark, so a second click takes it back. The record
            // stays in the list either way.
            state->current->SetDeleted(!state->current->IsDeleted());
            RefreshEntry(dialog, state);
        }
        return TRUE;
    case IDOK:
    case IDCANCEL:
        DestroyWindow(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT OnNotify(State* state, NMHDR* header) {
    if (header->idFrom != static_cast<UINT_PTR>(SpellListView)) return 0;
    if (header->code == LVN_GETDISPINFOA) {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        auto* spell = reinterpret_cast<VRK3Object*>(info->item.lParam);
        // The list view supplies the buffer and its size; snprintf cuts a longer ID to fit and
        // always terminates it. A row without an object gets an empty text.
        if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0)
            std::snprintf(info->item.pszText, static_cast<std::size_t>(info->item.cchTextMax), "%s",
                          spell ? spell->GetID() : "");
    } else if (header->code == LVN_KEYDOWN && reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) {
        OnDeleteSpells(state);
    }
    return 0;
}

} // namespace

INT_PTR BirthsignsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    State* state = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        return TRUE;
    case WM_COMMAND:
        return state ? OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam)) : FALSE;
    case WM_NOTIFY:
        return state ? OnNotify(state, reinterpret_cast<NMHDR*>(lParam)) : 0;
    case BirthsignImagePicked: {
        const char* path = reinterpret_cast<const char*>(lParam);
        // An empty path is ignored, so it cannot clear the texture the record already has.
        if (!state || state->updating || !state->current || !path || !*path) return TRUE;
        SetDlgItemTextA(dialog, ImageButton, path);
        state->current->SetTexture(path);
        RefreshEntry(dialog, state);
        return TRUE;
    }
    case ObjectsDropped:
        if (state) OnDropped(dialog, state);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        // Child controls outlive WM_DESTROY for a moment and may still notify the dialog. With the
        // slot cleared first, StateOf gives them null rather than a deleted state.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        delete state;
        return TRUE;
    default:
        return FALSE;
    }
}

HWND OpenBirthsignsWindow(HWND owner) {
    // The result is null when the dialog cannot be created, and that null is handed on to the
    // caller.
    HWND window = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(TemplateId), owner, &BirthsignsDlgProc, 0);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}
