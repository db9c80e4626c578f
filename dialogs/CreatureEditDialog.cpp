// The Creature dialog: everything is edited on a working copy; OK writes it
// back (or renames, or stores a new creature), Cancel drops it.
#include "dialogs/ActorDialogs.h"
#include "dialogs/ActorItemList.h"

#include "actors/AIPackages.h"
#include "actors/TravelDestinations.h"
#include "actors/VRK3ObjectCONT.h"
#include "actors/VRK3ObjectCREA.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/DialogUtilities.h"
#include "dialogs/FilePickers.h"
#include "dialogs/ItemListOrder.h"
#include "dialogs/ListRows.h"
#include "dialogs/MagicDialogRules.h"
#include "dialogs/ObjectDialogParams.h"
#include "objects/ComboFillers.h"
#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "platform/Profile.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/AnimatedObject.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "records/ModelLoader.h"
#include "records/ObjectList.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3File.h"
#include "world/VRK3Reference.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

using namespace win;

namespace {

constexpr int TypeCombo = 1050;
constexpr int LevelEdit = 1063;
constexpr int FirstAttribute = 1600;
constexpr int HealthEdit = 1024, MagickaEdit = 1178, FatigueEdit = 1179;
constexpr int CombatEdit = 1046, MagicEdit = 1047, StealthEdit = 1048;
constexpr int FirstAttackMin = 1199, FirstAttackMax = 1202;
constexpr int SoundGenCombo = 1171, BloodCombo = 1170;
constexpr int BipedCheck = 1007, NoneCheck = 1221, FliesCheck = 1218, WalksCheck = 1219, SwimsCheck = 1217;
constexpr int AnimationButton = 1206, DialogueButton = 1207;
constexpr UINT ObjectsDropped = 1031, ScriptsChanged = 1051;
constexpr int MaxIDLength = 23, MaxNameLength = 31;

struct State {
    // First, as the reference panel and the openers read the block as the parameters.
    OBJECT_DIALOG_PARAMS params;
    std::unique_ptr<VRK3ObjectCREA> working = std::make_unique<VRK3ObjectCREA>();
    VRK3ObjectCREA* edited = nullptr;
    ActorItemList::View items;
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

void FillSoundGenCombo(HWND dialog, VRK3ObjectCREA* edited) {
    DialogResetContent(dialog, SoundGenCombo);
    DialogAddEntry(dialog, SoundGenCombo, "", 0);
    DataHandler* handler = DataHandler::Current();
    ObjectList* objects = handler ? handler->GetObjects() : nullptr;
    for (VRK3Object* object = objects ? objects->First() : nullptr; object; object = ObjectList::Next(object))
        if (object->GetTag() == MakeTag("CREA") && object != edited)
            DialogAddEntry(dialog, SoundGenCombo, object->GetID(), reinterpret_cast<std::intptr_t>(object));
    DialogSelectEntry(dialog, SoundGenCombo, 0);
}

// A minimum above its maximum raises the maximum, a maximum below its
// minimum lowers the minimum: the one typed last wins.
void OnAttack(HWND dialog, State* state, int id) {
    const bool minimum = id < FirstAttackMax;
    const int other = minimum ? id + 3 : id - 3;
    const int value = GetDlgItemIntClamped(dialog, id, 0, 2147483647);
    const int otherValue = GetDlgItemIntClamped(dialog, other, 0, 2147483647);
    if (minimum ? value <= otherValue : value >= otherValue) return;
    state->items.ready = false;
    SetDlgItemInt(dialog, other, static_cast<UINT>(value), FALSE);
    state->items.ready = true;
}

// "Biped" and "None" exclude each other and the three ways of moving.
void OnMovementKind(HWND dialog, int id) {
    const bool on = Checked(dialog, id);
    for (int box : {FliesCheck, SwimsCheck, WalksCheck}) {
        if (on) CheckDlgButton(dialog, box, BST_UNCHECKED);
        Enable(dialog, box, !on);
    }
    if (on) CheckDlgButton(dialog, id == BipedCheck ? NoneCheck : BipedCheck, BST_UNCHECKED);
}

void OnInit(HWND dialog, const OBJECT_DIALOG_PARAMS* params) {
    auto* state = new State();
    if (params) state->params = *params;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    state->items.actor = state->working.get();
    ActorItemList::FillBloodCombo(dialog);
    state->edited = dynamic_cast<VRK3ObjectCREA*>(state->params.object);
    FillSoundGenCombo(dialog, state->edited);
    if (state->edited) {
        SetDlgItemTextA(dialog, IDOK, "Save");
        state->working->CopyFrom(state->edited, false);
        if (*state->working->GetModel()) state->working->LoadModel();
        ActorItemList::ShowTravelMarkersOf(state->edited, true);
    } else {
        AddDefaultWanderPack(state->working->GetAIPackList());
    }
    for (int type = 0; type < 4; ++type)
        DialogAddEntry(dialog, TypeCombo, VRK3ObjectCREA::TypeNames[type], type);
    ClampEditField(GetDlgItem(dialog, LevelEdit), 0, 65535, true);
    for (int k = 0; k < 8; ++k)
        ClampEditField(GetDlgItem(dialog, FirstAttribute + k), 0, 255, true);
    for (int id : {HealthEdit, MagickaEdit, FatigueEdit})
        ClampEditField(GetDlgItem(dialog, id), 0, 65535, true);
    for (int id : {CombatEdit, MagicEdit, StealthEdit})
        ClampEditField(GetDlgItem(dialog, id), 0, 255, true);
    for (int k = 0; k < 3; ++k) {
        MagicDialog::ClampWhole(dialog, FirstAttackMin + k);
        MagicDialog::ClampWhole(dialog, FirstAttackMax + k);
    }
    FillScriptCombo(dialog);
    state->images = ActorItemList::Setup(dialog);
    ActorItemList::Fill(dialog, state->items);
    SetDlgItemInt(dialog, LevelEdit, static_cast<UINT>(state->working->GetLevel()), FALSE);
    state->working->FillDialog(dialog);
    Enable(dialog, AnimationButton, ActorItemList::AnimationGroups(state->working.get()) != nullptr);
    ActorItemList::Sort(dialog, state->items);
    SendDlgItemMessageA(dialog, DialogControl::ID, EM_LIMITTEXT, MaxIDLength, 0);
    SendDlgItemMessageA(dialog, DialogControl::Name, EM_LIMITTEXT, MaxNameLength, 0);
    if (!state->edited) Enable(dialog, DialogueButton, false);
    ShowWindow(dialog, SW_SHOW);
    state->items.ready = true;
}

// Same ID, or a rename: the stored creature takes the working copy.
void WriteBack(State* state, const std::string& id) {
    VRK3ObjectCREA* creature = state->edited;
    VRK3ObjectCREA* copy = state->working.get();
    if (GetDialogHooks().adjustContentUseCounts) GetDialogHooks().adjustContentUseCounts(creature, copy);
    const std::string model = copy->GetModel();
    const bool newModel = strcasecmp(creature->GetModel(), model.c_str()) != 0;
    if (newModel) creature->ReleaseModel();
    creature->CopyFrom(copy, false);
    // The ID the user typed is the record's, whatever the copy carries over.
    creature->SetID(id.c_str());
    if (newModel) {
        creature->SetModel(model.c_str());
        creature->Rebuild3D(model.c_str());
    }
    creature->SetModified(true);
}

void OnOK(HWND dialog, State* state) {
    ActorItemList::OKSteps steps;
    steps.read = [dialog, state] { state->working->ReadDialog(dialog); };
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
    case BipedCheck:
    case NoneCheck:
        if (code == BN_CLICKED) OnMovementKind(dialog, id);
        return TRUE;
    case DialogControl::ArtFile:
        if (code == BN_CLICKED) ActorItemList::PickModel(dialog, state->working.get());
        return TRUE;
    default:
        break;
    }
    if (!state->items.ready) return FALSE;
    if (code == EN_CHANGE && id >= FirstAttackMin && id < FirstAttackMax + 3) {
        OnAttack(dialog, state, id);
        return TRUE;
    }
    if (code == EN_CHANGE && id == FirstAttribute) {
        ActorItemList::ShowEncumbranceLimit(dialog);
        return TRUE;
    }
    if (id == BloodCombo && code == CBN_SELCHANGE) {
        const int blood = DialogGetSelectedEntry(dialog, BloodCombo);
        state->working->SetBloodType(blood < 0 ? 0 : blood);
        return TRUE;
    }
    return FALSE;
}

} // namespace

INT_PTR CreatureDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        OnInit(dialog, reinterpret_cast<const OBJECT_DIALOG_PARAMS*>(lParam));
        return TRUE;
    }
    State* state = StateOf(dialog);
    if (!state) return FALSE;
    switch (message) {
    case WM_COMMAND:
        return OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY:
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT,
                          ActorItemList::Notify(dialog, state->items, reinterpret_cast<NMHDR*>(lParam)));
        return TRUE;
    case ObjectsDropped:
        ActorItemList::Drop(dialog, state->items, lParam, true);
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
