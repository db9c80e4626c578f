#include "actors/VRK3Container.h"

#include "objects/ObjectKinds.h"
#include "objects/VRK3ObjectMISC.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t TagREFR = MakeTag("REFR");
constexpr uint32_t TagWEAP = MakeTag("WEAP");
constexpr uint32_t TagAMMO = MakeTag("AMMO");
constexpr uint32_t TagCLOT = MakeTag("CLOT");
constexpr uint32_t TagARMO = MakeTag("ARMO");
constexpr uint32_t TagMISC = MakeTag("MISC");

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
        std::strncpy(bytes + 4, id, IDSize - 1);
        file->WriteChunk(MakeTag("NPCO"), bytes, EntrySize);
    }
}

void VRK3Container::Resolve(DataHandler* handler, VRK3Object* owner) {
    if (IsResolved()) {
        Sort();
        UpdateFlags();
        return;
    }
    std::list<ContainerObject> raw;
    raw.swap(entries_);
    for (const ContainerObject& entry : raw) {
        VRK3Object* found =
            handler && !entry.id.empty() ? handler->FindObjectOrUnread(entry.id.c_str()) : nullptr;
        if (!found) {
            if (owner)
                ReportWarning("Item \"%s\" not found on \"%s\".\r\n", entry.id.c_str(), owner->GetID());
            else
                ReportWarning("Item \"%s\" not found in container.\r\n", entry.id.c_str());
            continue;
        }
        const int32_t count = AddObject(found, entry.count, true);
        const int32_t uses = owner ? owner->GetUseCount() : 0;
        if (uses >= 1 && count > 0)
            for (int64_t i = 0; i < int64_t(count) * uses; ++i)
                found->IncrementUseCount();
    }
    SetFlag(ResolvedFlag, true);
    Sort();
    UpdateFlags();
}

int32_t VRK3Container::AddObject(VRK3Object* object, int32_t count, bool replace) {
    if (!object) return 0;
    if (object->GetTag() == TagREFR) {
        ReportWarning("Never call the third addobject with a reference. This item will not be added!");
        return 0;
    }
    if (!IsItemTag(object->GetTag())) return 0;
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
    int32_t result;
    if (held && replace) {
        held->count = count;
        result = count;
    } else if (held) {
        // A merge with a negative count on either side stays negative, its
        // size the sum of both.
        int32_t add = count;
        if (add < 0) {
            if (held->count > 0) held->count = -held->count;
            add = -add;
        }
        held->count = held->count >= 0 ? held->count + add : held->count - add;
        result = held->count;
    } else {
        ContainerObject entry;
        entry.count = count;
        entry.object = object;
        entries_.push_back(std::move(entry));
        result = count;
    }
    Sort();
    if ((flags_ & (HasEnchantedFlag | HasKeyFlag)) != (HasEnchantedFlag | HasKeyFlag)) UpdateFlags();
    return result;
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
    if (IsResolved()) entries_.sort(&ComesBefore); // stable: equal entries keep their order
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
