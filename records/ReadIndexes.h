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
// The record lists read in turn (scripts, sounds, globals, classes...) are
// found through ListLookupIndex, told of each record the loader appends or
// replaces.
//
// A load files tens of thousands of cells and topics on the store's thread:
// the indexes are open tables over a few growing arrays (keys kept in one
// text buffer, the cells of a name or grid chained through their entries),
// so filing one costs no allocation of its own. Filing waits until a look-up
// needs it: a filing notes the cell's place (its name lowered) or the topic's
// ID (lowered and hashed) and the next look-up puts every waiting one into
// the tables in filing order, hashing a cell's keys then and asking for each
// one's slots a few filings ahead so that their cache misses overlap. What a look-up gives is what it would
// give had each filing gone in at once.
#include "records/ListLookupIndex.h"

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
    // The same, the place read (by `placeOf`, the same function for every
    // such filing) when the filing goes in, not now: for a caller that files
    // the cell again whenever its place changes before a look-up could tell,
    // so that the place the filing reads is the one the cell had when it was
    // last filed. A load files far more cells than it looks up, often none:
    // it reads no place that is never looked up.
    using PlaceOf = CellPlace (*)(VRK3Form* cell);
    void FileCellAtItsPlace(VRK3Form* cell, PlaceOf placeOf);
    // A topic added at the end of the list; the first of an ID stays the one found.
    void FileTopic(VRK3Form* topic, const char* id);

    // Each first files what waits.
    VRK3Form* FindCell(const char* name);
    VRK3Form* FindExteriorCell(std::int32_t x, std::int32_t y);
    VRK3Form* FindTopic(const char* id);

    // The look-up of the store's record list of this number
    // (DataHandler::RecordListKind), made when first asked for.
    ListLookupIndex& ListIndex(std::size_t list);

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // How many filings ahead a waiting filing's slots are asked for.
    static constexpr std::size_t kPrefetchAhead = 8;

    // Keys to numbers given as they are first inserted: an open table probed
    // in turn from a key's hash, doubled at half full. `Keys` says how a key
    // is hashed, kept and compared (texts in one buffer, or plain numbers).
    template <class Keys> class Table {
    public:
        using Key = typename Keys::Key;
        std::uint32_t Find(Key key) const;
        // The key's number; a new key gets `value`. `hash` is Keys::Hash(key).
        std::uint32_t Insert(Key key, std::uint64_t hash, std::uint32_t value);
        std::uint32_t Insert(Key key, std::uint32_t value) { return Insert(key, Keys::Hash(key), value); }
        // Room for this many keys in all, so that inserting them grows nothing.
        void Reserve(std::size_t count);
        // Brings in the slot where a key of this hash is looked for first.
        void Prefetch(std::uint64_t hash) const;
        std::size_t Count() const { return count_; }

    private:
        struct Slot {
            std::uint64_t hash = 0;
            typename Keys::Kept kept{};
            std::uint32_t value = kNone; // kNone: empty
        };
        std::size_t SlotOf(Key key, std::uint64_t hash) const;
        void Grow();
        std::vector<Slot> slots_;
        std::size_t count_ = 0;
        Keys keys_;
    };
    // Lower-case texts, kept in one buffer.
    struct TextKeys {
        using Key = std::string_view;
        struct Kept {
            std::uint32_t offset = 0, length = 0;
        };
        static std::uint64_t Hash(Key key);
        bool Same(const Kept& kept, Key key) const;
        Kept Keep(Key key);
        std::string texts;
    };
    // 64-bit numbers (addresses, packed grids).
    struct NumberKeys {
        using Key = std::uint64_t;
        using Kept = std::uint64_t;
        static std::uint64_t Hash(Key key);
        bool Same(Kept kept, Key key) const { return kept == key; }
        Kept Keep(Key key) { return key; }
    };
    using TextTable = Table<TextKeys>;
    using NumberTable = Table<NumberKeys>;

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
    // A filing not yet in the tables: its keys as the tables take them (the
    // name lowered, in `waitingNames_`). Their hashes are made when it goes
    // in: a load files far more cells than it looks up, often none.
    struct WaitingCell {
        VRK3Form* cell = nullptr;
        std::uint32_t nameOffset = 0, nameLength = 0;
        bool exterior = false;
        // The rest is read when the filing goes in (FileCellAtItsPlace).
        bool placeToRead = false;
        std::uint64_t gridKey = 0;
    };
    struct CellHashes {
        std::uint64_t cell = 0, name = 0, grid = 0;
    };
    struct WaitingTopic {
        VRK3Form* topic = nullptr;
        std::uint32_t idOffset = 0, idLength = 0;
        std::uint64_t idHash = 0;
    };
    void FileWaitingCells();
    // Notes the place of a waiting filing (its name lowered, in waitingNames_).
    void NotePlace(WaitingCell& waiting, const CellPlace& place);
    void FileWaitingTopics();
    CellHashes HashesOf(const WaitingCell& waiting) const;
    void FileCellNow(const WaitingCell& waiting, const CellHashes& hashes);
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

    PlaceOf placeOf_ = nullptr;
    std::vector<WaitingCell> waitingCells_;
    std::string waitingNames_;
    std::vector<WaitingTopic> waitingTopics_;
    std::string waitingIDs_;

    std::vector<ListLookupIndex> lists_;
};
