#pragma once
// The contents of a leveled list (leveled creatures, leveled items): a flags
// word, the chance that the list yields nothing and its entries, each a record
// with the player level from which it counts. Between loading and resolving
// the entries are IDs.
#include <cstdint>
#include <string>
#include <vector>

class DataHandler;
class VRK3File;
class VRK3Form;
class VRK3Object;

struct LeveledEntry {
    VRK3Object* record = nullptr;
    uint16_t level = 0;
};

struct RawLeveledEntry {
    std::string id; // at most 31 characters
    uint16_t level = 0;
};

class LeveledList {
public:
    // What tells the two kinds apart in the list's sub-records and reports.
    struct Kind {
        uint32_t tag;
        uint32_t entryTag;   // CNAM or INAM
        const char* missing; // "Unable to locate creature '%s' in Leveled Creature '%s'."
    };

    explicit LeveledList(const Kind& kind) : kind_(kind) {}
    LeveledList(const LeveledList&) = delete;
    LeveledList& operator=(const LeveledList&) = delete;

    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    uint8_t GetChanceNone() const { return chanceNone_; }
    // 0 to 100; more is kept as 100.
    void SetChanceNone(uint32_t percent) {
        chanceNone_ = static_cast<uint8_t>(percent > 100 ? 100 : percent);
    }

    bool IsResolved() const { return resolved_; }
    // The entries once resolved, in file order until sorted.
    std::vector<LeveledEntry>& GetEntries() { return entries_; }
    const std::vector<RawLeveledEntry>& GetRawEntries() const { return raw_; }

    // Reads the owner's record: NAME, DATA, NNAM, INDX and the entry pairs.
    // Entries past the INDX count, pairs before any INDX and a count larger
    // than the pairs that follow are reported; only pairs read are kept.
    bool Load(VRK3Object* owner, VRK3File* file);
    // Nothing while the IDs are not resolved (false).
    bool Save(VRK3Object* owner, VRK3File* file) const;
    // Flags, chance none, the entries in the other's state; no use count changes.
    void CopyFrom(const LeveledList& other);
    // Each entry ID to its record, which gets one more use; an ID that names
    // no object is reported and left out.
    void Resolve(DataHandler* handler, const char* owner);
    void ClearEntries();
    // By level, ascending; equal levels keep their order.
    void SortByLevel();
    bool Contains(const VRK3Object* record) const;
    void Append(VRK3Object* record, uint16_t level) { entries_.push_back({record, level}); }

private:
    void ReadEntryID(VRK3File* file);
    void ReadEntryLevel(VRK3File* file);
    void CheckCount(VRK3Object* owner, VRK3File* file);

    Kind kind_;
    uint32_t flags_ = 0;
    uint8_t chanceNone_ = 0;
    bool resolved_ = true;
    std::vector<LeveledEntry> entries_;
    std::vector<RawLeveledEntry> raw_;
    // While loading: the INDX count (-1 before any INDX), the pair being read,
    // and the pairs that came past the count or before any INDX.
    int64_t count_ = -1;
    size_t current_ = 0;
    uint32_t strayPairs_ = 0;
};
