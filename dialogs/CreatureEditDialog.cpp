// The Creature dialog: everything is edited on a working copy; OK writes it
// back (or renames, or stores a new creature), Cancel drops it.
#include "dialogs/ActorDialogState.h"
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

using namespace ActorDialog;

constexpr int TypeCombo = 1050;
constexpr int CombatEdit = 1046, MagicEdit = 1047, StealthEdit = 1048;
// The first IDs of two runs of three, so a minimum and its maximum lie 3 apart: 1199 with 1202,
// 1200 with 1203, 1201 with 1204. OnAttack and the loop in OnInit rely on this spacing.
constexpr int FirstAttackMin = 1199, FirstAttackMax = 1202;
constexpr int SoundGenCombo = 1171;
constexpr int BipedCheck = 1007, NoneCheck = 1221, FliesCheck = 1218, WalksCheck = 1219, SwimsCheck = 1217;

using CreatureState = ActorDialog::State<VRK3ObjectCREA>;

// Lists the other creatures of the store after a blank entry with data 0, which stands for no
// choice and is selected at first. The edited creature is left out so that it cannot be picked for
// itself.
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
void OnAttack(HWND dialog, CreatureState* state, int id) {
    // With id 1200 the field is a minimum and its partner is 1203; with id 1203 it is a maximum
    // and the partner is 1200.
    const bool minimum = id < FirstAttackMax;
    const int other = minimum ? id + 3 : id - 3;
    const int value = GetDlgItemIntClamped(dialog, id, 0, 2147483647);
    const int otherValue = GetDlgItemIntClamped(dialog, other, 0, 2147483647);
    // Equal values count as in order. Typing 12 as a minimum beside a maximum of 8 gets past this
    // line and sets the maximum to 12; typing 5 as a maximum beside a minimum of 9 lowers the
    // minimum to 5.
    if (minimum ? value <= otherValue : value >= otherValue) return;
    // SetDlgItemInt makes the other field send EN_CHANGE at once. OnCommand passes attack changes
    // on only while `ready` is set, so clearing it keeps this correction from being handled as
    // typing.
    state->items.ready = false;
    SetDlgItemInt(dialog, other, static_cast<UINT>(value), FALSE);
    state->items.ready = true;
}

// "Biped" and "None" exclude each other and the three ways of moving.
void OnMovementKind(HWND dialog, int id) {
    // Checking either box clears and disables the three movement boxes and clears the other kind.
    // Unchecking it enables the three again, still cleared; their earlier state is not restored.
    const bool on = DialogIsChecked(dialog, id);
    for (int box : {FliesCheck, SwimsCheck, WalksCheck}) {
        if (on) DialogSetChecked(dialog, box, false);
        DialogEnableControl(dialog, box, !on);
    }
    if (on) DialogSetChecked(dialog, id == BipedCheck ? NoneCheck : BipedCheck, false);
}

void OnInit(HWND dialog, const OBJECT_DIALOG_PARAMS* params) {
    CreatureState* state = Create<CreatureState>(dialog, params);
    // Null when the object handed in is not a creature; FillSoundGenCombo then leaves nothing out.
    state->edited = dynamic_cast<VRK3ObjectCREA*>(state->params.object);
    FillSoundGenCombo(dialog, state->edited);
    // The steps below read the level and the fields from state->working, so the copy has to exist
    // before them.
    StartWorkingCopy(dialog, state);
    // The entry's data is the type's index, 0 to 3, so the type can be told from the data whatever
    // the order of the entries.
    for (int type = 0; type < 4; ++type)
        DialogAddEntry(dialog, TypeCombo, VRK3ObjectCREA::TypeNames[type], type);
    ClampStatistics(dialog);
    for (int id : {CombatEdit, MagicEdit, StealthEdit})
        ClampEditField(GetDlgItem(dialog, id), 0, 255, true);
    // Each pass covers one attack, the minimum and the maximum 3 IDs above it: 1199 and 1202
    // first, 1201 and 1204 last.
    for (int k = 0; k < 3; ++k) {
        MagicDialog::ClampWhole(dialog, FirstAttackMin + k);
        MagicDialog::ClampWhole(dialog, FirstAttackMax + k);
    }
    FillScriptCombo(dialog);
    state->images = ActorItemList::Setup(dialog);
    SetDlgItemInt(dialog, LevelEdit, static_cast<UINT>(state->working->GetLevel()), FALSE);
    // Comes after the combos have been filled, so that the values of the working copy find their
    // entries.
    state->working->FillDialog(dialog);
    // After the fill, whose encumbrance text has no weight yet: the list's has.
    ActorItemList::Fill(dialog, state->items);
    ActorItemList::Sort(dialog, state->items);
    // Kept last, when the fields and the item list already hold the creature's data.
    FinishOpening(dialog, state);
}

// Moves the fields into the working copy only; the stored creature changes in WriteBack. Both are
// passed to OnCommonCommand as the creature's own part of the shared handling.
void Read(HWND dialog, CreatureState* state) {
    state->working->ReadDialog(dialog);
}

// Same ID, or a rename: the stored creature takes the working copy.
void WriteBack(CreatureState* state, const std::string& id) {
    VRK3ObjectCREA* creature = state->edited;
    VRK3ObjectCREA* copy = state->working.get();
    // Called before CopyFrom, while the stored creature still has its old contents and the copy
    // has the new ones; afterwards there would be no difference left to count.
    if (GetDialogHooks().adjustContentUseCounts) GetDialogHooks().adjustContentUseCounts(creature, copy);
    const std::string model = copy->GetModel();
    // Compared without regard to case, so a path that differs only in capitals keeps the loaded
    // model.
    const bool newModel = strcasecmp(creature->GetModel(), model.c_str()) != 0;
    // The old model is released before the copy is taken, while the creature still has its old
    // path. The new one is built after the copy, from the string kept above.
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

BOOL OnCommand(HWND dialog, CreatureState* state, WORD id, WORD code) {
    // The shared handling goes first, and the creature's own controls are looked at only when it
    // reports the command as not handled.
    if (OnCommonCommand(dialog, state, id, code, &Read, &WriteBack)) return TRUE;
    if (id == BipedCheck || id == NoneCheck) {
        if (code == BN_CLICKED) OnMovementKind(dialog, id);
        return TRUE;
    }
    // Covers the six attack fields, 1199 to 1204. Changes that arrive while `ready` is off come
    // from the dialog filling its own fields and are not checked.
    if (state->items.ready && code == EN_CHANGE && id >= FirstAttackMin && id < FirstAttackMax + 3) {
        OnAttack(dialog, state, id);
        return TRUE;
    }
    return FALSE;
}

} // namespace

INT_PTR CreatureDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Here lParam carries the opening parameters. It is handled before the state lookup because
    // OnInit creates the state; other messages that come earlier find none and return FALSE.
    if (message == WM_INITDIALOG) {
        OnInit(dialog, reinterpret_cast<const OBJECT_DIALOG_PARAMS*>(lParam));
        return TRUE;
    }
    CreatureState* state = StateOf<CreatureState>(dialog);
    if (!state) return FALSE;
    if (message == WM_COMMAND) return OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
    // Dropped spells are always taken.
    return OnCommonMessage(dialog, state, message, lParam, true) ? TRUE : FALSE;
}
