/*
 * Runs the race editor, where a combo lists the store's races and one of them is shown at a time.
 * The controls are filled from a working copy, which also takes added and removed specials, while
 * ApplyDialog is called on the stored race itself. That happens when the user switches race, makes
 * a new one or closes the dialog, so the shown pointer must still name the old race at that moment
 * and move on only afterwards. The state hangs on the window from WM_INITDIALOG to WM_DESTROY, and
 * messages outside that span are left unhandled.
 */
#include "dialogs/RaceDialog.h"

#include "dialogs/DefinitionDialogs.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/DialogUtilities.h"
#include "dialogs/ItemListOrder.h"
#include "dialogs/ListRows.h"
#include "objects/SkillTables.h"
#include "objects/VRK3Race.h"
#include "platform/MessageBox.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace win;

HWND RaceWindow = nullptr;

namespace {

constexpr int TemplateId = 159;
constexpr int NameEdit = 1000;
constexpr int PlayableCheck = 1010;
constexpr int BonusEdit = 1032; // to 1038
constexpr int NewButton = 1124;
// Combo and edit of a row are paired by offset: row 2 is combo 1127 and edit 1034. Both blocks
// must stay consecutive in the template.
constexpr int BonusCombo = 1125; // to 1131
constexpr int BonusTotal = 1132;
constexpr int MaleHeight = 1133;
constexpr int FemaleHeight = 1134;
constexpr int FemaleTotal = 1135;
constexpr int MaleTotal = 1136;
constexpr int DescriptionEdit = 1138;
constexpr int DeleteButton = 1155;
constexpr int FemaleWeight = 1479;
constexpr int SpecialsList = 1485;
constexpr int MaleWeight = 1491;
constexpr int MaleAttribute = 1608;   // to 1615
constexpr int FemaleAttribute = 1616; // to 1623
constexpr int IDCombo = 1083;
// A window message and not a control ID: RaceDlgProc handles it, with lParam pointing to the drop
// point in screen coordinates.
constexpr int ObjectsDropped = 1031;
constexpr int BonusCount = RaceData::BonusCount;
constexpr int AttributeEdits = RaceData::AttributeCount;
constexpr int ItemImagesBitmap = 178;

// One per open dialog: OnInit makes it and WM_DESTROY frees it together with the working copy. The
// races it points to belong to the store and outlive it.
struct State {
    // The stored race that the controls stand for, not the copy; null when there is none to show.
    VRK3Race* shown = nullptr;
    std::unique_ptr<VRK3Race> working = std::make_unique<VRK3Race>();
    LinkList* races = nullptr;
    HIMAGELIST images = nullptr;
};

State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// The New button is left out on purpose of the IDs below: in an empty store the editing controls
// are disabled, and New is the way to get a first race. Enabling turns on every bonus edit,
// whatever its combo says; ShowWorkingCopy then sets them right.
void EnableRaceControls(HWND dialog, bool enable) {
    std::vector<int> ids = {IDCombo, NameEdit, DeleteButton};
    for (int row = 0; row < BonusCount; ++row) {
        ids.push_back(BonusCombo + row);
        ids.push_back(BonusEdit + row);
    }
    for (int k = 0; k < AttributeEdits; ++k) {
        ids.push_back(MaleAttribute + k);
        ids.push_back(FemaleAttribute + k);
    }
    for (int id :
         {MaleHeight, MaleWeight, FemaleHeight, FemaleWeight, PlayableCheck, DescriptionEdit, SpecialsList})
        ids.push_back(id);
    for (int id : ids)
        DialogEnableControl(dialog, id, enable);
}

// Brings the combos to entry 0, which FollowBonusCombo reads as no skill, and disables the bonus
// edits to match. The list's columns are added after its reset, so they are in place before
// FillSpecialsList runs.
void ResetRaceControls(HWND dialog) {
    for (int row = 0; row < BonusCount; ++row) {
        DialogSelectEntry(dialog, BonusCombo + row, 0);
        DialogSetText(dialog, BonusEdit + row, "0");
        DialogEnableControl(dialog, BonusEdit + row, false);
    }
    for (int k = 0; k < AttributeEdits; ++k) {
        DialogSetText(dialog, MaleAttribute + k, "");
        DialogSetText(dialog, FemaleAttribute + k, "");
    }
    DialogSetText(dialog, NameEdit, "");
    DialogListViewReset(dialog, SpecialsList);
    DialogListViewAddColumn(dialog, SpecialsList, "Spell", 170);
    DialogListViewAddColumn(dialog, SpecialsList, "Type", 70);
}

// A bonus edit is usable only while its combo names a skill.
void FollowBonusCombo(HWND dialog, int row) {
    // Entry 0 and a negative index, meaning no selection, both count as no skill.
    const bool skill = DialogGetSelectedEntry(dialog, BonusCombo + row) > 0;
    DialogEnableControl(dialog, BonusEdit + row, skill);
    if (!skill) DialogSetText(dialog, BonusEdit + row, "");
}

// Adds up count edits with consecutive IDs and writes the sum to target. For the bonuses it reads
// 1032 to 1038 and writes 1132. The targets lie outside the ranges that OnCommand watches, so
// writing a total does not start another sum.
void ShowSum(HWND dialog, int first, int count, int target) {
    unsigned sum = 0;
    for (int k = 0; k < count; ++k)
        sum += DialogGetUnsigned(dialog, first + k);
    char text[16];
    std::snprintf(text, sizeof text, "%u", sum);
    SetDlgItemTextA(dialog, target, text);
}

// The copy is taken first, then the controls are emptied, so nothing of the race shown before
// stays in the fields that the reset covers.
void ShowWorkingCopy(HWND dialog, State* state, VRK3Race* race) {
    state->working->CopyFrom(race);
    ResetRaceControls(dialog);
    state->working->FillDialog(dialog);
    state->working->FillSpecialsList(dialog);
    // Selecting a combo entry from code sends no CBN_SELCHANGE, so the edits have to be matched to
    // their combos here, after the fill.
    for (int row = 0; row < BonusCount; ++row)
        FollowBonusCombo(dialog, row);
}

// The shown race takes the dialog when it differs; its entry then shows it.
bool ApplyShown(HWND dialog, State* state) {
    // Having no shown race is allowed, so callers need no check of their own. False means that the
    // entry's text was left as it was.
    if (!state->shown || !state->shown->ApplyDialog(dialog)) return false;
    DefinitionDialog::RefreshEntry(dialog, IDCombo, state->shown->GetRecordID(), state->shown);
    return true;
}

void OnSwitch(HWND dialog, State* state) {
    // The callback reads state->shown at the time it runs. Inside SwitchEntry that is still the
    // old race, because shown is replaced only after the call returns.
    const auto apply = [&] { ApplyShown(dialog, state); };
    std::intptr_t chosen = 0;
    if (!DefinitionDialog::SwitchEntry(dialog, IDCombo, DeleteButton, apply, &chosen)) {
        ResetRaceControls(dialog);
        return;
    }
    state->shown = reinterpret_cast<VRK3Race*>(chosen);
    if (state->shown) ShowWorkingCopy(dialog, state, state->shown);
}

void OnNew(HWND dialog, State* state) {
    std::string id;
    // Giving up the ID prompt leaves the store and the dialog as they were: nothing has been
    // created yet.
    if (!DefinitionDialog::AskNewID(dialog, "New Race Name", false, &id) || !state->races) return;
    // The name edit stands for the whole group, which OnInit disables when the store has no race.
    if (!IsWindowEnabled(GetDlgItem(dialog, NameEdit))) EnableRaceControls(dialog, true);
    auto* race = new VRK3Race();
    race->SetID(id.c_str());
    state->races->Append(race);
    // The shown race takes the dialog's content before the new one is shown.
    ApplyShown(dialog, state);
    const int entry = DefinitionDialog::AddEntry(dialog, IDCombo, race->GetRecordID(), race);
    DialogSelectEntry(dialog, IDCombo, entry);
    DialogSelectEntryByData(dialog, IDCombo, reinterpret_cast<std::intptr_t>(race));
    // Set only after ApplyShown: any earlier, the fields of the old race would be written into the
    // new one.
    state->shown = race;
    ShowWorkingCopy(dialog, state, race);
}

// Takes one use per node, so a spell that is listed twice loses two. An unresolved list is left
// alone, as in RefillSpecials.
void TakeUseOffSpecials(VRK3Race* race) {
    if (!race->GetSpellList().IsResolved()) return;
    for (LinkListNode* node = race->GetSpecials().Head(); node; node = node->next)
        if (auto* spell = node->As<VRK3Object>()) spell->DecrementUseCount();
}

void OnDelete(HWND dialog, State* state) {
    const int index = DialogGetSelectedEntry(dialog, IDCombo);
    VRK3Race* race = state->shown;
    if (index < 0 || !race) return;
    // Tested before anything changes, so a refused delete leaves the race, its counts and its
    // entry as they were.
    if (DefinitionDialog::IsRaceUsedByNPC(race)) {
        MessageBoxA(dialog, "Cannot delete a race currently assigned to an NPC!", "Race Delete Canceled",
                    MB_OK);
        return;
    }
    // A race already marked deleted gave up its specials' uses then: a second
    // Delete changes nothing, so the counts do not drift.
    if (race->IsDeleted()) return;
    TakeUseOffSpecials(race);
    race->SetDeleted(true);
    race->SetModified(true);
    // Deleting only marks the race. It stays in the store's list and in the combo, where TestRace
    // now reads "TestRace * D".
    DefinitionDialog::ReplaceEntryAt(dialog, IDCombo, index, std::string(race->GetRecordID()) + " * D", race);
    OnSwitch(dialog, state);
}

// Rebuilds the rows from the working copy. Spells marked deleted get no row but stay in the copy's
// list. A row carries just the spell pointer; its texts are asked for later through
// LVN_GETDISPINFOA.
void RefillSpecials(HWND dialog, State* state) {
    HWND list = GetDlgItem(dialog, SpecialsList);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    SpellList& specials = state->working->GetSpellList();
    if (!specials.IsResolved()) return;
    for (LinkListNode* node = specials.GetItems().Head(); node; node = node->next)
        if (auto* spell = node->As<VRK3Object>(); spell && !spell->IsDeleted())
            ListRows::Append(list, reinterpret_cast<LPARAM>(spell));
}

void OnDeleteSpecials(HWND dialog, State* state) {
    HWND list = GetDlgItem(dialog, SpecialsList);
    // The selection is gathered before RefillSpecials empties the list, since the rows and their
    // selection are gone after that. The search starts at -1, continues from the row last found
    // and ends on a negative one.
    std::vector<VRK3Form*> doomed;
    for (int row = ListRows::NextSelected(list, -1); row >= 0; row = ListRows::NextSelected(list, row))
        doomed.push_back(reinterpret_cast<VRK3Form*>(ListRows::DataOf(list, row)));
    for (VRK3Form* spell : doomed)
        state->working->GetSpellList().RemoveSpell(spell);
    RefillSpecials(dialog, state);
}

// Adds the spells selected in the other window to the working copy, if the drop landed on the
// specials list. The drop is ignored when no hook supplies the selection.
void OnDropped(HWND dialog, State* state, LPARAM lParam) {
    const auto* at = reinterpret_cast<const POINT*>(lParam);
    HWND list = GetDlgItem(dialog, SpecialsList);
    if (!at || !list || !GetDialogHooks().selectedObjects) return;
    RECT bounds{};
    GetWindowRect(list, &bounds);
    // Right and bottom lie just outside a RECT: with a list from 100 to 300, x = 299 is inside and
    // 300 is not.
    if (at->x < bounds.left || at->x >= bounds.right || at->y < bounds.top || at->y >= bounds.bottom) return;
    // The selection may be mixed; objects that are not spells are passed over without a message.
    for (VRK3Object* object : GetDialogHooks().selectedObjects())
        if (object && object->GetTag() == MakeTag("SPEL")) state->working->AddSpell(object);
    RefillSpecials(dialog, state);
}

int CompareSpecials(LPARAM a, LPARAM b, LPARAM code) {
    return SpellListCompare(a, b, code);
}

LRESULT OnNotify(HWND dialog, State* state, NMHDR* header) {
    if (static_cast<int>(header->idFrom) != SpecialsList) return 0;
    switch (header->code) {
    case LVN_COLUMNCLICK: {
        auto* click = reinterpret_cast<NMLISTVIEW*>(header);
        // The next code depends on the current one as well as on the clicked column. It is kept
        // outside State, so it is not tied to one dialog.
        ItemSortCode = ListRows::ClickedSortCode(ItemSortCode, click->iSubItem);
        ListRows::Sort(GetDlgItem(dialog, SpecialsList), &CompareSpecials, ItemSortCode);
        return 0;
    }
    case LVN_GETDISPINFOA: {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        // The request is built from the notification, filled in for a race's specials and written
        // back into info, where the list view looks for the answer.
        DialogListItemRequest request = DefinitionDialog::RequestOf(info);
        RaceSpecialsGetDispInfo(request);
        DefinitionDialog::Answer(info, request);
        return 0;
    }
    case LVN_KEYDOWN:
        if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) OnDeleteSpecials(dialog, state);
        return 0;
    default:
        return 0;
    }
}

void OnInit(HWND dialog) {
    auto* state = new State();
    // Stored before the controls are filled: their notifications come straight back into
    // RaceDlgProc, which drops them while there is no state.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    RaceWindow = dialog;
    DataHandler* handler = DataHandler::Current();
    state->races = handler ? handler->GetRecordList(DataHandler::Races) : nullptr;
    if (state->races)
        for (LinkListNode* node = state->races->Head(); node; node = node->next) {
            auto* race = node->As<VRK3Race>();
            DefinitionDialog::AddEntry(dialog, IDCombo, race->GetRecordID(), race);
            // Overwritten on each pass, so the dialog opens on the last race of the list.
            state->shown = race;
        }
    // The combos need their names before ShowWorkingCopy can select a skill in them.
    for (int row = 0; row < BonusCount; ++row) {
        DefinitionDialog::FillNames(dialog, BonusCombo + row, &GetSkillName, SkillCount, true);
        DialogEnableControl(dialog, BonusEdit + row, false);
    }
    HWND list = GetDlgItem(dialog, SpecialsList);
    state->images =
        ImageList_LoadBitmapA(nullptr, MAKEINTRESOURCEA(ItemImagesBitmap), 16, 0, RGB(128, 128, 0));
    if (state->images)
        SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(state->images));
    // A mask of 0 makes the list view take the given extended styles as the whole set.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT);
    if (state->shown) {
        DialogSelectEntryByData(dialog, IDCombo, reinterpret_cast<std::intptr_t>(state->shown));
        ShowWorkingCopy(dialog, state, state->shown);
    } else {
        ResetRaceControls(dialog);
        EnableRaceControls(dialog, false);
    }
    for (int k = 0; k < AttributeEdits; ++k) {
        ClampEditField(GetDlgItem(dialog, MaleAttribute + k), 0, 255, true);
        ClampEditField(GetDlgItem(dialog, FemaleAttribute + k), 0, 255, true);
    }
    for (int id : {MaleHeight, MaleWeight, FemaleHeight, FemaleWeight})
        ClampEditField(GetDlgItem(dialog, id), 0.5f, 2.0f, false);
    // Worked out once here, after the fields have their values; from then on EN_CHANGE keeps the
    // totals current.
    ShowSum(dialog, BonusEdit, BonusCount, BonusTotal);
    ShowSum(dialog, MaleAttribute, AttributeEdits, MaleTotal);
    ShowSum(dialog, FemaleAttribute, AttributeEdits, FemaleTotal);
}

BOOL OnCommand(HWND dialog, State* state, WORD id, WORD code) {
    // The notification code is not tested: FollowBonusCombo looks only at the current selection,
    // so running it again gives the same result.
    if (id >= BonusCombo && id < BonusCombo + BonusCount) {
        FollowBonusCombo(dialog, id - BonusCombo);
        return TRUE;
    }
    if (code == EN_CHANGE) {
        if (id >= BonusEdit && id < BonusEdit + BonusCount)
            ShowSum(dialog, BonusEdit, BonusCount, BonusTotal);
        // The two attribute ranges touch: 1608 + 8 is 1616, so edit 1615 still counts for the male
        // total and 1616 for the female one.
        if (id >= MaleAttribute && id < MaleAttribute + AttributeEdits)
            ShowSum(dialog, MaleAttribute, AttributeEdits, MaleTotal);
        if (id >= FemaleAttribute && id < FemaleAttribute + AttributeEdits)
            ShowSum(dialog, FemaleAttribute, AttributeEdits, FemaleTotal);
    }
    switch (id) {
    case IDOK:
    case IDCANCEL:
        // OK and Cancel both store the edits, and WM_CLOSE arrives here as Cancel. The controls
        // must be read before the window goes.
        if (state->shown) state->shown->ApplyDialog(dialog);
        // WM_DESTROY runs inside this call and frees state, so state must not be used after it.
        DestroyWindow(dialog);
        return TRUE;
    case IDCombo:
        if (code == CBN_SELCHANGE) OnSwitch(dialog, state);
        return TRUE;
    case NewButton:
        if (code == BN_CLICKED) OnNew(dialog, state);
        return TRUE;
    case DeleteButton:
        if (code == BN_CLICKED) OnDelete(dialog, state);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR RaceDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        OnInit(dialog);
        return TRUE;
    }
    State* state = StateOf(dialog);
    if (!state) return FALSE;
    switch (message) {
    case WM_COMMAND:
        return OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY:
        // A dialog procedure's return value only says that the message was handled; the
        // notification's own result has to go through DWLP_MSGRESULT.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, OnNotify(dialog, state, reinterpret_cast<NMHDR*>(lParam)));
        return TRUE;
    case ObjectsDropped:
        OnDropped(dialog, state, lParam);
        return TRUE;
    case WM_CLOSE:
        OnCommand(dialog, state, IDCANCEL, BN_CLICKED);
        return TRUE;
    case WM_DESTROY:
        if (state->images) ImageList_Destroy(state->images);
        // Cleared before the delete, so a message that comes later finds no state instead of a
        // freed one.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        delete state;
        if (RaceWindow == dialog) RaceWindow = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}

HWND OpenRaceDialog(HWND owner) {
    return DefinitionDialog::OpenSingle(RaceWindow, TemplateId, &RaceDlgProc, owner);
}
