// The inventory operations that make, move or free per-unit item data, or
// take units from and give them to placed references. They live here, beside
// the item-data and reference classes, which the actor library below cannot
// reach.
#include "actors/VRK3Container.h"

#include "engine/Point3.h"
#include "objects/ObjectKinds.h"
#include "records/DataHandler.h"
#include "records/VRK3Object.h"
#include "world/BuiltInObjects.h"
#include "world/ItemTraits.h"
#include "world/VRK3ItemData.h"
#include "world/VRK3Reference.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// A named function that ItemDataPtr can carry as its deleter; VRK3ItemData is a complete type
// here, so its destructor runs.
void DeleteItemData(VRK3ItemData* data) {
    delete data;
}

// From here on the returned pointer frees the data, so no other owner may remain.
ItemDataPtr Own(VRK3ItemData* data) {
    return ItemDataPtr(data, &DeleteItemData);
}

// Whether a new instance of the object carries anything of its own: condition,
// uses, a light's time or an enchantment's charge.
bool HasInstanceData(VRK3Object* object) {
    float charge = 0.0f;
    return ItemTraits::HasCondition(object) || ItemTraits::IsTool(object) ||
           (ItemTraits::HasTag(object, "LIGH") && ItemTraits::LightTime(object) >= 0.0f) ||
           ItemTraits::EnchantmentCharge(object, &charge);
}

// The coin a pile of `count` gold shows as: the one of that value, the
// hundred above 100, the single coin otherwise.
VRK3Object* CoinForCount(int32_t count) {
    // Tested first, since the loop looks for equal values: 250 goes straight to the last row,
    // which must therefore hold the hundred, while 100 is still looked up.
    if (count > 100) return GoldTable[GoldRowCount - 1].object;
    for (const GoldRow& row : GoldTable)
        if (row.value == count && row.object) return row.object;
    return GoldTable[0].object;
}

// The size of a count whatever its sign: -5 gives 5. Taking the absolute value in 64 bits keeps
// INT32_MIN defined; its 2147483648 is then cut to INT32_MAX.
int32_t Units(int32_t count) {
    return static_cast<int32_t>(std::min<int64_t>(std::llabs(count), INT32_MAX));
}

// One step of `taken` units towards 0, keeping the sign.
int32_t Lower(int32_t count, int32_t taken) {
    // Taking 2 leaves 3 of 5 and -3 of -5.
    return count > 0 ? count - taken : count + taken;
}

} // namespace

// The caller keeps ownership of itemData unless the entry takes it, which the pointer coming back
// null shows. The result is the entry's count after merging, or 0 when the object was refused.
int32_t VRK3Container::AddObjectWithItemData(VRK3Object*, VRK3Object* object, int32_t count, bool replace,
                                             VRK3ItemData*& itemData) {
    ContainerObject* entry = AddOrMerge(object, count, replace, false);
    if (!entry) return 0;
    if (itemData) {
        entry->itemData.Make(1).Add(Own(itemData));
        itemData = nullptr;
    }
    return entry->count;
}

int32_t VRK3Container::AddReference(VRK3Object* owner, VRK3Object* object, int32_t& count) {
    auto* reference = dynamic_cast<VRK3Reference*>(object);
    VRK3Object* base = reference ? reference->GetBaseObject() : nullptr;
    // What no inventory holds stays placed, its data with it.
    if (!base || !IsItemTag(base->GetTag())) return 0;
    VRK3ItemData* data = reference->GetItemData();
    if (IsGold(base)) {
        // A pile's data hold what it is worth; the worth comes in as single coins.
        count = data ? data->count : GetGoldValue(base);
        // Only now, as the worth was read from these data: a pile of 25 comes in as 25 units of
        // the first coin, and count reports it.
        reference->RemoveItemData();
        VRK3ItemData* none = nullptr;
        return AddObjectWithItemData(owner, GoldTable[0].object ? GoldTable[0].object : base, count, false,
                                     none);
    }
    // Default data say nothing the object does not, so the unit goes in plain. The owner is
    // compared too, which keeps an owned item's data.
    if (data && VRK3ItemData::IsDefault(data, base, false)) {
        reference->RemoveItemData();
        data = nullptr;
    }
    if (data) data = reference->ReleaseItemData();
    return AddObjectWithItemData(owner, base, count, false, data);
}

int32_t VRK3Container::AddObjectForOwner(VRK3Object* owner, VRK3Object* object, VRK3Form* ownerObject) {
    VRK3ItemData* data = MakeDefaultItemData(object);
    if (data) data->owner = ownerObject;
    const int32_t result = AddObjectWithItemData(owner, object, 1, false, data);
    // Does nothing after a successful add, which left the pointer null.
    delete data; // refused
    return result;
}

// Gives data to units that have none yet and returns how many it made. With 5 units, 2 of them
// with data, a request for 4 makes 3.
int32_t VRK3Container::CreateItemData(ContainerObject& entry, int32_t count) {
    if (!entry.object || !HasInstanceData(entry.object)) return 0;
    const int32_t held = entry.itemData ? static_cast<int32_t>(entry.itemData->Count()) : 0;
    const int32_t wanted = std::min(Units(count), Units(entry.count) - held);
    if (wanted <= 0) return 0;
    entry.itemData.Make(1);
    for (int32_t made = 0; made < wanted; ++made)
        entry.itemData->Add(Own(MakeDefaultItemData(entry.object)));
    return wanted;
}

// Data that the entry does not hold make this fail here, since RemoveCount would ignore them and
// take some other unit.
bool VRK3Container::RemoveOneUnit(VRK3Object* owner, VRK3Object* object, const VRK3ItemData* itemData) {
    ContainerObject* entry = FindEntry(object);
    if (!entry || (itemData && !(entry->itemData && entry->itemData->Contains(itemData)))) return false;
    return RemoveCount(owner, object, itemData, 1, false) == 1;
}

int32_t VRK3Container::RemoveCount(VRK3Object*, VRK3Object* object, const VRK3ItemData* itemData,
                                   int32_t count, bool freeArray) {
    ContainerObject* entry = FindEntry(object);
    if (!entry || count <= 0) return 0;
    const bool byData = itemData && entry->itemData && entry->itemData->Contains(itemData);
    // Naming data with a count of 1 takes that one unit; otherwise the count is cut to what is
    // held, so 10 asked of 4 takes 4.
    const int32_t taken = byData && count <= 1 ? 1 : std::min(count, Units(entry->count));
    if (taken >= Units(entry->count)) {
        // Entries are told apart by address. The entry's data go with it, so neither entry nor
        // itemData may be used afterwards.
        entries_.remove_if([entry](const ContainerObject& held) { return &held == entry; });
        UpdateFlags();
        return taken;
    }
    entry->count = Lower(entry->count, taken);
    // The pointer Take returns is dropped at once, which frees the data; itemData dangles from
    // here.
    if (byData) entry->itemData->Take(itemData);
    if (entry->itemData) {
        if (freeArray) {
            entry->itemData.reset();
        } else {
            // No more data than units: the last ones go.
            const auto keep = static_cast<std::size_t>(Units(entry->count));
            // 5 units with 4 data, 2 taken: 3 units stay, so one of the data goes, from the last
            // slot down.
            for (std::size_t slot = entry->itemData->Used(); slot > 0 && entry->itemData->Count() > keep;
                 --slot)
                entry->itemData->Take(entry->itemData->At(slot - 1));
        }
    }
    return taken;
}

VRK3ItemData* VRK3Container::GetItemDataAt(VRK3Object* object, std::size_t index) {
    ContainerObject* entry = FindEntry(object);
    return entry && entry->itemData ? entry->itemData->At(index) : nullptr;
}

// Frees the data but leaves the count alone, so the unit stays on as one without data.
bool VRK3Container::RemoveItemData(VRK3Object* object, const VRK3ItemData* itemData) {
    ContainerObject* entry = FindEntry(object);
    return entry && entry->itemData && entry->itemData->Take(itemData) != nullptr;
}

int32_t VRK3Container::CountItemDataWithOwner(VRK3Object* object, VRK3Form* ownerObject) {
    ContainerObject* entry = FindEntry(object);
    int32_t count = 0;
    // A null owner finds 0, so unowned data never match.
    if (entry && entry->itemData && ownerObject)
        for (std::size_t slot = 0; slot < entry->itemData->Used(); ++slot)
            if (const VRK3ItemData* data = entry->itemData->At(slot); data && data->owner == ownerObject)
                ++count;
    return count;
}

ContainerObject* VRK3Container::FindEntryByItemDataOwner(VRK3Object* object, VRK3Form* ownerObject) {
    return CountItemDataWithOwner(object, ownerObject) > 0 ? FindEntry(object) : nullptr;
}

bool VRK3Container::RemoveByItemDataOwner(VRK3Object* object, VRK3Form* ownerObject) {
    ContainerObject* entry = FindEntryByItemDataOwner(object, ownerObject);
    if (!entry) return false;
    // Returns right after the first match, as the removal may free the array being walked.
    for (std::size_t slot = 0; slot < entry->itemData->Used(); ++slot)
        if (const VRK3ItemData* data = entry->itemData->At(slot); data && data->owner == ownerObject)
            return RemoveOneUnit(nullptr, object, data);
    return false;
}

// Counts entries, not units: a stack of five adds 1.
int32_t VRK3Container::CountSoulGems() const {
    return static_cast<int32_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [](const ContainerObject& entry) { return entry.object && IsSoulGem(entry.object); }));
}

// The reference is made before anything is taken, so a failure leaves the inventory as it was.
VRK3Object* VRK3Container::DropItem(VRK3Object* owner, VRK3Object* object, const VRK3ItemData* itemData,
                                    int32_t count, const Point3& near, const Point3& direction) {
    ContainerObject* entry = FindEntry(object);
    DataHandler* handler = DataHandler::Current();
    if (!entry || !handler) return nullptr;
    const bool byData = itemData && entry->itemData && entry->itemData->Contains(itemData);
    // Named data mean one unit, whatever count says.
    const int32_t units = byData ? 1 : std::min(Units(count), Units(entry->count));
    if (units <= 0) return nullptr;
    const bool gold = !byData && IsGold(object);
    VRK3Object* shown = gold ? CoinForCount(units) : object;
    Point3 position = near;
    Point3 vector = direction;
    bool cellCreated = false;
    auto* reference = dynamic_cast<VRK3Reference*>(
        handler->CreateReference(shown, &position, &vector, &cellCreated, nullptr, nullptr));
    if (!reference) return nullptr;
    if (byData) {
        // The unit's data go to the reference whole, its script variables too.
        ItemDataPtr taken = entry->itemData->Take(itemData);
        reference->SetItemData(*taken);
        reference->GetItemData()->scriptVariables = taken->scriptVariables;
        // Without this, taken would free the variables the reference now holds.
        taken->scriptVariables = nullptr;
    } else if (gold || units > 1) {
        reference->GetOrCreateItemData()->count = units;
    }
    // Null, because named data have already left the array; only the count is still to be lowered.
    RemoveCount(owner, object, nullptr, units, false);
    return reference;
}
