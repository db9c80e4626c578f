#pragma once
// What the Creature and NPC dialogs share around their working copy: the
// state block kept in the window's user data, the steps of opening that are
// the same for both, OK, the commands and messages both handle alike, and
// closing. `Record` is VRK3ObjectCREA or VRK3ObjectNPC; each dialog keeps
// only what is its own kind's.
#include "actors/AIPackages.h"
#include "dialogs/ActorItemList.h"
#include "dialogs/DialogUtilities.h"
#include "dialogs/ObjectDialogParams.h"
#include "objects/ComboFillers.h"
#include "platform/ui/WinUser.h"
#include "records/DialogControls.h"

#include <memory>
#include <string>

namespace ActorDialog {

constexpr int LevelEdit = 1063;
constexpr int FirstAttribute = 1600;
constexpr int HealthEdit = 1024, MagickaEdit = 1178, FatigueEdit = 1179;
constexpr int BloodCombo = 1170;
constexpr int AnimationButton = 1206, DialogueButton = 1207;
constexpr win::UINT ObjectsDropped = 1031, ScriptsChanged = 1051;
constexpr int MaxIDLength = 23, MaxNameLength = 31;

template <class Record> struct State {
    // First, as the reference panel and the openers read the block as the parameters.
    OBJECT_DIALOG_PARAMS params;
    std::unique_ptr<Record> working = std::make_unique<Record>();
    Record* edited = nullptr; // null while a new actor is made
    ActorItemList::View items = ActorItemList::ViewOf(working.get());
    win::HIMAGELIST images = nullptr;
    win::HWND animationWindow = nullptr;
};

template <class S> S* StateOf(win::HWND dialog) {
    return reinterpret_cast<S*>(win::GetWindowLongPtrA(dialog, win::GWLP_USERDATA));
}

// The state block in the window's user data, the parameters copied, the
// blood textures listed.
template <class S> S* Create(win::HWND dialog, const OBJECT_DIALOG_PARAMS* params) {
    auto* state = new S();
    if (params) state->params = *params;
    win::SetWindowLongPtrA(dialog, win::GWLP_USERDATA, reinterpret_cast<win::LONG_PTR>(state));
    ActorItemList::FillBloodCombo(dialog);
    return state;
}

// Editing: "Save", the working copy takes the edited actor with its model,
// and the edited actor's travel markers show. New: a wander package.
template <class S> void StartWorkingCopy(win::HWND dialog, S* state) {
    if (state->edited) {
        win::SetDlgItemTextA(dialog, win::IDOK, "Save");
        state->working->CopyFrom(state->edited, false);
        if (*state->working->GetModel()) state->working->LoadModel();
        ActorItemList::ShowTravelMarkersOf(state->edited, true);
    } else {
        AddDefaultWanderPack(state->working->GetAIPackList());
    }
}

// Level, the eight attributes and the three pools.
inline void ClampStatistics(win::HWND dialog) {
    ClampEditField(win::GetDlgItem(dialog, LevelEdit), 0, 65535, true);
    for (int k = 0; k < 8; ++k)
        ClampEditField(win::GetDlgItem(dialog, FirstAttribute + k), 0, 255, true);
    for (int id : {HealthEdit, MagickaEdit, FatigueEdit})
        ClampEditField(win::GetDlgItem(dialog, id), 0, 65535, true);
}

// The last steps of opening: "Animation" only for a model with animation
// groups, the ID and name limits, "Dialogue" only for a stored actor, shown
// and ready.
template <class S> void FinishOpening(win::HWND dialog, S* state) {
    DialogEnableControl(dialog, AnimationButton,
                        ActorItemList::AnimationGroups(state->working.get()) != nullptr);
    win::SendDlgItemMessageA(dialog, DialogControl::ID, win::EM_LIMITTEXT, MaxIDLength, 0);
    win::SendDlgItemMessageA(dialog, DialogControl::Name, win::EM_LIMITTEXT, MaxNameLength, 0);
    if (!state->edited) DialogEnableControl(dialog, DialogueButton, false);
    win::ShowWindow(dialog, win::SW_SHOW);
    state->items.ready = true;
}

// OK: `read` puts the controls into the working copy, `writeBack` gives the
// edited actor the working copy under the typed ID.
template <class S, class Read, class WriteBack>
void OnOK(win::HWND dialog, S* state, Read read, WriteBack writeBack) {
    ActorItemList::OKSteps steps;
    steps.read = [dialog, state, read] { read(dialog, state); };
    steps.writeBack = [state, writeBack](const std::string& id) { writeBack(state, id); };
    steps.release = [state]() -> VRK3Actor* {
        state->items.actor = nullptr;
        state->items.fill = nullptr;
        state->items.text = nullptr;
        return state->working.release();
    };
    ActorItemList::FinishOK(dialog, state->edited, state->working.get(), state->params, steps);
}

// The commands both dialogs handle alike; true when this was one.
template <class S, class Read, class WriteBack>
bool OnCommonCommand(win::HWND dialog, S* state, int id, int code, Read read, WriteBack writeBack) {
    if (ActorItemList::OnButton(dialog, id, state->working.get(), state->edited, state->animationWindow))
        return true;
    switch (id) {
    case win::IDOK:
        OnOK(dialog, state, read, writeBack);
        return true;
    case win::IDCANCEL:
        win::DestroyWindow(dialog);
        return true;
    case DialogControl::ArtFile:
        if (code == win::BN_CLICKED) ActorItemList::PickModel(dialog, state->working.get());
        return true;
    default:
        break;
    }
    if (!state->items.ready) return false;
    if (id == BloodCombo && code == win::CBN_SELCHANGE) {
        const int blood = DialogGetSelectedEntry(dialog, BloodCombo);
        state->working->SetBloodType(blood < 0 ? 0 : blood);
        return true;
    }
    if (id == FirstAttribute && code == win::EN_CHANGE) {
        ActorItemList::ShowEncumbranceLimit(dialog);
        return true;
    }
    return false;
}

// The messages both dialogs handle alike, after their own; `spells` is
// whether dropped spells are taken. True when this was one.
template <class S>
bool OnCommonMessage(win::HWND dialog, S* state, win::UINT message, win::LPARAM lParam, bool spells) {
    switch (message) {
    case win::WM_NOTIFY:
        win::SetWindowLongPtrA(
            dialog, win::DWLP_MSGRESULT,
            ActorItemList::Notify(dialog, state->items, reinterpret_cast<win::NMHDR*>(lParam)));
        return true;
    case ObjectsDropped:
        ActorItemList::Drop(dialog, state->items, lParam, spells);
        return true;
    case ScriptsChanged:
        ActorItemList::RefillScripts(dialog);
        return true;
    case win::WM_CLOSE:
        win::DestroyWindow(dialog);
        return true;
    case win::WM_DESTROY:
        ActorItemList::Closed(state->edited, state->working.get(), state->images);
        win::SetWindowLongPtrA(dialog, win::GWLP_USERDATA, 0);
        delete state;
        return true;
    default:
        return false;
    }
}

} // namespace ActorDialog
