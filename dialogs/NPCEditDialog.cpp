// The NPC dialog: everything is edited on a working copy of the NPC; OK writes
// it back (or renames, or stores a new NPC), Cancel drops it. The statistics
// follow race, class, sex, level and rank while "Auto Calc All" is checked.
#include "dialogs/ActorDialogs.h"

#include "actors/AIPackages.h"
#include "actors/TravelDestinations.h"
#include "actors/VRK3ObjectNPC.h"
#include "dialogs/ActorDialogState.h"
#include "dialogs/ActorItemList.h"
#include "dialogs/DefinitionDialogs.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/DialogUtilities.h"
#include "dialogs/FilePickers.h"
#include "dialogs/ItemListOrder.h"
#include "dialogs/ListRows.h"
#include "dialogs/MagicDialogRules.h"
#include "dialogs/ObjectDialogParams.h"
#include "objects/ComboFillers.h"
#include "objects/DefinitionRecord.h"
#include "objects/ObjectDialogFlags.h"
#include "objects/SkillTables.h"
#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3Race.h"
#include "platform/MessageBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "records/LinkList.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3File.h"
#include "world/VRK3Reference.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

using namespace win;

// The order of the skills list, shared by the NPC dialogs and kept after one closes. Codes 0 and 1
// sort by value, 2 and 3 by name; the odd ones run downwards.
int SkillSortCode = 0;

namespace {

using namespace ActorDialog;

constexpr int RaceCombo = 1083, FemaleCheck = 1086, ClassCombo = 1158;
constexpr int FactionCombo = 1168, RankCombo = 1169, AutoCalcCheck = 1215;
constexpr int DispositionEdit = 1005, ReputationEdit = 1006;
constexpr int SkillsList = 1087, HeadList = 1186, HairList = 1187, EncumbranceText = 1182;
// Disabled while the statistics are calculated.
constexpr int CalculatedEdits[] = {1600, 1601, 1602,       1603,        1604,        1605,
                                   1606, 1607, HealthEdit, MagickaEdit, FatigueEdit, ReputationEdit};

// Adds to the shared actor state whether the statistics are calculated. SetAutoCalculation keeps
// the flag equal to the working copy's own and to the check box. It decides whether Recalculate
// computes, whether skills can be typed and whether spells are taken by hand.
struct NPCState : ActorDialog::State<VRK3ObjectNPC> {
    bool autoCalc = false;
};

// The entry texts are record IDs, which OnInit and OnCommand pass on to the working copy; the
// record's address goes along as item data. The empty entry is added first because OnInit picks
// entry 0 to give a new NPC no faction.
void FillRecords(HWND dialog, int combo, DataHandler::RecordListKind kind, bool withEmpty) {
    DialogResetContent(dialog, combo);
    if (withEmpty) DialogAddEntry(dialog, combo, "", 0);
    DataHandler* handler = DataHandler::Current();
    LinkList* list = handler ? handler->GetRecordList(kind) : nullptr;
    for (LinkListNode* node = list ? list->Head() : nullptr; node; node = node->next) {
        auto* record = node->As<DefinitionRecord>();
        DialogAddEntry(dialog, combo, record->GetRecordID(), reinterpret_cast<std::intptr_t>(record));
    }
}

void SetCalculatedEditsEnabled(HWND dialog, bool enabled) {
    for (int id : CalculatedEdits)
        DialogEnableControl(dialog, id, enabled);
}

// Every control but ID, name and script from the working copy (`full`: those
// too), by the record. The carried weight shown stays: only the limit follows.
void FillControls(HWND dialog, NPCState* state, bool full) {
    // Filling changes edit controls, and their notices come back to OnCommand, which ignores the
    // NPC's own controls while `ready` is false. Without this a refill would count as user input
    // and start another Recalculate. The former value is put back, not true, so a call made before
    // the dialog is ready does not switch it on early.
    const bool ready = state->items.ready;
    state->items.ready = false;
    const std::string encumbrance = DialogGetText(dialog, EncumbranceText, DialogControl::WholeText);
    state->working->FillDialog(dialog, full);
    if (!full) {
        DialogSetText(dialog, EncumbranceText, encumbrance.c_str());
        ActorItemList::ShowEncumbranceLimit(dialog);
    }
    // The skill rows hold no text of their own, so a repaint is enough to make them ask the
    // working copy for its new values.
    InvalidateRect(GetDlgItem(dialog, SkillsList), nullptr, TRUE);
    state->items.ready = ready;
}

// After race, class, sex, level or rank changed.
void Recalculate(HWND dialog, NPCState* state) {
    // The copy is calculated first, because the controls and the item list are then filled from
    // it.
    if (state->autoCalc) state->working->AutoCalculate();
    FillControls(dialog, state, false);
    // The race's spells, and while calculating the spells and weight, follow.
    ActorItemList::Fill(dialog, state->items);
}

int SkillListCompare(LPARAM a, LPARAM b, LPARAM code);

void SortSkills(HWND dialog) {
    ListRows::Sort(GetDlgItem(dialog, SkillsList), &SkillListCompare, SkillSortCode);
}

// The NPC being edited (EditedNPC) gives the values; equal keys never compare equal.
int SkillListCompare(LPARAM a, LPARAM b, LPARAM code) {
    // The item data of both rows are skill indices. With code 1 and values 30 and 50 the
    // comparison gives -1, the odd code turns it into 1, and 50 comes first.
    const bool odd = code % 2 != 0;
    auto* npc = dynamic_cast<VRK3ObjectNPC*>(EditedNPC);
    int result = 1;
    if ((code == 0 || code == 1) && npc) {
        const unsigned va = npc->GetData().skills[a % SkillCount], vb = npc->GetData().skills[b % SkillCount];
        result = va < vb ? -1 : 1;
    } else if (code == 2 || code == 3) {
        const int order = std::strcmp(GetSkillName(static_cast<std::int32_t>(a)),
                                      GetSkillName(static_cast<std::int32_t>(b)));
        result = order < 0 ? -1 : 1;
    }
    return odd ? -result : result;
}

// A second click on a column flips its order. The first click on the value column starts with the
// highest, on the name column with the lowest: from code 2, clicking values gives 1, then 0, then
// 1.
void OnSkillHeader(HWND dialog, int column) {
    if (column == 0)
        SkillSortCode = SkillSortCode == 0 ? 1 : SkillSortCode == 1 ? 0 : 1;
    else
        SkillSortCode = SkillSortCode == 2 ? 3 : SkillSortCode == 3 ? 2 : 2;
    SortSkills(dialog);
}

LRESULT OnSkillsNotify(HWND dialog, NPCState* state, NMHDR* header) {
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        DialogListItemRequest request = DefinitionDialog::RequestOf(reinterpret_cast<NMLVDISPINFOA*>(header));
        state->working->GetSkillListText(request);
        return 0;
    }
    case LVN_BEGINLABELEDITA:
        return state->autoCalc ? TRUE : FALSE; // calculated skills are not typed
    case LVN_ENDLABELEDITA: {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        // A null text means that the edit was cancelled, so the stored value stays.
        if (!state->items.ready || state->autoCalc || !info->item.pszText || info->item.iItem < 0) return 0;
        // A row's position changes with sorting, so the skill comes from the item data and not
        // from the row number.
        const auto skill =
            static_cast<int>(ListRows::DataOf(GetDlgItem(dialog, SkillsList), info->item.iItem));
        if (skill < 0 || skill >= SkillCount) return 0;
        // Text that does not begin with a number gives 0, so "abc" and "300" both store 0, while
        // "45" stores 45.
        int value = std::atoi(info->item.pszText);
        if (value < 0 || value > 255) value = 0; // out of range is stored as 0
        state->working->GetData().skills[skill] = static_cast<std::uint8_t>(value);
        // The result 0 makes the control discard the typed text; the redraw then asks for the
        // stored value.
        ListRows::Redraw(GetDlgItem(dialog, SkillsList), info->item.iItem);
        return 0;
    }
    case LVN_COLUMNCLICK:
        // EditedNPC is one pointer for all NPC dialogs. Another dialog may have set it to its own
        // copy or cleared it on closing, so it is set again right before the sort.
        EditedNPC = state->working.get();
        OnSkillHeader(dialog, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        return 0;
    default:
        return 0;
    }
}

// Switching calculation off leaves the last calculated figures in the working copy as the start
// for manual edits. The flag has to be set before Recalculate, which tests it.
void SetAutoCalculation(HWND dialog, NPCState* state, bool on) {
    state->autoCalc = on;
    DialogSetChecked(dialog, AutoCalcCheck, on);
    state->working->SetAutoCalc(on);
    SetCalculatedEditsEnabled(dialog, !on);
    if (on) Recalculate(dialog, state);
}

// A head or hair chosen: the working copy takes it at once, so that a later
// refill of the lists keeps the choice, and the Preview Window shows it: the
// body part's model as the Object Window previews it (the part's ID need not
// name its model file), or the model named after the ID when the part has none.
void OnBodyPartChosen(HWND dialog, NPCState* state, int list) {
    const int index = DialogGetSelectedEntry(dialog, list);
    if (index < 0) return;
    const std::string id = DialogGetEntryText(dialog, list, index);
    if (list == HeadList)
        state->working->SetHeadId(id.c_str());
    else
        state->working->SetHairId(id.c_str());
    // An entry with an empty text has still been stored as the part's ID above; only the preview
    // is skipped.
    if (id.empty() || !PreviewWindowOpen || !PreviewWindow) return;
    VRK3Object* part = list == HeadList ? state->working->GetHead() : state->working->GetHair();
    const char* model = part ? part->GetModel() : nullptr;
    // For the ID "head_01" without a model the path is Data Files\Meshes\head_01.NIF.
    const std::string path = model && *model ? std::string(model) : "Data Files\\Meshes\\" + id + ".NIF";
    // SendMessage waits for the receiver, so the local string is still alive while it is read; a
    // posted message would carry a dangling pointer.
    SendMessageA(PreviewWindow, EditorMessage::PreviewModel, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

bool OnInit(HWND dialog, const OBJECT_DIALOG_PARAMS* params) {
    DataHandler* handler = DataHandler::Current();
    // Refused before anything is made, so that nothing is left half-built.
    const char* missing = nullptr;
    if (!handler || handler->GetRecordList(DataHandler::Races)->Count() == 0)
        missing = "You need to add a race first!";
    else if (handler->GetRecordList(DataHandler::Classes)->Count() == 0)
        missing = "You need to add a class first!";
    if (missing) {
        MessageBoxA(dialog, missing, "Create NPC Error", MB_OK | MB_ICONEXCLAMATION);
        DestroyWindow(dialog);
        return false;
    }
    NPCState* state = Create<NPCState>(dialog, params);
    state->edited = dynamic_cast<VRK3ObjectNPC*>(state->params.object);
    StartWorkingCopy(dialog, state);
    ClampStatistics(dialog);
    ClampEditField(GetDlgItem(dialog, DispositionEdit), 0, 100, true);
    ClampEditField(GetDlgItem(dialog, ReputationEdit), 0, 255, true);
    FillScriptCombo(dialog);
    FillRecords(dialog, FactionCombo, DataHandler::Factions, true);
    FillRecords(dialog, RaceCombo, DataHandler::Races, false);
    FillRecords(dialog, ClassCombo, DataHandler::Classes, false);
    // The combos and the working copy have to agree from the start. Entry 0 exists for race and
    // class because empty lists were refused above, and its text is the ID the copy takes.
    if (!state->edited) {
        DialogSelectEntry(dialog, FactionCombo, 0);
        state->working->SetFactionId("");
        DialogSelectEntry(dialog, RaceCombo, 0);
        state->working->SetRaceId(DialogGetEntryText(dialog, RaceCombo, 0).c_str());
        DialogSelectEntry(dialog, ClassCombo, 0);
        state->working->SetClassId(DialogGetEntryText(dialog, ClassCombo, 0).c_str());
    }
    HWND skills = GetDlgItem(dialog, SkillsList);
    SendMessageA(skills, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    ListRows::AddColumn(skills, "Value", 75, LVCFMT_CENTER);
    ListRows::AddColumn(skills, "Skill", 120, LVCFMT_CENTER);
    for (int skill = 0; skill < SkillCount; ++skill)
        ListRows::Append(skills, skill);
    state->images = ActorItemList::Setup(dialog);
    // Comes after the default IDs are set and before AutoCalculate, so that a new NPC is
    // calculated with the race and class shown.
    state->working->ResolveRaceClassFaction();
    // A new NPC starts with calculation on, an existing one keeps its own setting. Calculating
    // before FillControls lets the controls open with the results.
    if (!state->edited || state->edited->IsAutoCalc()) {
        state->autoCalc = true;
        DialogSetChecked(dialog, AutoCalcCheck, true);
        state->working->SetAutoCalc(true);
        state->working->AutoCalculate();
        SetCalculatedEditsEnabled(dialog, false);
    }
    SetDlgItemInt(dialog, LevelEdit, state->working->GetData().level, FALSE);
    FillControls(dialog, state, true);
    // The compare function reads the values through this pointer; while it is null, each
    // comparison by value gives the same result and the order means nothing.
    EditedNPC = state->working.get();
    SortSkills(dialog);
    ActorItemList::Fill(dialog, state->items);
    ActorItemList::Sort(dialog, state->items);
    FinishOpening(dialog, state);
    return true;
}

void Read(HWND dialog, NPCState* state) {
    state->working->ReadDialog(dialog);
}

// Moves the working copy into the record. The use count hook takes both NPCs, so it has to run
// while the record still has its old contents, before CopyFrom makes them alike.
void WriteBack(NPCState* state, const std::string& id) {
    VRK3ObjectNPC* npc = state->edited;
    VRK3ObjectNPC* copy = state->working.get();
    if (GetDialogHooks().adjustContentUseCounts) GetDialogHooks().adjustContentUseCounts(npc, copy);
    const std::string model = copy->GetModel();
    const bool newModel = strcasecmp(npc->GetModel(), model.c_str()) != 0;
    // The old model is released while the record still names it, since CopyFrom comes after. A
    // difference in case alone counts as no change.
    if (newModel) npc->ReleaseModel();
    npc->CopyFrom(copy, false);
    // The ID typed is the record's, whatever the copy carries over.
    npc->SetID(id.c_str());
    npc->SetModified(true);
    // What was worn was chosen from the old contents, so everything is taken off and chosen again
    // before the 3D is refreshed.
    npc->UnequipAll();
    npc->EquipBestItems();
    npc->Refresh3D();
}

BOOL OnCommand(HWND dialog, NPCState* state, WORD id, WORD code) {
    // The shared commands come first and are offered even while `ready` is false; the test below
    // holds back only the NPC's own controls.
    if (OnCommonCommand(dialog, state, id, code, &Read, &WriteBack)) return TRUE;
    if (!state->items.ready) return FALSE;
    VRK3ObjectNPC* npc = state->working.get();
    if ((id == RaceCombo || id == ClassCombo || id == FactionCombo || id == RankCombo) &&
        code == CBN_SELCHANGE) {
        const std::string text = DialogGetText(dialog, id);
        if (id == RaceCombo) {
            npc->SetRaceId(text.c_str());
            // A head or hair chosen for the former race is dropped, as it is below when the sex
            // changes.
            npc->ClearHeadAndHair();
        } else if (id == ClassCombo) {
            npc->SetClassId(text.c_str());
        } else if (id == FactionCombo) {
            npc->SetFactionId(text.c_str());
            npc->FillRankCombo(dialog);
            return TRUE;
        } else {
            // With nothing selected the index is -1, which the clamp turns into rank 0 instead of
            // letting it wrap to 255.
            npc->GetData().rank =
                static_cast<std::uint8_t>(std::clamp(DialogGetSelectedEntry(dialog, RankCombo), 0, 255));
        }
        Recalculate(dialog, state);
        return TRUE;
    }
    if ((id == HeadList || id == HairList) && code == LBN_SELCHANGE) {
        OnBodyPartChosen(dialog, state, id);
        return TRUE;
    }
    if (id == FemaleCheck && code == BN_CLICKED) {
        npc->SetActorFlag(VRK3ObjectNPC::FemaleFlag, DialogIsChecked(dialog, FemaleCheck));
        npc->ClearHeadAndHair();
        Recalculate(dialog, state);
        return TRUE;
    }
    if (id == LevelEdit && code == EN_CHANGE) {
        // The limit applies before the value is narrowed to 16 bits, so 70000 becomes 65535 and
        // does not wrap to 4464.
        npc->GetData().level = static_cast<std::uint16_t>(GetDlgItemIntClamped(dialog, LevelEdit, 0, 65535));
        Recalculate(dialog, state);
        return TRUE;
    }
    if (id == AutoCalcCheck && code == BN_CLICKED) {
        SetAutoCalculation(dialog, state, DialogIsChecked(dialog, AutoCalcCheck));
        return TRUE;
    }
    return FALSE;
}

} // namespace

INT_PTR NPCDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        OnInit(dialog, reinterpret_cast<const OBJECT_DIALOG_PARAMS*>(lParam));
        return TRUE;
    }
    // The pointer may name this dialog's working copy, so it is cleared before the message goes on
    // to the shared handling.
    if (message == WM_DESTROY) EditedNPC = nullptr;
    NPCState* state = StateOf<NPCState>(dialog);
    if (!state) return FALSE;
    if (message == WM_COMMAND) return OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
    if (message == WM_NOTIFY && static_cast<int>(reinterpret_cast<NMHDR*>(lParam)->idFrom) == SkillsList) {
        // The return value of a dialog procedure only says that the message was handled. The
        // notice's own result, such as TRUE to refuse a label edit, has to go through
        // DWLP_MSGRESULT.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT,
                          OnSkillsNotify(dialog, state, reinterpret_cast<NMHDR*>(lParam)));
        return TRUE;
    }
    // Calculated NPCs take no spells by hand.
    return OnCommonMessage(dialog, state, message, lParam, !state->autoCalc) ? TRUE : FALSE;
}
