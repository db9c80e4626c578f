/*
 * Lets the user edit the factions of the store through a working copy that belongs to one dialog.
 * OnInit attaches a State to the window, where later messages find it. ShowFaction copies a
 * faction into the working copy and fills the controls; ApplyShown reads the controls back and
 * updates the shown faction only when something differs. Switching, New and OK lead there, while
 * Cancel and closing the window skip it. Creating a faction or toggling its deleted mark changes
 * the store at once. OnDestroy frees the reaction rows, the menu and the State.
 */
#include "dialogs/FactionDialog.h"

#include "dialogs/DefinitionDialogs.h"
#include "dialogs/DialogUtilities.h"
#include "dialogs/ListRows.h"
#include "objects/SkillTables.h"
#include "objects/VRK3Faction.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"

#include <cstring>
#include <memory>
#include <string>

using namespace win;

namespace {

constexpr int TemplateId = 157;
constexpr int NameEdit = 1000;
constexpr int ReactionValue = 1001;
constexpr int HiddenCheck = 1006;
constexpr int SkillsList = 1082;
constexpr int NewButton = 1124;
constexpr int DeleteButton = 1155;
constexpr int Attribute1 = 1159;
constexpr int Attribute2 = 1160;
constexpr int IDCombo = 1168;
constexpr int RanksList = 1169;
constexpr int ReactionFaction = 1170;
constexpr int ReactionsList = 1591;
// The requirement edits of the current rank, in the order of its values.
constexpr int RequirementEdits[5] = {1195, 1194, 1191, 1192, 1193};
constexpr int PopupNew = 40204;
constexpr int PopupDelete = 40205;
constexpr int MaxRankName = 31;

// The controls that need a faction to work on.
constexpr int FactionControls[] = {
    IDCombo, NameEdit,   DeleteButton, Attribute1,    Attribute2,      1195,         1194, 1191, 1192,
    1193,    SkillsList, RanksList,    ReactionsList, ReactionFaction, ReactionValue};

// One per open dialog, allocated in OnInit and deleted in OnDestroy, so dialogs open side by side
// keep separate edits.
struct State {
    std::unique_ptr<VRK3Faction> working;
    // The store's own faction that the working copy was made from, and the target of ApplyShown;
    // null while none is shown.
    VRK3Faction* shown = nullptr;
    LinkList* factions = nullptr;
    // Index into the working copy's ranks. The requirement edits write to this rank, so it must
    // stay within 0 and RankCount - 1.
    int rank = 0;
    // The entry behind the selected reaction row. The row holds it, not the State, so this pointer
    // must be dropped before or when the row goes.
    FactionReaction* reaction = nullptr;
    int reactionRow = -1;
    // Owns popup, which is its first submenu; destroying the menu destroys both.
    HMENU menu = nullptr;
    HMENU popup = nullptr;
};

// Null until OnInit has stored the State and again once OnDestroy has run; FactionDlgProc answers
// FALSE to messages in both spans.
State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

HWND Item(HWND dialog, int id) {
    return GetDlgItem(dialog, id);
}

// Needs a working copy; the callers check for one or run only when it exists.
FactionRankRequirement& CurrentRank(State* state) {
    return state->working->GetData().ranks[state->rank];
}

// Ties position k (0 to 4) to a field, in the same order as RequirementEdits and the list's
// requirement columns: k = 4 is the reputation, edited in control 1193. Changing one order means
// changing all three.
int32_t& RequirementValue(FactionRankRequirement& rank, int k) {
    int32_t* values[5] = {&rank.attribute1, &rank.attribute2, &rank.primarySkill, &rank.favouredSkill,
                          &rank.reputation};
    return *values[k];
}

// The five edits follow the current rank: enabled with its values while the
// rank has a name, disabled with 0 (which their change handlers store) otherwise.
void ShowRequirements(HWND dialog, State* state) {
    const bool named = *state->working->GetRankName(state->rank) != 0;
    FactionRankRequirement& rank = CurrentRank(state);
    // Each DialogSetInt can raise EN_CHANGE, which stores the number in the current rank, so
    // state->rank must already be the rank being shown.
    for (int k = 0; k < 5; ++k) {
        DialogEnableControl(dialog, RequirementEdits[k], named);
        DialogSetInt(dialog, RequirementEdits[k], named ? RequirementValue(rank, k) : 0);
    }
}

// The selected reaction is forgotten before the controls are refilled. Otherwise a change
// notification sent during the fill could write through an entry of the old rows.
void FillFromWorkingCopy(HWND dialog, State* state) {
    state->reaction = nullptr;
    state->reactionRow = -1;
    state->working->FillDialog(dialog);
}

// The shown faction takes the dialog's content when it differs; true then.
bool ApplyShown(HWND dialog, State* state) {
    if (!state->working || !state->shown) return false;
    // Reading comes first, because the controls may hold edits that the working copy has not
    // received yet.
    state->working->ReadDialog(dialog);
    if (!state->shown->IsDifferent(state->working.get())) return false;
    state->shown->CopyFrom(state->working.get());
    return true;
}

void ApplyAndRefresh(HWND dialog, State* state) {
    if (ApplyShown(dialog, state))
        DefinitionDialog::RefreshEntry(dialog, IDCombo, state->shown->GetRecordID(), state->shown);
}

// Overwrites the working copy, so edits to the former faction must be applied before this is
// called. A null faction only clears shown, after which ApplyShown does nothing.
void ShowFaction(HWND dialog, State* state, VRK3Faction* faction) {
    state->shown = faction;
    if (!faction) return;
    if (!state->working) state->working = std::make_unique<VRK3Faction>();
    state->working->CopyFrom(faction);
    FillFromWorkingCopy(dialog, state);
}

void OnSwitch(HWND dialog, State* state) {
    // Handed to SwitchEntry so that the former faction can be saved while shown still points to
    // it; ShowFaction then replaces both shown and the working copy.
    const auto apply = [&] {
        if (state->working) ApplyAndRefresh(dialog, state);
    };
    std::intptr_t chosen = 0;
    // A false result leaves the shown faction and the working copy as they are.
    if (!DefinitionDialog::SwitchEntry(dialog, IDCombo, DeleteButton, apply, &chosen)) return;
    ShowFaction(dialog, state, reinterpret_cast<VRK3Faction*>(chosen));
}

void OnToggleDeleted(HWND dialog, State* state) {
    const int index = DialogGetSelectedEntry(dialog, IDCombo);
    if (index < 0 || !state->shown || !state->working) return;
    // The mark is a toggle: pressing the button on a deleted faction restores it. Both the store's
    // faction and the working copy get the new state, so they agree when ApplyShown next compares
    // them. Cancel does not take it back.
    const bool deleted = !state->working->IsDeleted();
    for (VRK3Faction* faction : {state->shown, state->working.get()}) {
        faction->SetDeleted(deleted);
        faction->SetModified(true);
    }
    // The entry reads "ID * D" for a deleted faction and "ID *" for a restored one, the star going
    // with the modified flag set above.
    const std::string text = std::string(state->shown->GetRecordID()) + (deleted ? " * D" : " *");
    DefinitionDialog::ReplaceEntryAt(dialog, IDCombo, index, text, state->shown);
}

void OnNew(HWND dialog, State* state) {
    std::string id;
    if (!DefinitionDialog::AskNewID(dialog, "New Faction Name", true, &id)) return;
    if (!state->factions) return;
    // A disabled name field means the dialog had no faction so far. The two reaction controls stay
    // out of this, as they need a reaction row and are enabled by OnInsertReaction.
    if (!IsWindowEnabled(Item(dialog, NameEdit))) {
        for (int control : FactionControls)
            if (control != ReactionFaction && control != ReactionValue)
                DialogEnableControl(dialog, control, true);
    }
    // Saves the faction shown until now; ShowFaction below overwrites the working copy that holds
    // its edits.
    if (state->working) ApplyAndRefresh(dialog, state);
    auto* faction = new VRK3Faction();
    faction->SetFlag8(true);
    faction->SetID(id.c_str());
    // The faction joins the store's list here, before any of its fields are edited, so Cancel does
    // not remove it.
    state->factions->Append(faction);
    const int entry = DefinitionDialog::AddEntry(dialog, IDCombo, faction->GetRecordID(), faction);
    // The new faction is also offered as the target of reactions in this dialog.
    const int plain = DialogAddEntry(dialog, ReactionFaction, faction->GetRecordID(),
                                     reinterpret_cast<std::intptr_t>(faction));
    DialogSelectEntry(dialog, IDCombo, entry);
    DialogSelectEntry(dialog, ReactionFaction, plain);
    DialogEnableControl(dialog, DeleteButton, true);
    ShowFaction(dialog, state, faction);
}

void SelectReactionRow(HWND dialog, int row) {
    DialogSelectEntry(dialog, ReactionsList, row);
}

// Adds a row whose lParam carries a newly allocated FactionReaction. The entry starts out aimed at
// the shown faction itself, until the user picks another in the combo box. It is freed by
// OnDeleteReaction or with the rows.
void OnInsertReaction(HWND dialog, State* state) {
    if (!state->working || !state->shown) return;
    HWND list = Item(dialog, ReactionsList);
    auto* entry = new FactionReaction();
    entry->faction = state->shown;
    LVITEMA item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = 0;
    // The row stores no text of its own; the list asks for it through LVN_GETDISPINFOA, so a later
    // change to the entry needs only a redraw.
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = reinterpret_cast<LPARAM>(entry);
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    ListRows::Redraw(list, 0);
    if (!IsWindowEnabled(Item(dialog, ReactionValue))) {
        DialogEnableControl(dialog, ReactionValue, true);
        DialogEnableControl(dialog, ReactionFaction, true);
    }
    // Inserting at 0 moves the older rows down by one. Selecting the new row lets
    // OnReactionSelected set reaction and reactionRow to match.
    SelectReactionRow(dialog, 0);
}

void OnDeleteReaction(HWND dialog, State* state) {
    if (state->reactionRow < 0) return;
    HWND list = Item(dialog, ReactionsList);
    // The list does not free what lParam points to, so the entry is deleted by hand, and it has to
    // be fetched while the row still exists.
    delete reinterpret_cast<FactionReaction*>(ListRows::DataOf(list, state->reactionRow));
    SendMessageA(list, LVM_DELETEITEM, static_cast<WPARAM>(state->reactionRow), 0);
    // The pointer refers to the freed entry and the row number is out of date. With -1 here,
    // another Delete does nothing until a row is selected again.
    state->reaction = nullptr;
    state->reactionRow = -1;
    if (ListRows::Count(list) == 0 && IsWindowEnabled(Item(dialog, ReactionValue))) {
        DialogEnableControl(dialog, ReactionValue, false);
        DialogEnableControl(dialog, ReactionFaction, false);
    }
}

// The rank comes from the row's data rather than from its position, and anything outside the rank
// array is ignored. It is stored before the edits are filled, since their change handlers write to
// state->rank.
void OnRankSelected(HWND dialog, State* state, int row) {
    const auto rank = static_cast<int>(ListRows::DataOf(Item(dialog, RanksList), row));
    if (rank < 0 || rank >= FactionData::RankCount) return;
    state->rank = rank;
    ShowRequirements(dialog, state);
}

void OnReactionSelected(HWND dialog, State* state, int row) {
    // Row and entry are set before the controls are filled: the EN_CHANGE that DialogSetInt may
    // cause then writes the value back to this entry and not to the one selected before.
    state->reactionRow = row;
    state->reaction = reinterpret_cast<FactionReaction*>(ListRows::DataOf(Item(dialog, ReactionsList), row));
    if (!state->reaction) return;
    DialogSelectComboString(dialog, ReactionFaction, VRK3Faction::ReactionID(*state->reaction));
    DialogSetInt(dialog, ReactionValue, state->reaction->value);
}

void OnRankRenamed(HWND dialog, State* state, NMLVDISPINFOA* info) {
    // A null text means that the user cancelled the label edit.
    if (!info->item.pszText || info->item.iItem < 0) return;
    const auto rank = static_cast<int>(ListRows::DataOf(Item(dialog, RanksList), info->item.iItem));
    if (rank < 0 || rank >= FactionData::RankCount) return;
    const std::string name = std::string(info->item.pszText).substr(0, MaxRankName);
    state->working->SetRankName(rank, name.c_str());
    // A rank without a name keeps no requirements, so clearing the name resets its values too.
    if (name.empty()) state->working->GetData().ranks[rank] = {};
    // Renaming can turn a rank from unnamed to named or back, which switches the requirement edits
    // on or off if it is the current one.
    if (rank == state->rank) ShowRequirements(dialog, state);
    // The handler returns 0, so the list does not take over the typed label; the redraw makes it
    // ask for the name kept in the working copy.
    ListRows::Redraw(Item(dialog, RanksList), info->item.iItem);
}

LRESULT OnNotify(HWND dialog, State* state, NMHDR* header) {
    const auto id = static_cast<int>(header->idFrom);
    if (id != RanksList && id != ReactionsList) return 0;
    switch (header->code) {
    case LVN_ITEMCHANGED: {
        auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // One click can send several notifications, for the row losing the selection, the row
        // gaining it and focus changes. Only the step from not selected to selected counts, so
        // each selection is handled once.
        const bool nowSelected = (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED);
        if (!nowSelected || !state->working || change->iItem < 0) return 0;
        if (id == RanksList)
            OnRankSelected(dialog, state, change->iItem);
        else
            OnReactionSelected(dialog, state, change->iItem);
        return 0;
    }
    case NM_RCLICK:
        if (id == ReactionsList && state->popup) {
            POINT at{};
            GetCursorPos(&at);
            TrackPopupMenu(state->popup, TPM_RIGHTBUTTON, at.x, at.y, 0, dialog, nullptr);
        }
        return 0;
    case LVN_GETDISPINFOA:
        if (state->working) {
            auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
            DialogListItemRequest request = DefinitionDialog::RequestOf(info);
            // The last argument tells the faction which list is asking: 0 for ranks, 1 for
            // reactions.
            state->working->GetListDispInfo(request, id == RanksList ? 0 : 1);
        }
        return 0;
    case LVN_ENDLABELEDITA:
        if (id == RanksList && state->working)
            OnRankRenamed(dialog, state, reinterpret_cast<NMLVDISPINFOA*>(header));
        return 0;
    case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
        if (id != ReactionsList) return 0;
        if (key == VK_INSERT) OnInsertReaction(dialog, state);
        if (key == VK_DELETE) OnDeleteReaction(dialog, state);
        return 0;
    }
    default:
        return 0;
    }
}

void OnRequirementChanged(HWND dialog, State* state, int k) {
    if (!state->working) return;
    // The reputation may use the whole positive int range, the other four stop at 255: 300 typed
    // for an attribute is stored as 255.
    const int32_t max = k == 4 ? 2147483647 : 255;
    RequirementValue(CurrentRank(state), k) = GetDlgItemIntClamped(dialog, RequirementEdits[k], 0, max);
    HWND ranks = Item(dialog, RanksList);
    // The row is looked up by its rank data, as row number and rank need not be equal.
    ListRows::Redraw(ranks, ListRows::Find(ranks, state->rank));
}

void OnInit(HWND dialog) {
    auto* state = new State();
    // Stored before the controls are filled, because the notifications they send reach
    // FactionDlgProc, which needs the State to handle them.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    state->menu = LoadMenuA(nullptr, "DLGTPOPUP");
    state->popup = state->menu ? GetSubMenu(state->menu, 0) : nullptr;
    DataHandler* handler = DataHandler::Current();
    // Without a data handler the list stays null: the combo boxes are empty and OnNew adds
    // nothing.
    state->factions = handler ? handler->GetRecordList(DataHandler::Factions) : nullptr;
    VRK3Faction* last = nullptr;
    if (state->factions)
        for (LinkListNode* node = state->factions->Head(); node; node = node->next) {
            auto* faction = node->As<VRK3Faction>();
            DialogAddEntry(dialog, ReactionFaction, faction->GetRecordID(),
                           reinterpret_cast<std::intptr_t>(faction));
            DefinitionDialog::AddEntry(dialog, IDCombo, faction->GetRecordID(), faction);
            // Ends up as the last faction of the list, which is the one shown first; null when
            // there are none.
            last = faction;
        }
    DialogSelectEntry(dialog, IDCombo, 0);
    DialogSelectEntry(dialog, ReactionFaction, 0);
    DefinitionDialog::FillNames(dialog, SkillsList, &GetSkillName, SkillCount, false);
    for (int combo : {Attribute1, Attribute2}) {
        DefinitionDialog::FillNames(dialog, combo, &GetAttributeName, AttributeCount, false);
        DialogSelectEntry(dialog, combo, 0);
    }
    for (int list : {RanksList, ReactionsList})
        SendDlgItemMessageA(dialog, list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                            LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    HWND ranks = Item(dialog, RanksList);
    ListRows::AddColumn(ranks, "Rank Name", 110, LVCFMT_CENTER);
    for (const char* title : {"Attrib 1", "Attrib 2", "Pri Skill", "Fav Skill", "Fact Rep"})
        ListRows::AddColumn(ranks, title, 60, LVCFMT_CENTER);
    HWND reactions = Item(dialog, ReactionsList);
    ListRows::AddColumn(reactions, "Faction", 200, LVCFMT_CENTER);
    ListRows::AddColumn(reactions, "Reaction", 100, LVCFMT_CENTER);
    for (int k = 0; k < 4; ++k)
        ClampEditField(Item(dialog, RequirementEdits[k]), 0, 255, true);
    // A float cannot hold 2147483647 and the nearest one is 2147483648; OnRequirementChanged
    // applies the exact int limit when it reads the field.
    ClampEditField(Item(dialog, RequirementEdits[4]), 0, 2147483648.0f, true);
    ClampEditField(Item(dialog, ReactionValue), -128, 128, true);
    if (last) {
        ShowFaction(dialog, state, last);
    } else {
        // With nothing to edit the controls stay disabled until OnNew creates the first faction.
        for (int control : FactionControls)
            DialogEnableControl(dialog, control, false);
    }
    SendDlgItemMessageA(dialog, NameEdit, EM_LIMITTEXT, 31, 0);
}

BOOL OnCommand(HWND dialog, State* state, WORD id, WORD code) {
    for (int k = 0; k < 5; ++k)
        if (id == RequirementEdits[k]) {
            if (code == EN_CHANGE) OnRequirementChanged(dialog, state, k);
            return TRUE;
        }
    switch (id) {
    case IDOK:
        if (state->working) {
            // Only OK applies the edits. Cancel and WM_CLOSE destroy the window directly, and
            // OnDestroy then reads the controls into the working copy, which is thrown away.
            ApplyShown(dialog, state);
            FillFromWorkingCopy(dialog, state);
        }
        DestroyWindow(dialog);
        return TRUE;
    case IDCANCEL:
        DestroyWindow(dialog);
        return TRUE;
    case ReactionValue:
        // The field can also change while no row is selected, for example during a fill; then
        // there is no entry to write to.
        if (code == EN_CHANGE && state->reaction && state->reactionRow >= 0) {
            state->reaction->value = GetDlgItemIntClamped(dialog, ReactionValue, -128, 128);
            ListRows::Redraw(Item(dialog, ReactionsList), state->reactionRow);
        }
        return TRUE;
    case SkillsList:
        if (code == LBN_SELCHANGE && state->working) {
            // The selection goes into the working copy and the list is filled again from it, so
            // the list shows what the copy really kept.
            state->working->ReadSkillList(dialog);
            state->working->FillSkillList(dialog);
        }
        return TRUE;
    case IDCombo:
        if (code == CBN_SELCHANGE) OnSwitch(dialog, state);
        return TRUE;
    case DeleteButton:
        if (code == BN_CLICKED) OnToggleDeleted(dialog, state);
        return TRUE;
    case NewButton:
        if (code == BN_CLICKED) OnNew(dialog, state);
        return TRUE;
    case ReactionFaction:
        if (code == CBN_SELCHANGE && state->reaction && state->reactionRow >= 0) {
            const int index = DialogGetSelectedEntry(dialog, ReactionFaction);
            if (index >= 0) {
                state->reaction->faction =
                    reinterpret_cast<VRK3Faction*>(DialogGetEntryData(dialog, ReactionFaction, index));
                // The id belonged to the former choice; it is cleared so that the entry does not
                // name one faction and point to another.
                state->reaction->id.clear();
                ListRows::Redraw(Item(dialog, ReactionsList), state->reactionRow);
            }
        }
        return TRUE;
    case PopupNew:
        OnInsertReaction(dialog, state);
        return TRUE;
    case PopupDelete:
        OnDeleteReaction(dialog, state);
        return TRUE;
    default:
        return FALSE;
    }
}

void OnDestroy(HWND dialog, State* state) {
    if (state->menu) DestroyMenu(state->menu);
    // Reading the dialog hands the reaction rows' entries to the working copy
    // (copies): the rows' own entries are freed with the list.
    if (state->working) state->working->ReadDialog(dialog);
    VRK3Faction::ClearReactionRows(dialog);
    // Cleared before the State is deleted, so messages that arrive later find null instead of a
    // freed pointer.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
    delete state;
}

} // namespace

INT_PTR FactionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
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
        // A dialog procedure's own return value only says that the message was handled; the result
        // for the list control has to go through DWLP_MSGRESULT.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, OnNotify(dialog, state, reinterpret_cast<NMHDR*>(lParam)));
        return TRUE;
    case WM_CLOSE:
        // The dialog is modeless, so it is ended with DestroyWindow and not with EndDialog; the
        // cleanup follows in WM_DESTROY.
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        OnDestroy(dialog, state);
        return TRUE;
    default:
        return FALSE;
    }
}

HWND OpenFactionDialog(HWND owner) {
    HWND window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(TemplateId), owner, &FactionDlgProc, 0);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}
