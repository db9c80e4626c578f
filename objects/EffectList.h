#pragma once
// The eight effect slots of a spell, an enchantment or a potion, their ENAM
// sub-records (and the older data blocks that carried them), and the rules
// every kind shares: the default range of an effect and the cost of one entry.
#include <array>
#include <cstdint>

class VRK3File;

// One effect of a list, 24 bytes, the same in memory and in an ENAM.
struct EffectEntry {
    std::int16_t effect = -1;    // magic-effect index 0 to 142; -1 an empty slot
    std::int8_t skill = -1;      // for effects that take a skill, else -1
    std::int8_t attribute = -1;  // for effects that take an attribute, else -1
    std::int8_t range = 0;       // 0 Self, 1 Touch, 2 Target
    std::uint8_t unused[3] = {}; // kept as read
    std::int32_t area = 0;
    std::int32_t duration = 0;
    std::int32_t magnitudeMin = 0;
    std::int32_t magnitudeMax = 0;

    bool IsUsed() const { return effect != -1; }
};
static_assert(sizeof(EffectEntry) == 24);

// The effect entry of the older data blocks: 32 bytes, each field 32 bits but
// the index (16 bits and two pad bytes).
constexpr std::uint32_t OldEffectEntrySize = 32;

class EffectList {
public:
    static constexpr int SlotCount = 8;

    EffectEntry& operator[](int slot) { return slots_[static_cast<std::size_t>(slot)]; }
    const EffectEntry& operator[](int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
    // Every slot empty.
    void Clear();
    int GetUsedCount() const;

    // Reading a record: ENAMs that come before the data sub-record are
    // ignored; the current data form starts the slots at the first one.
    void BeginRecord() { nextSlot_ = -1; }
    void BeginSlots() { nextSlot_ = 0; }
    // An ENAM of 24 bytes fills the next slot, one of 32 is converted; any
    // other length reports the message (with the record's ID) and leaves the
    // slot. The next ENAM goes to the slot after in every case; ENAMs past
    // the eighth are ignored.
    void ReadENAM(VRK3File* file, const char* unrecognizedFormat, const char* id);
    // The entries embedded in an older data block: eight 32-byte entries, or
    // eight 24-byte ones. With onlyEffectAndAmounts the skill, attribute,
    // range and area of a 32-byte entry become 0.
    void SetOldEntries(const std::uint8_t* entries, bool wide, bool onlyEffectAndAmounts);
    // One ENAM for each used slot, in slot order.
    void Save(VRK3File* file) const;

private:
    std::array<EffectEntry, SlotCount> slots_;
    int nextSlot_ = -1;
};

// The range an entry gets when its own is not allowed: with the harmful bit
// Target, Touch, Self in that order of preference, without it Self, Touch,
// Target (the first one the effect allows; the last when it allows none).
std::int32_t GetDefaultRange(std::uint32_t capabilityFlags);
// Brings an entry's amounts in line with its effect: no magnitude gives both
// magnitudes 1 (else, with limitTo100, effects limited to 100 are cut), no
// duration gives duration 1.
void NormaliseAmounts(EffectEntry& entry, bool limitTo100);
// The cost of one entry of a spell or enchantment, in single precision:
// (min + max) x 0.5 x base x 0.1 x D + base x 0.05 x area, x 1.5 for Target,
// x "fEffectCostMult"; D the duration, at least 1 unless the effect counts
// it unchanged. The base cost is the store's effect's (0 without one).
float GetEffectCost(const EffectEntry& entry);
// The base cost of the store's effect of an index (0 without one).
float GetEffectBaseCost(std::int32_t effect);
// The duration an entry's cost counts.
float GetCostDuration(const EffectEntry& entry);
// An automatic cost or value: the sum printed with no decimals ("%.0f",
// which rounds to the nearest) and read back as a whole number; the low 16
// bits are kept.
std::uint16_t RoundedCost(float sum);
