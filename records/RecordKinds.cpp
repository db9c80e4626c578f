#include "records/RecordKinds.h"

#include "records/VRK3Form.h"

#include <bit>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace {

// The kinds as registered; a node's address stays while its tag stays.
std::unordered_map<std::uint32_t, RecordKind>& Kinds() {
    static std::unordered_map<std::uint32_t, RecordKind> kinds;
    return kinds;
}

// The loader asks for a kind several times per record: an open table of the
// registered kinds by tag, probed from the tag's hash, answers without the
// map's division and node walk. Filled anew, at least twice as large as the
// kinds, whenever a kind comes or goes (at start-up and in tests, never while
// a file is read).
class KindTable {
public:
    const RecordKind* Find(std::uint32_t tag) const {
        for (std::size_t slot = SlotOf(tag);; slot = (slot + 1) & mask_) {
            const Slot& entry = slots_[slot];
            if (entry.tag == tag) return entry.kind;
            if (entry.tag == 0) return nullptr;
        }
    }
    void Rebuild(const std::unordered_map<std::uint32_t, RecordKind>& kinds) {
        std::size_t size = kLeastSlots;
        while (size < kinds.size() * 2)
            size *= 2;
        slots_.assign(size, Slot{});
        mask_ = size - 1;
        shift_ = 32 - static_cast<unsigned>(std::countr_zero(size));
        for (const auto& [tag, kind] : kinds) {
            std::size_t slot = SlotOf(tag);
            while (slots_[slot].tag != 0)
                slot = (slot + 1) & mask_;
            slots_[slot] = {tag, &kind};
        }
    }

private:
    static constexpr std::size_t kLeastSlots = 512;
    struct Slot {
        std::uint32_t tag = 0; // 0 is never registered
        const RecordKind* kind = nullptr;
    };
    std::size_t SlotOf(std::uint32_t tag) const { return (tag * 0x9E3779B1u) >> shift_; }
    std::vector<Slot> slots_ = std::vector<Slot>(kLeastSlots);
    std::size_t mask_ = kLeastSlots - 1;
    unsigned shift_ = 23;
};

KindTable& Table() {
    static KindTable table;
    return table;
}

void KindsChanged() {
    Table().Rebuild(Kinds());
}

} // namespace

void RegisterRecordKind(const RecordKind& kind) {
    if (kind.tag == 0 || !kind.make) return;
    Kinds()[kind.tag] = kind;
    KindsChanged();
}

void UnregisterRecordKind(std::uint32_t tag) {
    Kinds().erase(tag);
    KindsChanged();
}

const RecordKind* FindRecordKind(std::uint32_t tag) {
    return tag == 0 ? nullptr : Table().Find(tag);
}

const char* RecordLookupID(VRK3Form* record) {
    if (!record) return EmptyRecordText;
    const RecordKind* kind = FindRecordKind(record->GetTag());
    const char* id = kind && kind->lookupID ? kind->lookupID(record) : record->GetID();
    return id ? id : EmptyRecordText;
}
