// The NPC dialog: everything is edited on a working copy of the NPC; OK writes
// it back (or renames, or stores a new NPC), Cancel drops it. The statistics
// follow race, class, sex, level and rank while "Auto Calc All" is checked.
#include "dialogs/ActorDialogs.h"

#include "actors/AIPackages.h"
#include "actors/TravelDestinations.h"
#include "actors/VRK3ObjectNPC.h"
#include "dialogs/ActorItemList.h"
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

int SkillSortCode = 0;

namespace {

constexpr int RaceCombo = 1083, FemaleCheck = 1086, ClassCombo = 1158, LevelEdit = 1063;
constexpr int FactionCombo = 1168, RankCombo = 1169, BloodCombo = 1170;
constexpr int EssentialCheck = 1180, RespawnCheck = 1216, AutoCalcCheck = 1215;
constexpr int FirstAttribute = 1600, HealthEdit = 1024, MagickaEdit = 1178, FatigueEdit = 1179;
constexpr int DispositionEdit = 1005, ReputationEdit = 1006;
constexpr int SkillsList = 1087;
constexpr int AnimationButton = 1206, DialogueButton = 1207;
constexpr UINT ObjectsDropped = 1031, ScriptsChanged = 1051;
constexpr const char* NoModel = "Add Animation File";
constexpr int MaxIDLength = 23, MaxNameLength = 31;
// Disabled while the statistics are calculated.
constexpr int CalculatedEdits[] = {1600, 1601, 1602,       1603,        1604,        1605,
                                   1606, 1607, HealthEdit, MagickaEdit, FatigueEdit, ReputationEdit};

struct State {
    OBJECT_DIALOG_PARAMS params;
    std::unique_ptr<VRK3ObjectNPC> working = std::make_unique<VRK3ObjectNPC>();
    VRK3ObjectNPC* edited = nullptr;
    ActorItemList::View items;
    bool autoCalc = false;
    HIMAGELIST images = nullptr;
    HWND animationWindow = nullptr;
};

State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

void Enable(HWND dialog, int id, bool on) {
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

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

void FillRankCombo(HWND dialog, State* state) {
    DialogResetContent(dialog, RankCombo);
    if (VRK3Faction* faction = state->working->GetFaction()) faction->FillRankCombo(dialog, RankCombo, false);
    DialogSelectEntry(dialog, RankCombo, state->working->GetRank());
}

void SetCalculatedEditsEnabled(HWND dialog, bool enabled) {
    for (int id : CalculatedEdits)
        Enable(dialog, id, enabled);
}

// Every control but ID, name and script from the working copy (`full`: those too).
void FillControls(HWND dialog, State* state, bool full) {
    VRK3ObjectNPC* npc = state->working.get();
    const NPCData& data = npc->GetData();
    const bool ready = state->items.ready;
    state->items.ready = false;
    if (full) {
        SetDlgItemTextA(dialog, DialogControl::ID, npc->GetID());
        SetDlgItemTextA(dialog, DialogControl::Name, npc->GetName());
        DialogSelectComboExact(dialog, DialogControl::Script, npc->GetScriptID());
    }
    DialogSelectComboExact(dialog, RaceCombo, npc->GetRaceID());
    DialogSelectComboExact(dialog, ClassCombo, npc->GetClassID());
    DialogSelectComboExact(dialog, FactionCombo, npc->GetFactionID());
    FillRankCombo(dialog, state);
    CheckDlgButton(dialog, FemaleCheck, npc->IsFemale() ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dialog, LevelEdit, data.level, FALSE);
    CheckDlgButton(dialog, EssentialCheck, npc->IsEssential() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, RespawnCheck, npc->IsRespawn() ? BST_CHECKED : BST_UNCHECKED);
    for (int k = 0; k < NPCData::AttributeCount; ++k)
        SetDlgItemInt(dialog, FirstAttribute + k, data.attributes[k], FALSE);
    SetDlgItemInt(dialog, HealthEdit, data.health, FALSE);
    SetDlgItemInt(dialog, MagickaEdit, data.mana, FALSE);
    SetDlgItemInt(dialog, FatigueEdit, data.fatigue, FALSE);
    SetDlgItemInt(dialog, DispositionEdit, data.disposition, FALSE);
    SetDlgItemInt(dialog, ReputationEdit, data.reputation, FALSE);
    DialogSelectEntry(dialog, BloodCombo, npc->GetBloodType());
    SetDlgItemTextA(dialog, DialogControl::ArtFile, *npc->GetModel() ? npc->GetModel() : NoModel);
    ObjectDialogFlags::Fill(npc, dialog);
    InvalidateRect(GetDlgItem(dialog, SkillsList), nullptr, TRUE);
    ActorItemList::ShowEncumbranceLimit(dialog);
    state->items.ready = ready;
}

// The controls into the working copy (its skills are edited in place).
void ReadControls(HWND dialog, State* state) {
    VRK3ObjectNPC* npc = state->working.get();
    NPCData& data = npc->GetData();
    npc->SetID(DialogGetText(dialog, DialogControl::ID, MaxIDLength).c_str());
    npc->SetName(DialogGetText(dialog, DialogControl::Name, MaxNameLength).c_str());
    DataHandler* handler = DataHandler::Current();
    const std::string script = DialogGetText(dialog, DialogControl::Script);
    npc->SetScriptRecord(handler && !script.empty() ? handler->FindScript(script.c_str()) : nullptr);
    const std::string model = DialogGetText(dialog, DialogControl::ArtFile);
    npc->SetModel(strcasecmp(model.c_str(), NoModel) == 0 ? "" : model.c_str());
    data.level = static_cast<std::uint16_t>(GetDlgItemIntClamped(dialog, LevelEdit, 0, 65535));
    npc->SetActorFlag(VRK3ObjectNPC::FemaleFlag, Checked(dialog, FemaleCheck));
    npc->SetActorFlag(VRK3ObjectNPC::EssentialFlag, Checked(dialog, EssentialCheck));
    npc->SetActorFlag(VRK3ObjectNPC::RespawnFlag, Checked(dialog, RespawnCheck));
    npc->SetAutoCalc(Checked(dialog, AutoCalcCheck));
    for (int k = 0; k < NPCData::AttributeCount; ++k)
        data.attributes[k] =
            static_cast<std::uint8_t>(GetDlgItemIntClamped(dialog, FirstAttribute + k, 0, 255));
    data.health = static_cast<std::uint16_t>(GetDlgItemIntClamped(dialog, HealthEdit, 0, 65535));
    data.mana = static_cast<std::uint16_t>(GetDlgItemIntClamped(dialog, MagickaEdit, 0, 65535));
    data.fatigue = static_cast<std::uint16_t>(GetDlgItemIntClamped(dialog, FatigueEdit, 0, 65535));
    data.disposition = static_cast<std::uint8_t>(GetDlgItemIntClamped(dialog, DispositionEdit, 0, 100));
    data.reputation = static_cast<std::uint8_t>(GetDlgItemIntClamped(dialog, ReputationEdit, 0, 255));
    const int blood = DialogGetSelectedEntry(dialog, BloodCombo);
    npc->SetBloodType(blood < 0 ? 0 : blood);
    ObjectDialogFlags::Read(npc, dialog);
    npc->SetModified(true);
}

// After race, class, sex, level or rank changed.
void Recalculate(HWND dialog, State* state) {
    if (state->autoCalc) {
        state->working->AutoCalculate();
        ActorItemList::Fill(dialog, state->items);
    }
    FillControls(dialog, state, false);
}

int SkillListCompare(LPARAM a, LPARAM b, LPARAM code);

void SortSkills(HWND dialog) {
    ListRows::Sort(GetDlgItem(dialog, SkillsList), &SkillListCompare, SkillSortCode);
}

// The NPC being edited (EditedNPC) gives the values; equal keys never compare equal.
int SkillListCompare(LPARAM a, LPARAM b, LPARAM code) {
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

void OnSkillHeader(HWND dialog, int column) {
    if (column == 0)
        SkillSortCode = SkillSortCode == 0 ? 1 : SkillSortCode == 1 ? 0 : 1;
    else
        SkillSortCode = SkillSortCode == 2 ? 3 : SkillSortCode == 3 ? 2 : 2;
    SortSkills(dialog);
}

LRESULT OnSkillsNotify(HWND dialog, State* state, NMHDR* header) {
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText) return 0;
        const auto skill = static_cast<int>(info->item.lParam);
        if (skill < 0 || skill >= SkillCount) return 0;
        if (info->item.iSubItem == 0)
            ListRows::AnswerText(info, std::to_string(state->working->GetData().skills[skill]));
        else
            ListRows::AnswerText(info, GetSkillName(skill));
        return 0;
    }
    case LVN_BEGINLABELEDITA:
        return state->autoCalc ? TRUE : FALSE; // calculated skills are not typed
    case LVN_ENDLABELEDITA: {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        if (!state->items.ready || state->autoCalc || !info->item.pszText || info->item.iItem < 0) return 0;
        const auto skill =
            static_cast<int>(ListRows::DataOf(GetDlgItem(dialog, SkillsList), info->item.iItem));
        if (skill < 0 || skill >= SkillCount) return 0;
        int value = std::atoi(info->item.pszText);
        if (value < 0 || value > 255) value = 0; // out of range is stored as 0
        state->working->GetData().skills[skill] = static_cast<std::uint8_t>(value);
        ListRows::Redraw(GetDlgItem(dialog, SkillsList), info->item.iItem);
        return 0;
    }
    case LVN_COLUMNCLICK:
        EditedNPC = state->working.get();
        OnSkillHeader(dialog, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        return 0;
    default:
        return 0;
    }
}

void SetAutoCalculation(HWND dialog, State* state, bool on) {
    state->autoCalc = on;
    CheckDlgButton(dialog, AutoCalcCheck, on ? BST_CHECKED : BST_UNCHECKED);
    state->working->SetAutoCalc(on);
    SetCalculatedEditsEnabled(dialog, !on);
    if (on) Recalculate(dialog, state);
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
    auto* state = new State();
    if (params) state->params = *params;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    state->items.actor = state->working.get();
    ActorItemList::FillBloodCombo(dialog);
    state->edited = dynamic_cast<VRK3ObjectNPC*>(state->params.object);
    if (state->edited) {
        SetDlgItemTextA(dialog, IDOK, "Save");
        state->working->CopyFrom(state->edited, false);
        if (*state->working->GetModel()) state->working->LoadModel();
        if (LinkList* destinations = state->edited->GetAIData()->destinations)
            ShowTravelMarkers(destinations, false);
    } else {
        AddDefaultWanderPack(state->working->GetAIPackList());
    }
    ClampEditField(GetDlgItem(dialog, LevelEdit), 0, 65535, true);
    for (int k = 0; k < NPCData::AttributeCount; ++k)
        ClampEditField(GetDlgItem(dialog, FirstAttribute + k), 0, 255, true);
    for (int id : {HealthEdit, MagickaEdit, FatigueEdit})
        ClampEditField(GetDlgItem(dialog, id), 0, 65535, true);
    ClampEditField(GetDlgItem(dialog, DispositionEdit), 0, 100, true);
    ClampEditField(GetDlgItem(dialog, ReputationEdit), 0, 255, true);
    FillScriptCombo(dialog);
    FillRecords(dialog, FactionCombo, DataHandler::Factions, true);
    FillRecords(dialog, RaceCombo, DataHandler::Races, false);
    FillRecords(dialog, ClassCombo, DataHandler::Classes, false);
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
    state->working->ResolveRaceClassFaction();
    const bool calculate = !state->edited || state->edited->IsAutoCalc();
    if (calculate) {
        state->autoCalc = true;
        CheckDlgButton(dialog, AutoCalcCheck, BST_CHECKED);
        state->working->SetAutoCalc(true);
        state->working->AutoCalculate();
        SetCalculatedEditsEnabled(dialog, false);
    }
    FillControls(dialog, state, true);
    Enable(dialog, AnimationButton, ActorItemList::AnimationGroups(state->working.get()) != nullptr);
    EditedNPC = state->working.get();
    SortSkills(dialog);
    ActorItemList::Fill(dialog, state->items);
    ActorItemList::Sort(dialog, state->items);
    SendDlgItemMessageA(dialog, DialogControl::ID, EM_LIMITTEXT, MaxIDLength, 0);
    SendDlgItemMessageA(dialog, DialogControl::Name, EM_LIMITTEXT, MaxNameLength, 0);
    if (!state->edited) Enable(dialog, DialogueButton, false);
    ShowWindow(dialog, SW_SHOW);
    state->items.ready = true;
    return true;
}

void WriteBack(State* state, const std::string& id) {
    VRK3ObjectNPC* npc = state->edited;
    VRK3ObjectNPC* copy = state->working.get();
    if (GetDialogHooks().adjustContentUseCounts) GetDialogHooks().adjustContentUseCounts(npc, copy);
    const std::string model = copy->GetModel();
    const bool newModel = strcasecmp(npc->GetModel(), model.c_str()) != 0;
    if (newModel) npc->ReleaseModel();
    npc->CopyFrom(copy, false);
    // The ID typed is the record's, whatever the copy carries over.
    npc->SetID(id.c_str());
    npc->SetModified(true);
    npc->UnequipAll();
    npc->EquipBestItems();
    npc->Refresh3D();
}

void OnOK(HWND dialog, State* state) {
    ActorItemList::OKSteps steps;
    steps.read = [dialog, state] { ReadControls(dialog, state); };
    steps.writeBack = [state](const std::string& id) { WriteBack(state, id); };
    steps.release = [state]() -> VRK3Actor* {
        state->items.actor = nullptr;
        return state->working.release();
    };
    ActorItemList::FinishOK(dialog, state->edited, state->working.get(), state->params, steps);
}

BOOL OnCommand(HWND dialog, State* state, WORD id, WORD code) {
    if (ActorItemList::OnButton(dialog, id, state->working.get(), state->edited, state->animationWindow))
        return TRUE;
    switch (id) {
    case IDOK:
        OnOK(dialog, state);
        return TRUE;
    case IDCANCEL:
        DestroyWindow(dialog);
        return TRUE;
    case DialogControl::ArtFile:
        if (code == BN_CLICKED) ActorItemList::PickModel(dialog, state->working.get());
        return TRUE;
    default:
        break;
    }
    if (!state->items.ready) return FALSE;
    VRK3ObjectNPC* npc = state->working.get();
    if ((id == RaceCombo || id == ClassCombo || id == FactionCombo || id == RankCombo || id == BloodCombo) &&
        code == CBN_SELCHANGE) {
        const std::string text = DialogGetText(dialog, id);
        if (id == RaceCombo) {
            npc->SetRaceId(text.c_str());
            npc->ClearHeadAndHair();
        } else if (id == ClassCombo) {
            npc->SetClassId(text.c_str());
        } else if (id == FactionCombo) {
            npc->SetFactionId(text.c_str());
            FillRankCombo(dialog, state);
            return TRUE;
        } else if (id == RankCombo) {
            npc->GetData().rank =
                static_cast<std::uint8_t>(std::max(0, DialogGetSelectedEntry(dialog, RankCombo)));
        } else {
            const int blood = DialogGetSelectedEntry(dialog, BloodCombo);
            npc->SetBloodType(blood < 0 ? 0 : blood);
            return TRUE;
        }
        Recalculate(dialog, state);
        return TRUE;
    }
    if (id == FemaleCheck && code == BN_CLICKED) {
        npc->SetActorFlag(VRK3ObjectNPC::FemaleFlag, Checked(dialog, FemaleCheck));
        npc->ClearHeadAndHair();
        Recalculate(dialog, state);
        return TRUE;
    }
    if (id == LevelEdit && code == EN_CHANGE) {
        npc->GetData().level = static_cast<std::uint16_t>(GetDlgItemIntClamped(dialog, LevelEdit, 0, 65535));
        Recalculate(dialog, state);
        return TRUE;
    }
    if (id == FirstAttribute && code == EN_CHANGE) {
        ActorItemList::ShowEncumbranceLimit(dialog);
        return TRUE;
    }
    if (id == AutoCalcCheck && code == BN_CLICKED) {
        SetAutoCalculation(dialog, state, Checked(dialog, AutoCalcCheck));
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
    State* state = StateOf(dialog);
    if (message == WM_DESTROY) EditedNPC = nullptr;
    if (!state) return FALSE;
    switch (message) {
    case WM_COMMAND:
        return OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        const LRESULT answer = static_cast<int>(header->idFrom) == SkillsList
                                   ? OnSkillsNotify(dialog, state, header)
                                   : ActorItemList::Notify(dialog, state->items, header);
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, answer);
        return TRUE;
    }
    case ObjectsDropped:
        // Calculated NPCs take no spells by hand.
        ActorItemList::Drop(dialog, state->items, lParam, !state->autoCalc);
        return TRUE;
    case ScriptsChanged:
        ActorItemList::RefillScripts(dialog);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        ActorItemList::Closed(state->edited, state->working.get(), state->images);
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        delete state;
        return TRUE;
    default:
        return FALSE;
    }
}
