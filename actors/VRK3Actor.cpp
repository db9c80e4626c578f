/*
 * Applies the wearing rules, instance copying and inventory upkeep shared by the actor records.
 * Putting an item on works out which worn entries compete with it, takes them off, appends a new
 * entry and then restores the order at the end of the list; the look-ups by object or type walk
 * that same list and stop at the first match. Deleting a worn entry frees neither the object nor
 * the item data it points at, so an item leaves the worn list before its inventory line is reduced
 * or erased. A separate pass resolves the inventories of the store's actors, on one thread or
 * several, and settles the use counts of their items.
 */
#include "actors/VRK3Actor.h"

#include "records/DataHandler.h"
#include "records/ObjectList.h"
#include "records/ObjectListPick.h"
#include "records/ParallelWork.h"
#include "records/UseCountTally.h"
#include "records/VRK3File.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t TagWEAP = MakeTag("WEAP");
constexpr uint32_t TagAMMO = MakeTag("AMMO");
constexpr uint32_t TagARMO = MakeTag("ARMO");
constexpr uint32_t TagCLOT = MakeTag("CLOT");
constexpr uint32_t TagLOCK = MakeTag("LOCK");
constexpr uint32_t TagPROB = MakeTag("PROB");
constexpr uint32_t TagLIGH = MakeTag("LIGH");

constexpr uint8_t NoHoldGroup = 255;
constexpr uint8_t ThrowWeaponGroup = 140;
constexpr uint8_t OneHandGroup = 141;
// By weapon type: 141 WeaponOneHand, 142 WeaponTwoHand, 143 WeaponTwoWide,
// 139 BowAndArrow, 138 Crossbow, 140 ThrowWeapon.
constexpr uint8_t HoldGroups[14] = {141, 141, 142, 141, 142, 143, 143, 141, 142, 139, 138, 140, 255, 255};
constexpr size_t InstanceIDStemLength = 23;

bool Is(const VRK3Object* object, uint32_t tag) {
    return object && object->GetTag() == tag;
}

// The -1 for null matches no worn type and falls outside the hold group table.
int32_t TypeOf(VRK3Object* object) {
    return object ? object->GetTypeIndex() : -1;
}

// The tag has to be tested with the type because the numbers repeat between tags: 8 is a ring as
// clothing but a shield as armor.
bool IsClothingOf(VRK3Object* object, int32_t type) {
    return Is(object, TagCLOT) && TypeOf(object) == type;
}

bool IsArmorOf(VRK3Object* object, int32_t type) {
    return Is(object, TagARMO) && TypeOf(object) == type;
}

// Weapons, lockpicks and probes compete for the same hand, so equipping treats the three as one
// slot.
bool IsWeaponLike(VRK3Object* object) {
    return Is(object, TagWEAP) || Is(object, TagLOCK) || Is(object, TagPROB);
}

// A weapon whose type lies outside the table has no hold group and therefore counts as two-handed
// here.
bool IsTwoHandedWeapon(VRK3Object* object) {
    return Is(object, TagWEAP) && !IsOneHandedWeaponType(TypeOf(object));
}

} // namespace

uint8_t GetWeaponHoldGroup(int32_t weaponType) {
    return weaponType >= 0 && weaponType < 14 ? HoldGroups[weaponType] : NoHoldGroup;
}

// With the table above, types 0, 1, 3, 7 and 11 give true; type 9 has group 139 and gives false.
bool IsOneHandedWeaponType(int32_t weaponType) {
    const uint8_t group = GetWeaponHoldGroup(weaponType);
    return group == ThrowWeaponGroup || group == OneHandGroup;
}

VRK3Actor::VRK3Actor() = default;

// EquipItem makes the entries with new, so they have to be freed here; the worn objects themselves
// stay.
VRK3Actor::~VRK3Actor() {
    UnequipAll();
}

VRK3Actor* VRK3Actor::GetBaseActor() {
    return nullptr;
}

// The inventory gives 0 when it refuses the object (null, a reference or something that is no
// item), and the record then stays unmarked. Counts do not simply add up when one is negative: 3
// held and -2 added give -5.
int32_t VRK3Actor::AddItem(VRK3Object* object, int32_t count, bool replace) {
    const int32_t result = inventory_.AddObject(object, count, replace);
    if (result != 0) SetModified(true);
    return result;
}

// By default there is no gold: this answers 0 and SetGold drops its value, so a kind that keeps
// gold has to override both.
int32_t VRK3Actor::GetGold() {
    return 0;
}

void VRK3Actor::SetGold(int32_t) {}

bool VRK3Actor::CanSwim() {
    return true;
}

bool VRK3Actor::CanWalk() {
    return true;
}

bool VRK3Actor::CanFly() {
    return false;
}

bool VRK3Actor::IsOrganic() {
    return false;
}

uint32_t VRK3Actor::ReservedActorWord() {
    return 0;
}

void* VRK3Actor::ReservedActorLookup(uint32_t, uint32_t) {
    return nullptr;
}

// Only the low three bits of the index are kept, so the other actor flags cannot be overwritten: 3
// is stored as 0xC00, and 9 wraps to 1, stored as 0x400.
void VRK3Actor::SetBloodType(int32_t index) {
    flags_ = (flags_ & ~BloodTypeMask) | ((static_cast<uint32_t>(index) & 7u) << BloodTypeShift);
}

// Takes off one entry per call, so a caller that wants two gone calls twice. The object is read
// before the entry is freed, and the walk ends there because its node has left the list.
template <class Test> VRK3Object* VRK3Actor::TakeOff(Test test) {
    for (LinkListNode* node = wornObjects_.Head(); node; node = node->next) {
        auto* entry = node->As<WornObject>();
        if (!entry || !test(entry->object)) continue;
        VRK3Object* object = entry->object;
        wornObjects_.RemoveNode(node);
        delete entry;
        return object;
    }
    return nullptr;
}

VRK3Object* VRK3Actor::EquipItem(VRK3Object* object, const VRK3ItemData* itemData, WornObject** outEntry) {
    if (!object) return nullptr;
    // When several entries come off, the earlier ones are not reported. A light put on over a
    // shield and a two-handed weapon takes off both and returns the weapon.
    VRK3Object* takenOff = nullptr;
    // Each step takes off the first worn entry that matches, remembering the last one taken.
    auto off = [&](auto test) {
        if (VRK3Object* taken = TakeOff(test)) takenOff = taken;
    };
    auto clothing = [](int32_t type) {
        return [type](VRK3Object* worn) { return IsClothingOf(worn, type); };
    };
    auto armor = [](int32_t type) { return [type](VRK3Object* worn) { return IsArmorOf(worn, type); }; };
    auto weaponLike = [](VRK3Object* worn) { return IsWeaponLike(worn); };
    auto light = [](VRK3Object* worn) { return Is(worn, TagLIGH); };
    // Only when the first weapon-like entry is a two-handed weapon; a
    // lockpick or probe in hand stays.
    auto twoHandedCheck = [&] {
        WornObject* held = GetEquippedWeapon();
        if (held && IsTwoHandedWeapon(held->object))
            off([held](VRK3Object* worn) { return worn == held->object; });
    };

    const int32_t type = TypeOf(object);
    // Rings skip the check for an object already worn, since the same ring may be worn twice, even
    // with the same item data.
    const bool ring = IsClothingOf(object, WornType::Ring);
    if (!ring) {
        if (WornObject* worn = FindWornObject(object)) {
            // Nothing is put on here and outEntry is left unwritten, so a caller that reads it
            // should set it beforehand. The null result looks the same as equipping with nothing
            // taken off.
            if (worn->itemData == itemData) return nullptr;
            off([object](VRK3Object* other) { return other == object; });
        }
    }

    if (Is(object, TagCLOT)) {
        if (ring) {
            int32_t rings = 0;
            CountWornClothing(WornType::Ring, rings);
            // Two rings may stay on, so only a third pushes one out, the one nearer the head: with
            // A and B worn, adding C leaves B and C.
            if (rings == 2) off(clothing(WornType::Ring));
        } else if (type == WornType::Shoes) {
            // Shoes are clothing and boots are armor, yet both go on the feet, so each takes off
            // the other.
            off(clothing(WornType::Shoes));
            off(armor(WornType::Boots));
        } else if (type == WornType::RightGlove) {
            // A glove, a gauntlet and a bracer share one hand. Only the right side is cleared;
            // whatever is on the left stays.
            off(clothing(WornType::RightGlove));
            off(armor(WornType::RightGauntlet));
            off(armor(WornType::RightBracer));
        } else if (type == WornType::LeftGlove) {
            off(clothing(WornType::LeftGlove));
            off(armor(WornType::LeftGauntlet));
            off(armor(WornType::LeftBracer));
        } else {
            off(clothing(type));
        }
    } else if (Is(object, TagARMO)) {
        // These armor types compete only with their own type, not with any clothing.
        if (type >= 0 && type <= 4) {
            off(armor(type));
        } else if (type == WornType::Boots) {
            off(armor(WornType::Boots));
            off(clothing(WornType::Shoes));
        } else if (type == WornType::LeftGauntlet || type == WornType::LeftBracer) {
            // The order matters only for the result: armor of the same type goes first, so a glove
            // or the other armor kind taken afterwards is the one returned.
            off(armor(type));
            off(clothing(WornType::LeftGlove));
            off(armor(WornType::LeftGauntlet));
            off(armor(WornType::LeftBracer));
        } else if (type == WornType::RightGauntlet || type == WornType::RightBracer) {
            off(armor(type));
            off(clothing(WornType::RightGlove));
            off(armor(WornType::RightGauntlet));
            off(armor(WornType::RightBracer));
        } else if (type == WornType::Shield) {
            off(armor(WornType::Shield));
            off(armor(WornType::Shield));
            // A shield needs a free hand, so a two-handed weapon and a light give way, while a
            // one-handed weapon stays.
            twoHandedCheck();
            off(light);
        }
    } else if (Is(object, TagWEAP)) {
        off(weaponLike);
        // A one-handed weapon leaves a worn light in place; any other weapon takes it off.
        if (IsOneHandedWeaponType(type))
            off(weaponLike);
        else
            off(light);
    } else if (Is(object, TagAMMO)) {
        off([](VRK3Object* worn) { return Is(worn, TagAMMO); });
    } else if (Is(object, TagLOCK) || Is(object, TagPROB)) {
        // A lockpick or probe takes the place of the weapon in hand but leaves a light or shield
        // alone.
        off(weaponLike);
    } else if (Is(object, TagLIGH)) {
        off(light);
        // A light goes where a shield would, so the shield comes off, and so does a weapon that
        // fills both hands.
        off(armor(WornType::Shield));
        twoHandedCheck();
        off(light);
    }

    // The list owns the entry, but the item data is held by pointer only and must outlive it.
    auto* entry = new WornObject{object, itemData};
    wornObjects_.Append(entry);
    if (outEntry) *outEntry = entry;

    // A worn robe always ends the list; without one a worn skirt does.
    if (!IsClothingOf(object, WornType::Skirt)) {
        // The new entry trades places with the skirt, which puts the skirt last for the moment.
        // With A, skirt, robe worn, appending B gives A, skirt, robe, B, and this swap makes it A,
        // B, robe, skirt.
        WornObject* skirt = GetWornClothing(WornType::Skirt);
        if (skirt && skirt != entry) wornObjects_.SwapItems(entry, skirt);
    }
    // This has to follow the skirt's swap, which can move the robe off the end. In the same
    // example, A, B, robe, skirt becomes A, B, skirt, robe.
    WornObject* robe = GetWornClothing(WornType::Robe);
    LinkListNode* last = wornObjects_.Tail();
    if (robe && last && last->item != robe) wornObjects_.SwapItems(robe, last->item);
    return takenOff;
}

// Null item data matches any entry of the object; FindWornEntry, in contrast, takes null as a
// value to be matched. With free set, the null result does not tell whether an entry was found.
WornObject* VRK3Actor::UnequipItem(VRK3Object* object, bool free, const VRK3ItemData* itemData) {
    for (LinkListNode* node = wornObjects_.Head(); node; node = node->next) {
        auto* entry = node->As<WornObject>();
        if (!entry || entry->object != object || (itemData && entry->itemData != itemData)) continue;
        wornObjects_.RemoveNode(node);
        // The entry is already out of the list, so from here the caller has to delete it.
        if (!free) return entry;
        delete entry;
        return nullptr;
    }
    return nullptr;
}

// The entry is reached through its node and is therefore freed before the node is removed. Each
// pass drops the head, which ends the loop.
void VRK3Actor::UnequipAll() {
    while (LinkListNode* node = wornObjects_.Head()) {
        delete node->As<WornObject>();
        wornObjects_.RemoveNode(node);
    }
}

namespace {

// Nodes without an entry are skipped. The result still belongs to the list and is valid only until
// that entry is taken off.
template <class Test> WornObject* FirstWorn(LinkList& list, Test test) {
    for (LinkListNode* node = list.Head(); node; node = node->next) {
        auto* entry = node->As<WornObject>();
        if (entry && test(*entry)) return entry;
    }
    return nullptr;
}

} // namespace

WornObject* VRK3Actor::FindWornObject(const VRK3Object* object) {
    return FirstWorn(wornObjects_, [object](const WornObject& entry) { return entry.object == object; });
}

WornObject* VRK3Actor::FindWornEntry(const VRK3Object* object, const VRK3ItemData* itemData) {
    return FirstWorn(wornObjects_, [object, itemData](const WornObject& entry) {
        return entry.object == object && entry.itemData == itemData;
    });
}

// Null is compared like any other value, so it gives true as soon as one entry is worn without
// item data.
bool VRK3Actor::IsItemDataWorn(const VRK3ItemData* itemData) {
    return FirstWorn(wornObjects_,
                     [itemData](const WornObject& entry) { return entry.itemData == itemData; });
}

WornObject* VRK3Actor::GetWornClothing(int32_t type) {
    return FirstWorn(wornObjects_,
                     [type](const WornObject& entry) { return IsClothingOf(entry.object, type); });
}

// Adds to count without clearing it, so the caller has to start it at 0, as EquipItem does for
// rings.
WornObject* VRK3Actor::CountWornClothing(int32_t type, int32_t& count) {
    for (LinkListNode* node = wornObjects_.Head(); node; node = node->next)
        if (node->item && IsClothingOf(node->As<WornObject>()->object, type)) ++count;
    return GetWornClothing(type);
}

WornObject* VRK3Actor::GetWornArmor(int32_t type) {
    return FirstWorn(wornObjects_, [type](const WornObject& entry) { return IsArmorOf(entry.object, type); });
}

WornObject* VRK3Actor::GetEquippedWeapon() {
    return FirstWorn(wornObjects_, [](const WornObject& entry) { return IsWeaponLike(entry.object); });
}

WornObject* VRK3Actor::GetWornAmmo() {
    return FirstWorn(wornObjects_, [](const WornObject& entry) { return Is(entry.object, TagAMMO); });
}

WornObject* VRK3Actor::GetWornLight() {
    return FirstWorn(wornObjects_, [](const WornObject& entry) { return Is(entry.object, TagLIGH); });
}

// A null source or the actor itself changes nothing. The worn list is not copied, so whatever this
// actor wears stays on.
void VRK3Actor::CopyAsInstance(VRK3Actor* source, bool keepInventory) {
    if (!source || source == this) return;
    flags_ = source->flags_ & ~BaseRecordFlag;
    instanceIndex_ = source->instanceIndex_;
    if (!keepInventory) inventory_.CopyFrom(source->inventory_);
    // Has to come after the index is copied, because the new ID is built from this actor's own
    // index, not the source's.
    MakeInstanceID(source);
    SetPersistent(source->IsPersistent());
    // The flag word was copied above, but TestFlagBit9 is virtual, so the answer of the source's
    // kind decides this bit.
    SetFlagBit9(source->TestFlagBit9());
    SetScale(source->GetScale(), false);
}

void VRK3Actor::MakeInstanceID(VRK3Actor* source) {
    if (!source) return;
    // The stem is cut in a copy, so the source keeps its full ID. At most 23 characters and 8
    // digits make 31.
    std::string id(source->GetID());
    if (id.size() > InstanceIDStemLength) id.resize(InstanceIDStemLength);
    // Eight digits and the terminator. A 32-bit index always fits: 26 becomes 0000001A.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", instanceIndex_);
    SetID((id + digits).c_str());
}

void VRK3Actor::RemoveItem(VRK3Object* object) {
    if (!object) return;
    // The worn entry goes first because its item data may belong to the inventory line that is
    // reduced or erased below.
    if (IsInstanceType()) UnequipItem(object, true);
    for (auto entry = inventory_.GetEntries().begin(); entry != inventory_.GetEntries().end(); ++entry) {
        if (entry->object != object) continue;
        // The last unit takes the whole line with it, whichever sign the count has. Otherwise the
        // count moves one step towards zero: 5 becomes 4 and -5 becomes -4.
        if (entry->count == 1 || entry->count == -1) {
            inventory_.GetEntries().erase(entry);
        } else {
            entry->count += entry->count > 0 ? -1 : 1;
            // The unit takes its item data with it.
            if (entry->itemData) entry->itemData->Take(entry->itemData->First());
        }
        return;
    }
}

SpellList* VRK3Actor::GetSpellList() {
    return nullptr;
}

namespace {

// The object must not be null, as it is asked for its kind straight away.
VRK3Actor* AsActor(VRK3Object* object) {
    // Every actor is an animated object; asking that first spares most
    // objects the cast.
    return object->IsAnimatedObject() ? dynamic_cast<VRK3Actor*>(object) : nullptr;
}

// The list's actors in list order. Whether an object is an actor follows
// from its class alone: the runs of actors are taken whole.
std::vector<VRK3Actor*> GatherActors(ObjectList* list, const ObjectKindRuns* runs, unsigned threads) {
    return PickKindsFromList<VRK3Actor>(*list, runs, threads,
                                        [](VRK3Object* object) { return AsActor(object) != nullptr; });
}

} // namespace

void ResolveActorInventories(DataHandler* handler) {
    if (!handler || !handler->GetObjects()) return;
    const unsigned threads = WorkThreadsFor(handler->GetLoadThreads());
    const std::vector<VRK3Actor*> actors =
        GatherActors(handler->GetObjects(), handler->GetObjectKindRuns(), threads);
    auto resolve = [handler](VRK3Actor* actor, UseCountTally* tally) {
        // Remembered so that resolving does not mark an untouched record as changed, while one
        // that was already modified stays so.
        const bool modified = actor->IsModified();
        // Each line adds its units times the owner's use count to the item: 5 units on an actor
        // used twice add 10. An owner with no uses adds nothing.
        actor->GetInventory().Resolve(handler, actor, tally);
        if (!modified) actor->SetModified(false);
    };
    // Without a tally, Resolve raises the items' use counts directly, which is possible here
    // because no other thread is running the same work.
    if (threads <= 1) {
        for (VRK3Actor* actor : actors)
            resolve(actor, nullptr);
        return;
    }
    // The inventories are resolved on several threads. Each changes only
    // itself, its owner's modified flag, the warnings (held back and reported
    // in actor order) and its items' use counts, which are tallied per range
    // and counted here afterwards. It reads its owner's use count, which none
    // of them changes: an inventory holds items only, never an actor. The
    // store's IDs and the items' own fields stay as they are meanwhile.
    std::vector<UseCountTally> tallies(WorkRangeCount(actors.size()));
    ForEachNumberedRangeReportingInOrder(actors.size(), threads,
                                         [&](std::size_t range, std::size_t begin, std::size_t end) {
                                             for (std::size_t i = begin; i < end; ++i)
                                                 resolve(actors[i], &tallies[range]);
                                         });
    // Different ranges may hold uses of the same item, so the tallies are applied one after
    // another on this thread.
    for (UseCountTally& tally : tallies)
        tally.Apply();
}
