/*
 * Shows sound generator records in a list view and edits the chosen one through three combo boxes,
 * writing a choice straight into the record. A row carries its record's pointer as item data and
 * asks for its text through LVN_GETDISPINFOA, so a redraw is enough to show a changed record.
 * Selecting a row raises LVN_ITEMCHANGED, which leads to ShowGenerator, and that makes the record
 * the target of later combo choices. The State made in OnInit hangs on the window's user data
 * until WM_DESTROY deletes it.
 */
#include "dialogs/SoundGenWindow.h"

#include "objects/SoundPreview.h"
#include "objects/VRK3Sound.h"
#include "objects/VRK3SoundGen.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/ObjectList.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace win;

namespace {

constexpr int TemplateId = 228;
constexpr int ListId = 1232;
constexpr int CreatureId = 1680;
constexpr int TypeId = 1050;
constexpr int SoundId = 1681;
constexpr int NewId = 1124;

// One per window, freed with it. The records it points to are not owned by it and outlive the
// window.
struct State {
    HWND list = nullptr;
    // Column number plus one, negative for the reverse direction; the plus one gives column 0 a
    // sign too.
    int sortKey = 0;
    // The generator last shown. It stays set when its row loses the selection, so combo choices
    // and OnNew still refer to it.
    VRK3SoundGen* edited = nullptr;
    LinkList* generators = nullptr;
    int editedRow = -1;
    bool filling = false; // the window itself is changing the lists
};

// Null until OnInit stores the pointer and again once WM_DESTROY clears it; dialog messages arrive
// in both phases.
State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// Null when the list view has no such row.
VRK3SoundGen* GeneratorOfRow(State* state, int row) {
    LVITEMA item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageA(state->list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
    return reinterpret_cast<VRK3SoundGen*>(item.lParam);
}

// Searches from the top by record pointer, because a row number goes stale with every sort. Gives
// -1 when no row carries the generator.
int RowOf(State* state, VRK3SoundGen* generator) {
    LVFINDINFOA find;
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(generator);
    return static_cast<int>(
        SendMessageA(state->list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

int InsertRow(State* state, VRK3SoundGen* generator) {
    LVITEMA item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(SendMessageA(state->list, LVM_GETITEMCOUNT, 0, 0));
    // No text is stored in the row: the list view asks for each cell when it draws it, and
    // OnNotify answers from the record's present values.
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = reinterpret_cast<LPARAM>(generator);
    return static_cast<int>(SendMessageA(state->list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

// The list view calls SoundGenListCompare with the item data of two rows, which are the record
// pointers, and passes the key through unchanged.
void Sort(State* state, int key) {
    SendMessageA(state->list, LVM_SORTITEMS, static_cast<WPARAM>(key),
                 reinterpret_cast<LPARAM>(&SoundGenListCompare));
}

void RedrawRow(State* state, VRK3SoundGen* generator) {
    const int row = RowOf(state, generator);
    // The message takes a first and a last row, here the same one. A generator without a row is
    // skipped.
    if (row >= 0) SendMessageA(state->list, LVM_REDRAWITEMS, static_cast<WPARAM>(row), row);
}

void SelectRow(State* state, int row) {
    LVITEMA none;
    none.stateMask = LVIS_SELECTED;
    none.state = 0;
    // Index -1 applies the state to all rows, so an earlier multiple selection is dropped before
    // the one row is selected.
    SendMessageA(state->list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    LVITEMA item;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(state->list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    SendMessageA(state->list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void EnableChoices(HWND dialog, bool enable) {
    for (int id : {CreatureId, TypeId, SoundId})
        EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE);
}

void AddEntry(HWND dialog, int id, const char* text, LPARAM data) {
    const LRESULT index = SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The data goes to the index the combo box returned, since a sorted box may put the entry
    // elsewhere than at the end. Negative results are errors.
    if (index >= 0) SendDlgItemMessageA(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
}

// Selects the entry whose item data is `data`, or the first (empty) entry.
void SelectByData(HWND dialog, int id, LPARAM data) {
    const LRESULT count = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index)
        if (SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0) == data) {
            SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            return;
        }
    // Reached when no entry matches. A non-null value unknown to the box clears the selection
    // instead of showing a wrong entry, while 0 falls back to entry 0.
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, data ? static_cast<WPARAM>(-1) : 0, 0);
}

// No selection gives 0, the same value as the empty creature entry and as type 0.
LPARAM SelectedData(HWND dialog, int id) {
    const LRESULT index = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    return index < 0 ? 0 : SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}

void FillChoices(HWND dialog, DataHandler* handler) {
    AddEntry(dialog, CreatureId, "", 0);
    constexpr std::uint32_t TagCREA = MakeTag("CREA");
    for (VRK3Object* object = handler->GetObjects()->First(); object; object = object->GetNext())
        if (object->GetTag() == TagCREA)
            AddEntry(dialog, CreatureId, object->GetID(), reinterpret_cast<LPARAM>(object));
    // The item data is the type number itself, so it can be compared with GetType directly,
    // whatever order the box keeps.
    for (std::uint32_t type = 0; type < VRK3SoundGen::TypeCount; ++type)
        AddEntry(dialog, TypeId, SoundGenTypeNames[type], static_cast<LPARAM>(type));
    LinkList* sounds = handler->GetRecordList(DataHandler::Sounds);
    for (LinkListNode* node = sounds->Head(); node; node = node->next) {
        auto* sound = node->As<VRK3Sound>();
        AddEntry(dialog, SoundId, sound->GetSoundID(), reinterpret_cast<LPARAM>(sound));
    }
}

// A generator chosen in the list: the lists below show it, its sound plays.
void ShowGenerator(HWND dialog, State* state, int row) {
    VRK3SoundGen* generator = GeneratorOfRow(state, row);
    if (!generator) return;
    state->edited = generator;
    state->editedRow = row;
    // OnChoice ignores notifications while this is set, so showing a record can't be taken for a
    // user's choice and mark it modified.
    state->filling = true;
    SelectByData(dialog, CreatureId, reinterpret_cast<LPARAM>(generator->GetCreature()));
    SelectByData(dialog, TypeId, static_cast<LPARAM>(generator->GetType()));
    if (VRK3Sound* sound = generator->GetSound()) {
        PlayShortSound(sound->GetFilePath().c_str());
        SelectByData(dialog, SoundId, reinterpret_cast<LPARAM>(sound));
    }
    state->filling = false;
}

// Creature and type changes ask for a new ID, a sound change doesn't. The record is updated before
// the redraw, because the redraw reads the row's text from it.
void Changed(State* state, VRK3SoundGen* generator, bool rename) {
    generator->SetModified(true);
    if (rename) generator->SetSoundGenID(MakeSoundGenID(generator, state->generators).c_str());
    RedrawRow(state, generator);
}

void OnChoice(HWND dialog, State* state, int id) {
    VRK3SoundGen* generator = state->edited;
    if (!generator || state->filling) return;
    const LPARAM data = SelectedData(dialog, id);
    if (id == CreatureId) {
        auto* creature = reinterpret_cast<VRK3Object*>(data);
        // A null creature can still go with HasCreature being true. Choosing the empty entry then
        // counts as a change and goes on to SetCreature(nullptr); without that second test it
        // would be dropped as "same as before".
        if (creature == generator->GetCreature() && (creature || !generator->HasCreature())) return;
        generator->SetCreature(creature);
        Changed(state, generator, true);
    } else if (id == TypeId) {
        if (static_cast<std::uint32_t>(data) == generator->GetType()) return;
        generator->SetType(static_cast<std::uint32_t>(data));
        Changed(state, generator, true);
    } else if (id == SoundId) {
        auto* sound = reinterpret_cast<VRK3Sound*>(data);
        if (sound == generator->GetSound()) return;
        generator->SetSound(sound);
        Changed(state, generator, false);
    }
}

void OnNew(HWND dialog, State* state) {
    auto* generator = new VRK3SoundGen();
    // The last shown generator serves as the pattern for the new one. Where it has no creature or
    // sound pointer, the ID text is copied instead, so a reference held only by name is carried
    // over too.
    if (VRK3SoundGen* model = state->edited) {
        if (model->GetCreature())
            generator->SetCreature(model->GetCreature());
        else
            generator->SetCreatureID(model->GetCreatureID());
        if (model->GetSound())
            generator->SetSound(model->GetSound());
        else
            generator->SetSoundID(model->GetSoundID());
        generator->SetType(model->GetType());
    }
    // A new generator gets an ID no other one has.
    generator->SetSoundGenID(MakeSoundGenID(generator, state->generators).c_str());
    generator->SetModified(true);
    // The store's list takes the record here; the window never deletes it.
    state->generators->Append(generator);
    InsertRow(state, generator);
    Sort(state, state->sortKey);
    EnableChoices(dialog, true);
    // The row is looked up after the sort, which may have moved it. Selecting it raises
    // LVN_ITEMCHANGED, so ShowGenerator makes the new generator the edited one.
    SelectRow(state, RowOf(state, generator));
}

// Toggles the deleted flag of each selected row, so a second press restores the record. Rows and
// records stay where they are. With a mixed selection, each row flips on its own.
void OnDeleteKey(State* state) {
    // The search starts after the given row, so -1 finds the first selected row and passing the
    // current row finds the next.
    for (int row = static_cast<int>(
             SendMessageA(state->list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
         row >= 0; row = static_cast<int>(
                       SendMessageA(state->list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) {
        VRK3SoundGen* generator = GeneratorOfRow(state, row);
        if (!generator) continue;
        generator->SetDeleted(!generator->IsDeleted());
        generator->SetModified(true);
        RedrawRow(state, generator);
    }
    // Sorting waits until the loop is over: moving rows in between could make the search skip some
    // or meet them twice.
    Sort(state, state->sortKey);
}

void OnInit(HWND dialog) {
    DataHandler* handler = DataHandler::Current();
    auto state = std::make_unique<State>();
    state->list = GetDlgItem(dialog, ListId);
    state->generators = handler ? handler->GetRecordList(DataHandler::SoundGens) : nullptr;
    // Stored before the list gets columns and rows, because the list's notifications reach
    // OnNotify through this pointer while OnInit is still running.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.get()));
    State* shown = state.release();
    SendMessageA(shown->list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Width 1 leaves the ID column practically invisible, but it still counts as column 0.
    // Creature, Type and SoundID therefore have the sort keys 2, 3 and 4.
    const struct {
        const char* title;
        int width;
    } columns[] = {{"ID", 1}, {"Creature", 100}, {"Type", 60}, {"SoundID", 110}};
    for (int column = 0; column < 4; ++column) {
        LVCOLUMNA entry;
        entry.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        entry.fmt = LVCFMT_CENTER;
        entry.pszText = const_cast<char*>(columns[column].title);
        entry.cx = columns[column].width;
        SendMessageA(shown->list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&entry));
    }
    if (!handler || !shown->generators) {
        EnableChoices(dialog, false);
        return;
    }
    for (LinkListNode* node = shown->generators->Head(); node; node = node->next)
        InsertRow(shown, node->As<VRK3SoundGen>());
    FillChoices(dialog, handler);
    // The last pass decides the order, so the list opens sorted by key 2, the Creature column.
    // With sortKey set to match, the first click on that header gives -2 and reverses it.
    for (int key : {4, 3, 2})
        Sort(shown, key);
    shown->sortKey = 2;
    const bool any = SendMessageA(shown->list, LVM_GETITEMCOUNT, 0, 0) > 0;
    EnableChoices(dialog, any);
    // Selecting row 0 also loads it into the combo boxes through LVN_ITEMCHANGED.
    if (any) SelectRow(shown, 0);
}

LRESULT OnNotify(HWND dialog, State* state, NMHDR* header) {
    if (!state || header->idFrom != static_cast<UINT_PTR>(ListId)) return 0;
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return 0;
        const std::string text =
            GetSoundGenColumnText(reinterpret_cast<VRK3SoundGen*>(info->item.lParam), info->item.iSubItem);
        // The buffer belongs to the list view and holds cchTextMax characters; longer text is cut
        // and still terminated. The "%s" keeps a percent sign in an ID from being read as a
        // format.
        std::snprintf(info->item.pszText, static_cast<std::size_t>(info->item.cchTextMax), "%s",
                      text.c_str());
        return 0;
    }
    case LVN_ITEMCHANGED: {
        auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // Reacts only when a row gains the selection. Focus changes and deselection send the same
        // notification and would otherwise replay the sound.
        if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
            ShowGenerator(dialog, state, change->iItem);
        return 0;
    }
    case LVN_KEYDOWN:
        if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) OnDeleteKey(state);
        return 0;
    case LVN_COLUMNCLICK: {
        const int key = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem + 1;
        // A click on the current column flips the sign, another column starts ascending in key
        // terms. Clicking Type twice from key 2 gives 3, then -3.
        state->sortKey = (state->sortKey == key || state->sortKey == -key) ? -state->sortKey : key;
        Sort(state, state->sortKey);
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace

int SoundGenListCompare(LPARAM generatorA, LPARAM generatorB, LPARAM sortKey) {
    return CompareSoundGens(reinterpret_cast<VRK3SoundGen*>(generatorA),
                            reinterpret_cast<VRK3SoundGen*>(generatorB), static_cast<int>(sortKey));
}

INT_PTR SoundGenDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    State* state = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        return TRUE;
    case WM_NOTIFY:
        return OnNotify(dialog, state, reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND:
        if (!state) return FALSE;
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            OnChoice(dialog, state, LOWORD(wParam));
            return TRUE;
        }
        if (LOWORD(wParam) == NewId && HIWORD(wParam) == BN_CLICKED) {
            OnNew(dialog, state);
            return TRUE;
        }
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // The window is modeless, so it is destroyed directly and not through EndDialog.
            // WM_DESTROY runs inside this call, and the state is gone when it returns.
            DestroyWindow(dialog);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        // Cleared before the delete, so messages that come later, such as those from the list as
        // it is torn down, find null and are ignored.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        delete state;
        return TRUE;
    default:
        return FALSE;
    }
}

// Each call makes another window with its own State. Null when creation fails.
HWND OpenSoundGenWindow(HWND owner) {
    HWND window = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(TemplateId), owner, &SoundGenDlgProc, 0);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}
