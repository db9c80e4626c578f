#include "records/RecordKinds.h"

#include "records/VRK3Form.h"

#include <unordered_map>

namespace {

std::unordered_map<std::uint32_t, RecordKind>& Kinds() {
    static std::unordered_map<std::uint32_t, RecordKind> kinds;
    return kinds;
}

} // namespace

void RegisterRecordKind(const RecordKind& kind) {
    if (kind.tag == 0 || !kind.make) return;
    Kinds()[kind.tag] = kind;
}

void UnregisterRecordKind(std::uint32_t tag) {
    Kinds().erase(tag);
}

const RecordKind* FindRecordKind(std::uint32_t tag) {
    const auto found = Kinds().find(tag);
    return found == Kinds().end() ? nullptr : &found->second;
}

const char* RecordLookupID(VRK3Form* record) {
    if (!record) return EmptyRecordText;
    const RecordKind* kind = FindRecordKind(record->GetTag());
    const char* id = kind && kind->lookupID ? kind->lookupID(record) : record->GetID();
    return id ? id : EmptyRecordText;
}
