#pragma once
// One inventory: the items an actor or a container holds, each with a count.
// After loading an entry names its item by ID (the NPCO sub-record); once the
// inventory is resolved it holds the item record. A resolved inventory is kept
// in a fixed order: weapons, clothing, armor, then the other items. Gold is
// always held as the one-unit coin (actors/GoldCoins.h).
#include <cstdint>
#include <list>
#include <string>

class DataHandler;
class VRK3File;
class VRK3Object;

struct ContainerObject {
    int32_t count = 0;
    VRK3Object* object = nullptr; // once resolved
    std::string id;               // before: the item's ID, at most 31 characters
};

class VRK3Container {
public:
    static constexpr uint8_t ResolvedFlag = 0x1;
    static constexpr uint8_t HasEnchantedFlag = 0x2;
    static constexpr uint8_t HasKeyFlag = 0x4;
    // NPCO: a 32-bit count and the item's ID in 32 zero-padded bytes.
    static constexpr uint32_t EntrySize = 36;
    static constexpr uint32_t IDSize = 32;

    VRK3Container() = default;
    VRK3Container(const VRK3Container&) = delete;
    VRK3Container& operator=(const VRK3Container&) = delete;

    uint8_t GetFlags() const { return flags_; }
    bool IsResolved() const { return flags_ & ResolvedFlag; }
    // Entries stay where they are while others come and go.
    std::list<ContainerObject>& GetEntries() { return entries_; }
    const std::list<ContainerObject>& GetEntries() const { return entries_; }
    void Clear();

    // Appends the NPCO sub-record as an entry, in file order (at most its first 36 bytes).
    void ReadEntry(VRK3File* file);
    // One NPCO per entry whose item is not deleted, in list order.
    void Save(VRK3File* file) const;
    // Turns the IDs into items ("Item \"%s\" not found on \"%s\"." for one
    // that names nothing, which is dropped). Two lines of one item (coins of
    // different values too) add up. Each item gets the owner's uses once per
    // unit.
    void Resolve(DataHandler* handler, VRK3Object* owner);
    // Adds or merges an item; the entry's count after the change, or 0 when the
    // item is refused (a reference, or a record no inventory holds).
    int32_t AddObject(VRK3Object* object, int32_t count, bool replace);
    // The store's object of the ID added with replace; 0 when there is none.
    int32_t AddObjectByID(DataHandler* handler, const char* id, int32_t count);
    // Copies of the other's entries, resolved or not, and its resolved state.
    void CopyFrom(const VRK3Container& other);
    // False while unresolved.
    bool ContainsObject(const VRK3Object* object) const;
    float GetTotalWeight() const;
    // The resolved entry of the object, or null; its place in the list, or -1.
    ContainerObject* FindEntry(const VRK3Object* object);
    int32_t IndexOfObject(const VRK3Object* object) const;
    // Whether an entry is a weapon, or (weaponsAndShieldsOnly false) armor or
    // clothing, or (true) a shield.
    bool HasWearables(bool weaponsAndShieldsOnly) const;

    void Sort();
    void UpdateFlags();

private:
    void SetFlag(uint8_t flag, bool on) { flags_ = on ? flags_ | flag : flags_ & ~flag; }

    uint8_t flags_ = 0;
    std::list<ContainerObject> entries_;
};
