#include "records/RecordKinds.h"

#include "records/VRK3Form.h"

#include <array>
#include <unordered_map>

namespace {

// The kinds as registered; a node's address stays while its tag stays.
std::unordered_map<std::uint32_t, RecordKind>& Kinds() {
    static std::unordered_map<std::uint32_t, RecordKind> kinds;
    return kinds;
}

// The loader asks for a kind several times per record: an open table of the
// registered kinds by tag, probed from the tag's hash, answers without the
// map's division and node walk. Filled anew whenever a kind comes or goes
// (at start-up and in tests, never while a file is read).
class KindTable {
public:
    const RecordKind* Find(std::uint32_t tag) const {
        for (std::uint32_t slot = SlotOf(tag);; slot = (slot + 1) & (kSlots - 1)) {
            const Slot& entry = slots_[slot];
            if (entry.tag == tag) return entry.kind;
            if (entry.tag == 0) return nullptr;
        }
    }
    // False when the table is full (the caller falls back to the map).
    bool Rebuild(const std::unordered_map<std::uint32_t, RecordKind>& kinds) {
        slots_.fill({});
        if (kinds.size() > kSlots / 2) return false;
        for (const auto& [tag, kind] : kinds) {
            std::uint32_t slot = SlotOf(tag);
            while (slots_[slot].tag != 0)
                slot = (slot + 1) & (kSlots - 1);
            slots_[slot] = {tag, &kind};
        }
        return true;
    }

private:
    static constexpr std::uint32_t kSlots = 512;
    struct Slot {
        std::uint32_t tag = 0; // 0 is never registered
        const RecordKind* kind = nullptr;
    };
    static std::uint32_t SlotOf(std::uint32_t tag) { return (tag * 0x9E3779B1u) >> 23; }
    std::array<Slot, kSlots> slots_{};
};

KindTable& Table() {
    static KindTable table;
    return table;
}
bool tableInUse = true;

void KindsChanged() {
    tableInUse = Table().Rebuild(Kinds());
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
    if (tableInUse) return tag == 0 ? nullptr : Table().Find(tag);
    const auto found = Kinds().find(tag);
    return found == Kinds().end() ? nullptr : &found->second;
}

const char* RecordLookupID(VRK3Form* record) {
    if (!record) return EmptyRecordText;
    const RecordKind* kind = FindRecordKind(record->GetTag());
    const char* id = kind && kind->lookupID ? kind->lookupID(record) : record->GetID();
    return id ? id : EmptyRecordText;
}
