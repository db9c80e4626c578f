#include "actors/VRK3Container.h"

#include "actors/GoldCoins.h"

#include "objects/ObjectKinds.h"
#include "objects/VRK3ObjectMISC.h"
#include "objects/VRK3ObjectWEAP.h"
#include "records/DataHandler.h"
#include "records/ObjectIDMap.h"
#include "records/UseCountTally.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr uint32_t TagREFR = MakeTag("REFR");
constexpr uint32_t TagWEAP = MakeTag("WEAP");
constexpr uint32_t TagAMMO = MakeTag("AMMO");
constexpr uint32_t TagCLOT = MakeTag("CLOT");
constexpr uint32_t TagARMO = MakeTag("ARMO");
constexpr uint32_t TagMISC = MakeTag("MISC");
constexpr uint32_t TagAPPA = MakeTag("APPA");
constexpr int32_t ShieldType = 8;
constexpr int32_t BowType = 9, CrossbowType = 10, ArrowType = 12, BoltType = 13;
// The most units of one line that count as uses of its item: a count from a
// damaged file must not keep the load counting for minutes.
constexpr int64_t MaxCountedUnits = 65535;
// The longest inventory sorted by moving its entries in place (Sort).
constexpr std::size_t SortedInPlaceMost = 16;

// The counts of one item merged: a negative count on either side gives a
// negative count whose size is the sum of both sizes (held to 32 bits).
int32_t MergeCounts(int32_t held, int32_t added) {
    const int64_t result =
        added < 0 || held < 0 ? -(std::llabs(held) + std::llabs(added)) : int64_t(held) + added;
    return static_cast<int32_t>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

// The place of an item in the inventory's order: its group first (weapons,
// clothing, armor, the rest), then within the group the higher type or tag first.
struct Rank {
    int group;
    int64_t key;
};

Rank RankOf(VRK3Object* object) {
    const uint32_t tag = object ? object->GetTag() : 0;
    if (tag == TagWEAP || tag == TagAMMO) return {0, object->GetTypeIndex()};
    if (tag == TagCLOT) return {1, object->GetTypeIndex()};
    if (tag == TagARMO) return {2, object->GetTypeIndex()};
    return {3, static_cast<int64_t>(tag)};
}

bool ComesBefore(const ContainerObject& a, const ContainerObject& b) {
    const Rank first = RankOf(a.object);
    const Rank second = RankOf(b.object);
    if (first.group != second.group) return first.group < second.group;
    return first.key > second.key;
}

} // namespace

VRK3ItemData* ItemDataArray::First() const {
    for (const ItemDataPtr& slot : slots_)
        if (slot) return slot.get();
    return nullptr;
}

bool ItemDataArray::Contains(const VRK3ItemData* data) const {
    return data && std::any_of(slots_.begin(), slots_.end(),
                               [data](const ItemDataPtr& slot) { return slot.get() == data; });
}

std::size_t ItemDataArray::Add(ItemDataPtr data) {
    if (data) ++count_;
    for (std::size_t index = 0; index < slots_.size(); ++index)
        if (!slots_[index]) {
            slots_[index] = std::move(data);
            return index;
        }
    if (slots_.size() == capacity_) {
        capacity_ += growStep_;
        slots_.reserve(capacity_);
    }
    slots_.push_back(std::move(data));
    return slots_.size() - 1;
}

ItemDataPtr ItemDataArray::Take(const VRK3ItemData* data) {
    for (ItemDataPtr& slot : slots_)
        if (data && slot.get() == data) {
            --count_;
            return std::move(slot);
        }
    return ItemDataPtr(nullptr, nullptr);
}

void VRK3Container::Clear() {
    entries_.clear();
}

void VRK3Container::ReadEntry(VRK3File* file) {
    char bytes[EntrySize] = {};
    const uint32_t size = file->GetChunkSize();
    if (size <= EntrySize) {
        if (!file->GetChunkData(bytes, 0)) return;
    } else {
        // A longer NPCO keeps its first 36 bytes; the cut is reported by the read.
        char whole[EntrySize + 1];
        if (!file->GetChunkData(whole, EntrySize + 1)) return;
        std::memcpy(bytes, whole, EntrySize);
    }
    ContainerObject entry;
    std::memcpy(&entry.count, bytes, 4);
    const char* id = bytes + 4;
    entry.id.assign(id, strnlen(id, IDSize - 1));
    entries_.push_back(std::move(entry));
}

void VRK3Container::Save(VRK3File* file) const {
    for (const ContainerObject& entry : entries_) {
        const char* id = entry.object ? entry.object->GetID() : entry.id.c_str();
        if (entry.object && entry.object->IsDeleted()) continue;
        char bytes[EntrySize] = {};
        std::memcpy(bytes, &entry.count, 4);
        std::memcpy(bytes + 4, id, strnlen(id, IDSize - 1)); // the rest stays zero
        file->WriteChunk(MakeTag("NPCO"), bytes, EntrySize);
    }
}

VRK3Object* VRK3Container::FindItem(DataHandler* handler, const ContainerObject& entry) {
    return handler && !entry.id.empty() ? handler->FindObjectOrUnread(entry.id.c_str()) : nullptr;
}

void VRK3Container::Resolve(DataHandler* handler, VRK3Object* owner, UseCountTally* tally) {
    if (IsResolved()) {
        Sort();
        UpdateFlags();
        return;
    }
    std::list<ContainerObject> raw;
    raw.swap(entries_);
    // Every line's bucket is asked for before the first look-up, so that the
    // look-ups wait on memory together rather than one after the other. A
    // fetch changes nothing, and the look-ups below are made as they were.
    if (handler)
        for (const ContainerObject& line : raw)
            if (!line.id.empty()) handler->GetObjectIDMap()->Prefetch(ObjectIDMap::KeyOf(line.id.c_str()));
    for (auto line = raw.begin(); line != raw.end();) {
        // A line that becomes an entry takes its node along (MergeEntry).
        const auto current = line++;
        const ContainerObject& entry = *current;
        VRK3Object* found = FindItem(handler, entry);
        if (!found) {
            if (owner)
                ReportWarning("Item \"%s\" not found on \"%s\".\r\n", entry.id.c_str(), owner->GetID());
            else
                ReportWarning("Item \"%s\" not found in container.\r\n", entry.id.c_str());
            continue;
        }
        // Merged, not replaced: two lines of one item (or coins of different
        // values, which all become the one-unit coin) must not lose one of them.
        VRK3Object* item = found;
        int32_t units = entry.count;
        NormalizeGold(item, units);
        // Merged without sorting each time: one stable sort at the end puts
        // the entries where sorting after every addition would.
        const ContainerObject* added = MergeEntry(item, units, false, true, &raw, current);
        if (!added || added->count == 0) continue;
        const int64_t uses = owner ? owner->GetUseCount() : 0;
        const int64_t counted = std::min<int64_t>(units == 0 ? 1 : units, MaxCountedUnits);
        if (uses < 1 || counted <= 0) continue;
        if (tally)
            tally->Add(item, counted * uses);
        else
            for (int64_t i = 0; i < counted * uses; ++i)
                item->IncrementUseCount();
    }
    SetFlag(ResolvedFlag, true);
    Sort();
    UpdateFlags();
}

int32_t VRK3Container::AddObject(VRK3Object* object, int32_t count, bool replace) {
    const ContainerObject* entry = AddOrMerge(object, count, replace, true);
    return entry ? entry->count : 0;
}

ContainerObject* VRK3Container::AddOrMerge(VRK3Object* object, int32_t& count, bool replace,
                                           bool warnReference) {
    ContainerObject* held = MergeEntry(object, count, replace, warnReference);
    if (!held) return nullptr;
    Sort();
    if ((flags_ & (HasEnchantedFlag | HasKeyFlag)) != (HasEnchantedFlag | HasKeyFlag)) UpdateFlags();
    return held;
}

ContainerObject* VRK3Container::MergeEntry(VRK3Object* object, int32_t& count, bool replace,
                                           bool warnReference, std::list<ContainerObject>* lines,
                                           std::list<ContainerObject>::iterator line) {
    if (!object) return nullptr;
    if (object->GetTag() == TagREFR) {
        if (warnReference)
            ReportWarning("Never call the third addobject with a reference. This item will not be added!");
        return nullptr;
    }
    if (!IsItemTag(object->GetTag())) return nullptr;
    NormalizeGold(object, count);
    if (count == 0) {
        ReportWarning("Count of 0 not allowed on items. Fix the count on \"%s\".", object->GetID());
        count = 1;
    }
    SetFlag(ResolvedFlag, true);
    ContainerObject* held = nullptr;
    for (ContainerObject& entry : entries_)
        if (entry.object == object) {
            held = &entry;
            break;
        }
    if (held && replace) {
        held->count = count;
        held->itemData.reset();
    } else if (held) {
        held->count = MergeCounts(held->count, count);
    } else if (lines) {
        // One allocation fewer per line while resolving: the node is the new
        // entry, made as fresh as a new one.
        entries_.splice(entries_.end(), *lines, line);
        held = &entries_.back();
        held->id.clear();
        held->itemData = EntryItemData{};
        held->count = count;
        held->object = object;
    } else {
        ContainerObject entry;
        entry.count = count;
        entry.object = object;
        entries_.push_back(std::move(entry));
        held = &entries_.back();
    }
    return held;
}

void VRK3Container::CopyFrom(const VRK3Container& other) {
    if (&other == this) return;
    entries_.clear();
    SetFlag(ResolvedFlag, other.IsResolved());
    for (const ContainerObject& entry : other.entries_)
        entries_.push_back(entry);
    UpdateFlags();
}

bool VRK3Container::ContainsObject(const VRK3Object* object) const {
    if (!IsResolved()) return false;
    for (const ContainerObject& entry : entries_)
        if (entry.object == object) return true;
    return false;
}

float VRK3Container::GetTotalWeight() const {
    if (!IsResolved()) return 0.0f;
    float total = 0.0f;
    for (const ContainerObject& entry : entries_)
        if (entry.object && !entry.object->IsDeleted())
            total +=
                entry.object->GetWeight() * static_cast<float>(std::abs(static_cast<int64_t>(entry.count)));
    return total;
}

void VRK3Container::Sort() {
    if (!IsResolved()) return;
    // Stable either way: equal entries keep their order. The list's own sort
    // merges through scratch lists, which costs more than it saves for the
    // few entries most inventories hold; those are sorted in place, each
    // moved before the entries that must come after it.
    if (entries_.size() > SortedInPlaceMost) {
        entries_.sort(&ComesBefore);
        return;
    }
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        const auto next = std::next(entry);
        auto place = entry;
        while (place != entries_.begin() && ComesBefore(*entry, *std::prev(place)))
            --place;
        if (place != entry) entries_.splice(place, entries_, entry);
        entry = next;
    }
}

void VRK3Container::UpdateFlags() {
    if (!IsResolved()) return;
    SetFlag(HasEnchantedFlag, false);
    SetFlag(HasKeyFlag, false);
    for (const ContainerObject& entry : entries_) {
        if (!entry.object) continue;
        if (entry.object->GetEnchantment()) SetFlag(HasEnchantedFlag, true);
        const auto* misc =
            entry.object->GetTag() == TagMISC ? dynamic_cast<VRK3ObjectMISC*>(entry.object) : nullptr;
        if (misc && misc->IsKey()) SetFlag(HasKeyFlag, true);
    }
}

int32_t VRK3Container::AddObjectByID(DataHandler* handler, const char* id, int32_t count) {
    VRK3Object* object = handler && id && *id ? handler->FindObject(id) : nullptr;
    return object ? AddObject(object, count, true) : 0;
}

ContainerObject* VRK3Container::FindEntry(const VRK3Object* object) {
    if (!IsResolved()) return nullptr;
    for (ContainerObject& entry : entries_)
        if (entry.object == object) return &entry;
    return nullptr;
}

int32_t VRK3Container::IndexOfObject(const VRK3Object* object) const {
    int32_t index = 0;
    for (const ContainerObject& entry : entries_) {
        if (entry.object == object) return index;
        ++index;
    }
    return -1;
}

bool VRK3Container::HasWearables(bool weaponsAndShieldsOnly) const {
    for (const ContainerObject& entry : entries_) {
        const uint32_t tag = entry.object ? entry.object->GetTag() : 0;
        if (tag == TagWEAP) return true;
        if (weaponsAndShieldsOnly) {
            if (tag == TagARMO && entry.object->GetTypeIndex() == ShieldType) return true;
        } else if (tag == TagARMO || tag == TagCLOT) {
            return true;
        }
    }
    return false;
}

ContainerObject* VRK3Container::FindBestAmmo(VRK3Object* weapon) {
    const int32_t weaponType = weapon ? weapon->GetTypeIndex() : -1;
    const int32_t wanted = weaponType == BowType ? ArrowType : weaponType == CrossbowType ? BoltType : -1;
    if (wanted < 0 || !IsResolved()) return nullptr;
    ContainerObject* best = nullptr;
    int bestDamage = -1;
    for (ContainerObject& entry : entries_) {
        const uint32_t tag = entry.object ? entry.object->GetTag() : 0;
        auto* ammo = tag == TagWEAP || tag == TagAMMO ? dynamic_cast<VRK3ObjectWEAP*>(entry.object) : nullptr;
        if (!ammo || ammo->GetTypeIndex() != wanted) continue;
        const int damage = ammo->GetData().damage[5];
        if (damage > bestDamage) {
            best = &entry;
            bestDamage = damage;
        }
    }
    return best;
}

ContainerObject* VRK3Container::FindBestApparatus(int32_t type) {
    if (!IsResolved()) return nullptr;
    ContainerObject* best = nullptr;
    for (ContainerObject& entry : entries_) {
        VRK3Object* object = entry.object;
        if (!object || object->GetTag() != TagAPPA || object->GetTypeIndex() != type) continue;
        if (!best || object->GetQuality() > best->object->GetQuality()) best = &entry;
    }
    return best;
}
