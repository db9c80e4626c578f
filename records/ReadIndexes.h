#pragma once
// While the files of a load are read on the fast path, the store finds its
// cells by name and by grid and its topics by ID through these indexes rather
// than by walking its lists. Each gives what the walk gives: the first record
// in list order whose ID equals the name without regard to case, or the first
// exterior cell at the grid. While files are read the lists only grow at
// their ends; the loader files each cell again whenever it names, flags or
// places it (DataHandler::IndexCell) and each topic as it is added, and the
// indexes are dropped before anything reorders the lists.
#include "records/LowerCaseKey.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class VRK3Form;

class ReadIndexes {
public:
    struct CellPlace {
        const char* name = "";
        bool exterior = false;
        std::int32_t x = 0, y = 0;
    };
    // Files the cell under its place, in place of where it was filed; a cell
    // filed for the first time comes after every cell filed before it.
    void FileCell(VRK3Form* cell, const CellPlace& place);
    // A topic added at the end of the list; the first of an ID stays the one found.
    void FileTopic(VRK3Form* topic, const char* id);

    VRK3Form* FindCell(const char* name) const;
    VRK3Form* FindExteriorCell(std::int32_t x, std::int32_t y) const;
    VRK3Form* FindTopic(const char* id) const;

private:
    // Records in the order they were filed first (the list's order).
    using Entries = std::vector<std::pair<std::uint64_t, VRK3Form*>>;
    using Grid = std::pair<std::int32_t, std::int32_t>;
    struct Filed {
        std::uint64_t order = 0;
        std::string key;
        bool exterior = false;
        Grid grid;
    };
    static std::string Key(const char* id);
    static void Insert(Entries& entries, std::uint64_t order, VRK3Form* record);
    static void Erase(Entries& entries, VRK3Form* record);

    std::unordered_map<VRK3Form*, Filed> cells_;
    std::unordered_map<std::string, Entries, LowerCaseKey::TextHash, std::equal_to<>> cellsByName_;
    struct GridHash {
        std::size_t operator()(const Grid& grid) const {
            const std::uint64_t packed =
                (std::uint64_t(std::uint32_t(grid.first)) << 32) | std::uint32_t(grid.second);
            return std::hash<std::uint64_t>()(packed * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<Grid, Entries, GridHash> exteriors_;
    std::unordered_map<std::string, VRK3Form*, LowerCaseKey::TextHash, std::equal_to<>> topics_;
    std::uint64_t nextOrder_ = 0;
};
