// The reference panel's per-instance data: "Extra Data" (owner, the owner's
// global variable or faction rank, the value and the soul), the lock with its
// key and trap, and "Apply to Selection".
#include "dialogs/DialogUtilities.h"
#include "dialogs/ReferencePanel.h"
#include "dialogs/ReferencePanelState.h"
#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "objects/VRK3Faction.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/LinkList.h"
#include "records/ObjectList.h"
#include "records/VRK3File.h"
#include "world/BuiltInObjects.h"
#include "world/ItemTraits.h"
#include "world/VRK3ItemData.h"
#include "world/VRK3Reference.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

using namespace win;
using namespace ReferenceControl;

namespace {

constexpr std::uint32_t TagFACT = MakeTag("FACT");

// Combo entries carry a record's address as their data; the handlers cast it back, so an entry is
// good for as long as its record lives.
std::intptr_t Data(const void* record) {
    return reinterpret_cast<std::intptr_t>(record);
}

bool IsFaction(VRK3Form* owner) {
    return owner && owner->GetTag() == TagFACT;
}

// What the value field counts: the stack of gold and ammunition, else the
// uses or condition left.
bool ValueIsCount(BoundObject* base) {
    return IsGold(base) || ItemTraits::IsAmmunition(base);
}

// The value given to fresh item data when "Extra Data" is ticked. The first kind that matches
// decides: a tool starts with its uses, an object with condition at its condition, ammunition as a
// stack of 1, gold at its gold value, anything else at 0.
std::int32_t DefaultValue(BoundObject* base) {
    if (ItemTraits::IsTool(base)) return ItemTraits::Uses(base);
    if (ItemTraits::HasCondition(base)) return ItemTraits::Condition(base);
    if (ItemTraits::IsAmmunition(base)) return 1;
    if (IsGold(base)) return GetGoldValue(base);
    return 0;
}

void EnableValue(HWND panel, BoundObject* base, bool enable) {
    const bool carriesValue =
        ItemTraits::IsTool(base) || ItemTraits::HasCondition(base) || ValueIsCount(base);
    DialogEnableControl(panel, Value, enable && carriesValue);
}

// Rebuilds both lists from the loaded objects and selects what the lock holds. The blank first
// entry carries 0, which OnKeyOrTrap reads back as a null record, so choosing it clears the key or
// trap.
void FillKeyAndTrap(HWND panel, const VRK3LockData* lock) {
    DialogResetContent(panel, Key);
    DialogResetContent(panel, Trap);
    DialogAddEntry(panel, Key, "", 0);
    DialogAddEntry(panel, Trap, "", 0);
    DataHandler* handler = DataHandler::Current();
    if (handler && handler->GetObjects()) {
        for (VRK3Object* object = handler->GetObjects()->First(); object; object = object->GetNext()) {
            if (object->GetTag() == MakeTag("MISC"))
                DialogAddEntry(panel, Key, object->GetID(), Data(object));
            if (object->GetTag() == MakeTag("SPEL") && ItemTraits::IsValidTrap(object))
                DialogAddEntry(panel, Trap, object->GetID(), Data(object));
        }
    }
    // The blank entry is the fallback in three cases: no lock, a lock without a key, and a key
    // that the list does not hold. The trap below follows the same rule.
    if (!lock || !lock->key || !DialogSelectEntryByData(panel, Key, Data(lock->key)))
        DialogSelectComboExact(panel, Key, "");
    if (!lock || !lock->trap || !DialogSelectEntryByData(panel, Trap, Data(lock->trap)))
        DialogSelectComboExact(panel, Trap, "");
}

// The owners: every faction, then every NPC; the souls a gem of the base
// object's value can hold.
void FillOwnersAndSouls(HWND panel, BoundObject* base) {
    DialogResetContent(panel, Owner);
    DialogAddEntry(panel, Owner, "", 0);
    DataHandler* handler = DataHandler::Current();
    if (!handler) return;
    if (LinkList* factions = handler->GetRecordList(DataHandler::Factions)) {
        for (LinkListNode* node = factions->Head(); node; node = node->next) {
            auto* faction = node->As<VRK3Form>();
            const std::string text = std::string("Faction ") + faction->GetID();
            DialogAddEntry(panel, Owner, text.c_str(), Data(faction));
        }
    }
    DialogResetContent(panel, Soul);
    // The blank soul carries -1, not 0 as in the other record lists; OnSoul tests for that number
    // and stores null.
    DialogAddEntry(panel, Soul, "", -1);
    const bool gem = IsSoulGem(base);
    const auto soulValue = GetReferencePanelServices().soulValue;
    // A gem holds its value times the setting, cut to a whole number. With a value of 15 and a
    // setting of 2.5 the product is 37.5, so the limit is 37: a creature of soul 37 is offered,
    // one of 38 is not.
    const std::int32_t most =
        gem ? static_cast<std::int32_t>(static_cast<float>(base->GetValue()) *
                                        GetGameSettingFloat(GameSettingRow::SoulGemMult))
            : 0;
    // One walk over the objects serves both lists. NPCs are added after the factions filled in
    // above; creatures are looked at just for a soul gem and when the soul service is installed,
    // and a soul of 0 is left out.
    for (VRK3Object* object = handler->GetObjects() ? handler->GetObjects()->First() : nullptr; object;
         object = object->GetNext()) {
        if (object->GetTag() == MakeTag("NPC_")) DialogAddEntry(panel, Owner, object->GetID(), Data(object));
        if (gem && object->GetTag() == MakeTag("CREA") && soulValue) {
            const std::int32_t soul = soulValue(object);
            if (soul != 0 && soul <= most) DialogAddEntry(panel, Soul, object->GetID(), Data(object));
        }
    }
}

// The owner's variable or rank list for the selected owner; the stored
// value is set by the caller.
void FillOwnerVariables(HWND panel, VRK3Form* owner) {
    // The entry data means one of two things: a rank number for a faction, the address of a global
    // for any other owner. StoreOwnerVariable makes the same choice by the owner in the item data,
    // so the owner must be stored before this list reports a selection.
    DialogResetContent(panel, OwnerVariable);
    if (!owner) {
        DialogEnableControl(panel, OwnerVariable, false);
        return;
    }
    if (IsFaction(owner)) {
        // No rank is -1 here, since 0 is the number of the first rank.
        DialogAddEntry(panel, OwnerVariable, "", -1);
        if (auto* faction = dynamic_cast<VRK3Faction*>(owner))
            for (int rank = 0; rank < FactionData::RankCount; ++rank) {
                const char* name = faction->GetRankName(rank);
                // Ranks without a name get no entry, so an entry's place in the list is not its
                // rank. With names at ranks 0 and 2 alone, entries 1 and 2 carry 0 and 2.
                if (name && *name) DialogAddEntry(panel, OwnerVariable, name, rank);
            }
    } else {
        DialogAddEntry(panel, OwnerVariable, "", 0);
        DataHandler* handler = DataHandler::Current();
        if (LinkList* globals = handler ? handler->GetRecordList(DataHandler::Globals) : nullptr)
            for (LinkListNode* node = globals->Head(); node; node = node->next)
                DialogAddEntry(panel, OwnerVariable, node->As<VRK3Form>()->GetID(), Data(node->item));
    }
    DialogEnableControl(panel, OwnerVariable, true);
}

void StoreOwnerVariable(HWND panel, VRK3ItemData* data) {
    // Without a selected entry, as when typed text matches none, the stored variable or rank stays
    // as it is.
    if (!data || DialogGetSelectedEntry(panel, OwnerVariable) < 0) return;
    const std::intptr_t value = DialogGetSelectedData(panel, OwnerVariable, 0);
    // A faction takes a rank and no variable. For another owner the rank is left alone here, as
    // OnOwner has already set it to -1.
    if (IsFaction(data->owner)) {
        data->rank = static_cast<std::int32_t>(value);
        data->ownerVariable = nullptr;
    } else {
        data->ownerVariable = reinterpret_cast<VRK3Form*>(value);
    }
}

// Stores the chosen owner, drops what belonged to the former one, then rebuilds the variable or
// rank list to suit. It also runs when Fill replays the stored owner, and it resets the variable
// and rank then too; Fill puts them back afterwards.
void OnOwner(HWND panel, ReferencePanelState* state) {
    VRK3Reference* reference = state->reference;
    // Opening the panel replays the stored owner: that changes nothing.
    if (!state->filling) reference->SetModified(true);
    auto* owner = reinterpret_cast<VRK3Form*>(DialogGetSelectedData(panel, Owner, 0));
    VRK3ItemData* data = reference->GetItemData();
    if (data) {
        data->owner = owner;
        data->ownerVariable = nullptr;
        data->rank = -1;
    }
    FillOwnerVariables(panel, owner);
    // Without an owner the list has just been emptied and switched off, so there is no first entry
    // to select.
    if (!owner) return;
    DialogSelectEntry(panel, OwnerVariable, 0);
    // Runs StoreOwnerVariable for the blank first entry, which writes a null variable, or rank -1
    // for a faction.
    SendPanelCommand(panel, OwnerVariable, CBN_SELCHANGE);
}

// Creates or removes the reference's item data to match the check box. Unticking discards owner,
// value and soul together; ticking starts again from defaults and does not bring back what was
// removed.
void OnExtraData(HWND panel, ReferencePanelState* state) {
    BoundObject* base = state->Base();
    if (!DialogIsChecked(panel, ExtraData)) {
        DialogSelectComboExact(panel, Owner, "");
        DialogSelectComboExact(panel, Soul, "");
        DialogResetContent(panel, OwnerVariable);
        // Emptying the field sends EN_CHANGE, so OnValue runs here while the item data still
        // exists. What it writes goes with the removal on the next line.
        SetDlgItemTextA(panel, Value, "");
        state->reference->RemoveItemData();
        ReferencePanelData::DisableItemData(panel);
        return;
    }
    // The item data has to exist before the fields are set, since OnValue and OnSoul return at
    // once without it.
    state->reference->ResetItemData();
    DialogEnableControl(panel, Owner, true);
    DialogEnableControl(panel, ApplyToSelection, true);
    DialogEnableControl(panel, Soul, IsSoulGem(base));
    EnableValue(panel, base, true);
    // This also stores the default: the text change brings EN_CHANGE, and OnValue writes the
    // number into the new item data.
    SetDlgItemInt(panel, Value, static_cast<UINT>(DefaultValue(base)), TRUE);
    DialogSelectComboExact(panel, Owner, "");
    DialogSelectComboExact(panel, Soul, "");
}

void OnValue(HWND panel, ReferencePanelState* state) {
    VRK3ItemData* data = state->reference->GetItemData();
    // While Fill runs, the field is being set from the item data, and writing it back would put a
    // clamped copy over the stored value.
    if (state->filling || !data) return;
    const std::int32_t value = GetDlgItemIntClamped(panel, Value, 0, INT_MAX);
    // Count and condition are separate stores. Gold, ammunition and MISC objects write the count;
    // the rest, a tool's uses included, go through SetCondition.
    if (ValueIsCount(state->Base()) || PanelHasTag(state->Base(), "MISC"))
        data->count = value;
    else
        data->SetCondition(value);
}

void OnSoul(HWND panel, ReferencePanelState* state) {
    VRK3ItemData* data = state->reference->GetItemData();
    if (!data || DialogGetSelectedEntry(panel, Soul) < 0) return;
    const std::intptr_t soul = DialogGetSelectedData(panel, Soul, -1);
    data->soul = soul == -1 ? nullptr : reinterpret_cast<VRK3Object*>(soul);
}

// Creates or removes the lock data to match the check box. On removal the level, key and trap
// fields are blanked and switched off, so none of them shows a value the reference no longer has.
void OnLocked(HWND panel, ReferencePanelState* state) {
    if (!DialogIsChecked(panel, Locked)) {
        SetDlgItemTextA(panel, LockLevel, "");
        DialogSelectComboExact(panel, Key, "");
        DialogSelectComboExact(panel, Trap, "");
        state->reference->RemoveLockData();
        DialogEnableControl(panel, LockLevel, false);
        DialogEnableControl(panel, Key, false);
        DialogEnableControl(panel, Trap, false);
        return;
    }
    VRK3LockData* lock = state->reference->GetOrCreateLockData();
    // When no lock data can be had, the tick is taken back, so the box does not claim a lock that
    // is not there.
    if (!lock) {
        DialogSetChecked(panel, Locked, false);
        return;
    }
    lock->SetLocked(true);
    // Shows the level the lock already holds. The text change runs OnLockLevel, which stores it
    // again within 0 to 100 and marks the reference modified.
    SetDlgItemInt(panel, LockLevel, static_cast<UINT>(lock->level), TRUE);
    DialogEnableControl(panel, LockLevel, true);
    DialogEnableControl(panel, Key, true);
    DialogEnableControl(panel, Trap, true);
}

void OnLockLevel(HWND panel, ReferencePanelState* state) {
    VRK3LockData* lock = state->reference->GetLockData();
    if (state->filling || !lock) return;
    // The level is held between 0 and 100: typing 150 stores 100.
    lock->level = GetDlgItemIntClamped(panel, LockLevel, 0, 100);
    state->reference->SetModified(true);
}

void OnKeyOrTrap(HWND panel, ReferencePanelState* state, int id) {
    VRK3LockData* lock = state->reference->GetLockData();
    if (!lock || DialogGetSelectedEntry(panel, id) < 0) return;
    // A selection reported during Fill shows stored data and must not count as an edit.
    if (!state->filling) state->reference->SetModified(true);
    auto* record = reinterpret_cast<VRK3Object*>(DialogGetSelectedData(panel, id, 0));
    if (id == Key) {
        lock->key = record;
        // The Key list offers any MISC object, so the one picked is marked as a key here. The
        // blank entry gives null and marks nothing.
        if (record) ItemTraits::MarkAsKey(record);
    } else {
        lock->trap = record;
    }
}

// The references whose item data never takes an owner.
bool TakesNoOwner(VRK3Reference* reference) {
    // A reference without a base counts as taking no owner, which also keeps the tag tests below
    // from reading a null base. Actors, statics and leveled creatures are refused by tag; a light
    // is refused unless it can be carried.
    BoundObject* base = reference->GetBase();
    if (!base) return true;
    for (std::uint32_t tag : {MakeTag("STAT"), MakeTag("NPC_"), MakeTag("CREA"), MakeTag("LEVC")})
        if (base->GetTag() == tag) return true;
    return base->GetTag() == MakeTag("LIGH") && !ItemTraits::IsCarriedLight(base);
}

// Copies owner, owner variable and rank from the panel's reference to the selected ones. Value and
// soul stay as each target has them.
void OnApplyToSelection(ReferencePanelState* state) {
    const auto selection = GetReferencePanelServices().selection;
    // The service is asked twice: with no buffer for the number of objects, then with a buffer of
    // that size.
    std::vector<VRK3Object*> objects(selection ? static_cast<std::size_t>(selection(nullptr, 0)) : 0);
    if (selection && !objects.empty()) selection(objects.data(), static_cast<int>(objects.size()));
    const VRK3ItemData* source = state->reference->GetItemData();
    int changed = 0;
    for (VRK3Object* object : objects) {
        auto* reference = dynamic_cast<VRK3Reference*>(object);
        // The buffer starts out null, so a slot the second call did not fill ends the walk here.
        if (!reference) break;
        if (reference->IsEditorMarker() || reference->IsBlocked() || TakesNoOwner(reference)) continue;
        VRK3ItemData* data = reference->GetItemData();
        // A target without item data gets a fresh set first, and is passed over if none can be
        // made.
        if (!data) data = reference->ResetItemData();
        if (!data) continue;
        reference->MarkModified();
        data->owner = source ? source->owner : nullptr;
        data->ownerVariable = source ? source->ownerVariable : nullptr;
        data->rank = source ? source->rank : -1;
        // Counts the references written, not the size of the selection: of five selected, with one
        // static and one blocked, the message reports 3.
        ++changed;
    }
    char text[64];
    std::snprintf(text, sizeof text, "Change applied to %i objects.", changed);
    MessageBoxA(nullptr, text, "Apply to Selection", MB_OK);
}

} // namespace

namespace ReferencePanelData {

// "Extra Data" itself is not in the list: OnExtraData calls this after unticking, and the box must
// stay usable to be ticked again.
void DisableItemData(HWND panel) {
    for (int id : {Owner, OwnerVariable, Soul, Value, ApplyToSelection})
        DialogEnableControl(panel, id, false);
}

void DisableLock(HWND panel) {
    DialogSetChecked(panel, Locked, false);
    for (int id : {Locked, LockLevel, Key, Trap})
        DialogEnableControl(panel, id, false);
}

// Shows the stored data first, then builds the lists, and last replays the owner's selection,
// because the variable or rank list depends on which owner is selected. The caller keeps `filling`
// set meanwhile, so the handlers set off on the way do not take this for edits.
void Fill(HWND panel, ReferencePanelState* state) {
    VRK3Reference* reference = state->reference;
    BoundObject* base = state->Base();
    if (ItemTraits::IsTool(base))
        SetDlgItemTextA(panel, ValueLabel, "Uses Left");
    else if (ValueIsCount(base))
        SetDlgItemTextA(panel, ValueLabel, "Object Count");
    DialogEnableControl(panel, Soul, false);
    VRK3ItemData* data = reference->GetItemData();
    DialogSetChecked(panel, ExtraData, data != nullptr);
    DialogEnableControl(panel, ExtraData, true);
    if (!data) {
        DisableItemData(panel);
    } else {
        DialogEnableControl(panel, Owner, true);
        DialogEnableControl(panel, ApplyToSelection, true);
        SetDlgItemInt(panel, Value,
                      static_cast<UINT>(ValueIsCount(base) ? data->count : data->GetCondition()), TRUE);
        EnableValue(panel, base, true);
        if (IsSoulGem(base)) DialogEnableControl(panel, Soul, true);
    }
    VRK3LockData* lock = reference->GetLockData();
    DialogSetChecked(panel, Locked, lock != nullptr);
    DialogEnableControl(panel, Locked, true);
    for (int id : {LockLevel, Key, Trap})
        DialogEnableControl(panel, id, lock != nullptr);
    if (lock) SetDlgItemInt(panel, LockLevel, static_cast<UINT>(lock->level), TRUE);
    // Stays off until the replayed owner below switches it on through FillOwnerVariables.
    DialogEnableControl(panel, OwnerVariable, false);
    FillKeyAndTrap(panel, lock);
    FillOwnersAndSouls(panel, base);
    if (!data || !data->owner || !DialogSelectEntryByData(panel, Owner, Data(data->owner)))
        DialogSelectComboExact(panel, Owner, "");
    if (!data || !data->soul || !DialogSelectEntryByData(panel, Soul, Data(data->soul)))
        DialogSelectComboExact(panel, Soul, "");
    if (!data || !data->owner) return;
    // The owner's list, then its stored variable or rank selected again.
    VRK3Form* variable = data->ownerVariable;
    const std::int32_t rank = data->rank;
    // OnOwner answers this by setting the variable to null and the rank to -1 in the same item
    // data, so both had to be copied beforehand.
    SendPanelCommand(panel, Owner, CBN_SELCHANGE);
    if (IsFaction(data->owner)) {
        data->rank = rank;
        // Rank -1 means none and selects the blank entry, which is entry 0.
        if (rank < 0 || !DialogSelectEntryByData(panel, OwnerVariable, rank))
            DialogSelectEntry(panel, OwnerVariable, 0);
    } else {
        data->ownerVariable = variable;
        if (!variable || !DialogSelectEntryByData(panel, OwnerVariable, Data(variable)))
            DialogSelectEntry(panel, OwnerVariable, 0);
    }
    // Stores the entry now selected, so the item data and the list agree when the panel opens.
    SendPanelCommand(panel, OwnerVariable, CBN_SELCHANGE);
}

// True means the id belongs to this part of the panel, even when the notification code is one it
// ignores; false leaves the command to others.
bool OnCommand(HWND panel, ReferencePanelState* state, int id, int code) {
    switch (id) {
    case ExtraData:
        if (code == BN_CLICKED) OnExtraData(panel, state);
        return true;
    case Value:
        if (code == EN_CHANGE) OnValue(panel, state);
        return true;
    case Owner:
        if (code == CBN_SELCHANGE) OnOwner(panel, state);
        return true;
    case OwnerVariable:
        if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)
            StoreOwnerVariable(panel, state->reference->GetItemData());
        return true;
    case Soul:
        if (code == CBN_SELCHANGE) OnSoul(panel, state);
        return true;
    case ApplyToSelection:
        if (code == BN_CLICKED) OnApplyToSelection(state);
        return true;
    case Locked:
        if (code == BN_CLICKED) OnLocked(panel, state);
        return true;
    case LockLevel:
        if (code == EN_CHANGE) OnLockLevel(panel, state);
        return true;
    case Key:
    case Trap:
        if (code == CBN_SELCHANGE) OnKeyOrTrap(panel, state, id);
        return true;
    default:
        return false;
    }
}

} // namespace ReferencePanelData
