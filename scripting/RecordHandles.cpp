#include "scripting/RecordHandles.h"

#include <unordered_map>
#include <vector>

namespace {
struct HandleTable {
    std::vector<VRK3Form*> records; // handle h is records[h - 2]
    std::unordered_map<VRK3Form*, std::uint32_t> handles;
};
// Never destroyed: a store held in a static object (a benchmark's, a test's)
// is cleared as the program ends, and its clearing forgets the handles after
// a table made later than the store would already have ended.
HandleTable& Table() {
    static HandleTable* const table = new HandleTable;
    return *table;
}
} // namespace

std::uint32_t HandleOfRecord(VRK3Form* record) {
    if (!record) return NoRecordHandle;
    HandleTable& table = Table();
    const auto found = table.handles.find(record);
    if (found != table.handles.end()) return found->second;
    table.records.push_back(record);
    const auto handle = static_cast<std::uint32_t>(table.records.size() + 1);
    table.handles.emplace(record, handle);
    return handle;
}

VRK3Form* RecordOfHandle(std::uint32_t handle) {
    const HandleTable& table = Table();
    if (handle < 2 || handle - 2 >= table.records.size()) return nullptr;
    return table.records[handle - 2];
}

void ClearRecordHandles() {
    Table().records.clear();
    Table().handles.clear();
}
