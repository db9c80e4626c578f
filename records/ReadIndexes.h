#pragma once
// While the files of a load are read on the fast path, the store finds its
// cells by name and by grid and its topics by ID through these indexes rather
// than by walking its lists. Each gives what the walk gives: the first record
// in list order whose ID equals the name without regard to case, or the first
// exterior cell at the grid. While files are read the lists only grow at
// their ends; the loader files each cell again whenever it names, flags or
// places it (DataHandler::IndexCell) and each topic as it is added, and the
// indexes are dropped before anything reorders the lists.
//
// A load files tens of thousands of cells and topics on the store's thread:
// the indexes are open tables over a few growing arrays (keys kept in one
// text buffer, the cells of a name or grid chained through their entries),
// so filing one costs no allocation of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Lower-case texts to numbers given as they are first inserted.
    class TextTable {
    public:
        std::uint32_t Find(std::string_view key) const;
        // The key's number; a new key gets `value`.
        std::uint32_t Insert(std::string_view key, std::uint32_t value);

    private:
        struct Slot {
            std::uint64_t hash = 0;
            std::uint32_t offset = 0, length = 0;
            std::uint32_t value = kNone; // kNone: empty
        };
        std::size_t SlotOf(std::string_view key, std::uint64_t hash) const;
        void Grow();
        std::vector<Slot> slots_;
        std::string texts_;
        std::size_t count_ = 0;
    };
    // 64-bit keys (addresses, packed grids) to numbers.
    class NumberTable {
    public:
        std::uint32_t Find(std::uint64_t key) const;
        std::uint32_t Insert(std::uint64_t key, std::uint32_t value);

    private:
        struct Slot {
            std::uint64_t key = 0;
            std::uint32_t value = kNone;
        };
        std::size_t SlotOf(std::uint64_t key) const;
        void Grow();
        std::vector<Slot> slots_;
        std::size_t count_ = 0;
    };

    // The cells under one name or at one grid, in the order they were first
    // filed (the list's order), chained through their entries.
    struct Chain {
        std::uint32_t head = kNone, tail = kNone;
    };
    struct Link {
        std::uint32_t prev = kNone, next = kNone;
    };
    // A filed cell; its number is the order it was first filed in.
    struct Filed {
        VRK3Form* cell = nullptr;
        std::uint32_t name = kNone; // its chain in names_
        std::uint32_t grid = kNone; // its chain in grids_; kNone for an interior
        Link byName, byGrid;
    };
    static void LinkInOrder(std::vector<Filed>& filed, Chain& chain, std::uint32_t number, Link Filed::*link);
    static void Unchain(std::vector<Filed>& filed, Chain& chain, std::uint32_t number, Link Filed::*link);
    static std::uint64_t GridKey(std::int32_t x, std::int32_t y);

    std::vector<Filed> filed_;
    NumberTable filedByCell_;
    TextTable nameChains_;
    std::vector<Chain> names_;
    NumberTable gridChains_;
    std::vector<Chain> grids_;
    TextTable topicNumbers_;
    std::vector<VRK3Form*> topics_;
};
