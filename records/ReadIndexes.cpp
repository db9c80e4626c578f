#include "records/ReadIndexes.h"

#include "platform/AsciiCase.h"

#include <algorithm>
#include <string_view>

std::string ReadIndexes::Key(const char* id) {
    return platform::ToLowerAscii(std::string_view(id ? id : ""));
}

void ReadIndexes::Insert(Entries& entries, std::uint64_t order, VRK3Form* record) {
    const auto at =
        std::lower_bound(entries.begin(), entries.end(), order,
                         [](const auto& entry, std::uint64_t value) { return entry.first < value; });
    entries.insert(at, {order, record});
}

void ReadIndexes::Erase(Entries& entries, VRK3Form* record) {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [record](const auto& entry) { return entry.second == record; }),
                  entries.end());
}

void ReadIndexes::FileCell(VRK3Form* cell, const CellPlace& place) {
    if (!cell) return;
    auto [it, first] = cells_.try_emplace(cell);
    Filed& filed = it->second;
    std::string key = Key(place.name);
    const Grid grid{place.x, place.y};
    if (first) {
        filed.order = nextOrder_++;
    } else {
        if (filed.key == key && filed.exterior == place.exterior && (!place.exterior || filed.grid == grid))
            return;
        Erase(cellsByName_[filed.key], cell);
        if (filed.exterior) Erase(exteriors_[filed.grid], cell);
    }
    filed.key = std::move(key);
    filed.exterior = place.exterior;
    filed.grid = grid;
    Insert(cellsByName_[filed.key], filed.order, cell);
    if (filed.exterior) Insert(exteriors_[grid], filed.order, cell);
}

void ReadIndexes::FileTopic(VRK3Form* topic, const char* id) {
    if (topic) topics_.try_emplace(Key(id), topic);
}

VRK3Form* ReadIndexes::FindCell(const char* name) const {
    const auto it = cellsByName_.find(LowerCaseKey(name).View());
    return it == cellsByName_.end() || it->second.empty() ? nullptr : it->second.front().second;
}

VRK3Form* ReadIndexes::FindExteriorCell(std::int32_t x, std::int32_t y) const {
    const auto it = exteriors_.find({x, y});
    return it == exteriors_.end() || it->second.empty() ? nullptr : it->second.front().second;
}

VRK3Form* ReadIndexes::FindTopic(const char* id) const {
    const auto it = topics_.find(LowerCaseKey(id).View());
    return it == topics_.end() ? nullptr : it->second;
}
