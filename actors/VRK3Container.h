#pragma once
// One inventory: the items an actor or a container holds, each with a count.
// After loading an entry names its item by ID (the NPCO sub-record); once the
// inventory is resolved it holds the item record. A resolved inventory is kept
// in a fixed order: weapons, clothing, armor, then the other items. Gold is
// always held as the one-unit coin (actors/GoldCoins.h).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

class DataHandler;
class UseCountTally;
class VRK3File;
class VRK3Form;
class VRK3Object;
struct Point3;
struct VRK3ItemData;

// One unit's item data, freed through the deleter it was made with: the data
// are the world library's (above this one), which makes them.
using ItemDataPtr = std::unique_ptr<VRK3ItemData, void (*)(VRK3ItemData*)>;

// The item data of the units of one inventory entry. A slot emptied stays in
// use and is filled first; a full array grows by its step.
class ItemDataArray {
public:
    explicit ItemDataArray(std::size_t growStep = 1) : growStep_(growStep ? growStep : 1) {}

    std::size_t Capacity() const { return capacity_; }
    std::size_t Used() const { return slots_.size(); }
    std::size_t Count() const { return count_; }
    VRK3ItemData* At(std::size_t index) const {
        return index < slots_.size() ? slots_[index].get() : nullptr;
    }
    // The first data held, or null.
    VRK3ItemData* First() const;
    bool Contains(const VRK3ItemData* data) const;
    // Takes the data into the first empty slot, else after the last one; its index.
    std::size_t Add(ItemDataPtr data);
    // Takes the data out (its slot empties); null when the array does not hold it.
    ItemDataPtr Take(const VRK3ItemData* data);

private:
    std::vector<ItemDataPtr> slots_;
    std::size_t capacity_ = 0;
    std::size_t growStep_;
    std::size_t count_ = 0;
};

// The item data of an entry's units, made when the first unit gets some. A
// copied entry carries none: item data belong to one unit each.
class EntryItemData {
public:
    EntryItemData() = default;
    EntryItemData(const EntryItemData&) {}
    EntryItemData& operator=(const EntryItemData& other) {
        if (this != &other) array_.reset();
        return *this;
    }
    EntryItemData(EntryItemData&&) = default;
    EntryItemData& operator=(EntryItemData&&) = default;

    explicit operator bool() const { return array_ != nullptr; }
    ItemDataArray* operator->() const { return array_.get(); }
    ItemDataArray* get() const { return array_.get(); }
    // The array, made with the growth step when there is none.
    ItemDataArray& Make(std::size_t growStep) {
        if (!array_) array_ = std::make_unique<ItemDataArray>(growStep);
        return *array_;
    }
    void reset() { array_.reset(); }

private:
    std::unique_ptr<ItemDataArray> array_;
};

// The item ID an entry holds until it is resolved: at most 31 characters,
// kept inside the entry, so reading a line and resolving it neither takes
// nor frees memory for it. A longer text keeps its first 31 characters.
class ContainerItemID {
public:
    static constexpr std::size_t MaxLength = 31;

    ContainerItemID() = default;
    ContainerItemID(const char* text) { *this = text; }
    ContainerItemID& operator=(const char* text) {
        assign(text, text ? std::strlen(text) : 0);
        return *this;
    }
    ContainerItemID& operator=(const std::string& text) {
        assign(text.data(), text.size());
        return *this;
    }
    void assign(const char* text, std::size_t length) {
        length = length < MaxLength ? length : MaxLength;
        if (length) std::memcpy(text_, text, length);
        text_[length] = '\0';
    }
    const char* c_str() const { return text_; }
    bool empty() const { return text_[0] == '\0'; }
    void clear() { text_[0] = '\0'; }

private:
    char text_[MaxLength + 1] = {};
};

struct ContainerObject {
    // The first unit's item data, or null.
    VRK3ItemData* FirstItemData() const { return itemData ? itemData->First() : nullptr; }

    int32_t count = 0;
    VRK3Object* object = nullptr; // once resolved
    ContainerItemID id;           // before: the item's ID
    // Per-unit item data; empty while no unit has any (loading, copying and
    // the editor's own adding leave it so).
    EntryItemData itemData{};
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
    // With a tally, the items' uses are noted there instead of counted
    // (resolving on several threads).
    void Resolve(DataHandler* handler, VRK3Object* owner, UseCountTally* tally = nullptr);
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

    // Best of a kind: the arrows (for a bow) or bolts (for a crossbow) of the
    // highest last damage byte; the apparatus of the type of the highest
    // quality. Null when none is held.
    ContainerObject* FindBestAmmo(VRK3Object* weapon);
    ContainerObject* FindBestApparatus(int32_t type);

    // The operations on per-unit item data and placed references; nothing in
    // the editor calls them. They are defined with the item-data and
    // reference classes, in the world library (VRK3Container_ItemData.cpp).
    // `owner` is the holding actor, or null; it is not used.
    //
    // AddObject's rules (a reference refused without its warning), then the
    // data (when given) go into the entry's first empty slot; they are then
    // the inventory's and `itemData` becomes null. The entry's count, or 0.
    int32_t AddObjectWithItemData(VRK3Object* owner, VRK3Object* object, int32_t count, bool replace,
                                  VRK3ItemData*& itemData);
    // Adds the reference's base object with the reference's item data, which
    // the inventory takes over; data holding only defaults are freed instead.
    // Gold comes in as that many one-unit coins as its data (or coin) is
    // worth. `count` is the units to add (gold: set to the units added).
    int32_t AddReference(VRK3Object* owner, VRK3Object* reference, int32_t& count);
    // One unit with new item data whose owner is `ownerObject`.
    int32_t AddObjectForOwner(VRK3Object* owner, VRK3Object* object, VRK3Form* ownerObject);
    // New item data for up to `count` units of the entry that have none:
    // condition, uses, a light's time, or an enchantment's charge; items with
    // none of these get none. The number made.
    int32_t CreateItemData(ContainerObject& entry, int32_t count);
    // One unit (with that item data, when given) off the object's entry; the
    // entry goes with its last unit, the count keeps its sign. False when the
    // object (or the data) is not held.
    bool RemoveOneUnit(VRK3Object* owner, VRK3Object* object, const VRK3ItemData* itemData);
    // A count of units off the object's entry (one unit, when the item data
    // is held and the count at most 1); an entry that reaches 0 goes. Item
    // data beyond the units left are freed, all of them with freeArray. The
    // units taken.
    int32_t RemoveCount(VRK3Object* owner, VRK3Object* object, const VRK3ItemData* itemData, int32_t count,
                        bool freeArray);
    VRK3ItemData* GetItemDataAt(VRK3Object* object, std::size_t index);
    bool RemoveItemData(VRK3Object* object, const VRK3ItemData* itemData);
    // The units of the object whose item data name `ownerObject` as owner;
    // the entry holding one; one such unit removed.
    int32_t CountItemDataWithOwner(VRK3Object* object, VRK3Form* ownerObject);
    ContainerObject* FindEntryByItemDataOwner(VRK3Object* object, VRK3Form* ownerObject);
    bool RemoveByItemDataOwner(VRK3Object* object, VRK3Form* ownerObject);
    // The entries holding a soul gem.
    int32_t CountSoulGems() const;
    // Takes the unit with that item data, or (without) `count` units, out
    // and places them as a new reference pushed away from `near` along
    // `direction` (in the cell under it, or the current interior). Gold
    // dropped as a count shows as the coin of that value (Gold_100 above 100,
    // else Gold_001) holding the count. The reference, or null when nothing
    // was placed; the inventory is then unchanged.
    VRK3Object* DropItem(VRK3Object* owner, VRK3Object* object, const VRK3ItemData* itemData, int32_t count,
                         const Point3& near, const Point3& direction);

private:
    // AddObject's work: the entry added to or merged into (null when refused).
    ContainerObject* AddOrMerge(VRK3Object* object, int32_t& count, bool replace, bool warnReference);
    static VRK3Object* FindItem(DataHandler* handler, const ContainerObject& entry);
    // AddOrMerge without the sorting and the flags after it. A new entry is
    // made of `line` when given (a node of `lines`, moved over and emptied).
    ContainerObject* MergeEntry(VRK3Object* object, int32_t& count, bool replace, bool warnReference,
                                std::list<ContainerObject>* lines = nullptr,
                                std::list<ContainerObject>::iterator line = {});
    void SetFlag(uint8_t flag, bool on) { flags_ = on ? flags_ | flag : flags_ & ~flag; }

    uint8_t flags_ = 0;
    std::list<ContainerObject> entries_;
};
