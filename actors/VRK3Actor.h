#pragma once
// The base of the records that carry an inventory: creatures, NPCs and
// containers. It adds an actor flag word, an instance index, the inventory
// and the list of worn objects to the animated-object base. Each kind reads
// and writes these itself (FLAG, INDX, NPCO). The worn list is filled when a
// creature or NPC is given its scene instance: each kind picks the best of its
// inventory and puts it on through EquipItem, whose rules decide what a new
// item takes off.
#include "actors/VRK3Container.h"
#include "records/AnimatedObject.h"
#include "records/LinkList.h"

#include <cstdint>

struct VRK3ItemData;

// One worn or held item. Two entries of one object are told apart by their
// item data (of the inventory entry it was taken from; null for inventories
// the editor builds).
struct WornObject {
    VRK3Object* object = nullptr;
    const VRK3ItemData* itemData = nullptr;
};

// Item types that equipping tells apart (the object records' type numbers).
namespace WornType {
constexpr int32_t Boots = 5;
constexpr int32_t LeftGauntlet = 6;
constexpr int32_t RightGauntlet = 7;
constexpr int32_t Shield = 8;
constexpr int32_t LeftBracer = 9;
constexpr int32_t RightBracer = 10;
constexpr int32_t Shoes = 1;
constexpr int32_t Robe = 4;
constexpr int32_t RightGlove = 5;
constexpr int32_t LeftGlove = 6;
constexpr int32_t Skirt = 7;
constexpr int32_t Ring = 8;
} // namespace WornType

// The animation group a weapon of a type (0 to 13) is held in; 255 for none
// (arrows, bolts and types outside the table).
uint8_t GetWeaponHoldGroup(int32_t weaponType);
// Thrown weapons and one-handed weapons (hold groups 140 and 141); every
// other weapon, arrows and bolts too, takes both hands.
bool IsOneHandedWeaponType(int32_t weaponType);

class SpellList;

class VRK3Actor : public AnimatedObject {
public:
    // Actor flags shared by every kind; the other bits belong to the kind.
    static constexpr uint32_t BaseRecordFlag = 0x8;
    static constexpr uint32_t FlagBit9 = 0x200;
    static constexpr uint32_t BloodTypeMask = 0x1C00;
    static constexpr int BloodTypeShift = 10;

    VRK3Actor();
    ~VRK3Actor() override;

    uint32_t GetActorFlags() override { return flags_; }
    bool TestFlagBit9() override { return flags_ & FlagBit9; }

    // The actor operations after those of every object, in their order.
    virtual VRK3Actor* GetBaseActor();
    // Adds to the inventory; the record is marked modified when the entry's
    // count afterwards is not 0. Gives that count.
    virtual int32_t AddItem(VRK3Object* object, int32_t count, bool replace);
    virtual int32_t GetGold();
    virtual void SetGold(int32_t value);
    virtual bool CanSwim();
    virtual bool CanWalk();
    virtual bool CanFly();
    virtual bool IsOrganic();
    // The two that close the actor's operations have no use in the editor.
    virtual uint32_t ReservedActorWord();
    virtual void* ReservedActorLookup(uint32_t first, uint32_t second);
    // The spells the actor knows (creatures and NPCs); containers have none.
    virtual SpellList* GetSpellList();

    void SetActorFlags(uint32_t flags) { flags_ = flags; }
    void SetActorFlag(uint32_t flag, bool on) { flags_ = on ? flags_ | flag : flags_ & ~flag; }
    uint32_t GetInstanceIndex() const { return instanceIndex_; }
    void SetInstanceIndex(uint32_t index) { instanceIndex_ = index; }
    VRK3Container& GetInventory() { return inventory_; }
    std::list<ContainerObject>& GetInventoryList() { return inventory_.GetEntries(); }

    int32_t GetBloodType() const { return static_cast<int32_t>((flags_ & BloodTypeMask) >> BloodTypeShift); }
    void SetBloodType(int32_t index);
    void SetFlagBit9(bool on) { SetActorFlag(FlagBit9, on); }

    // The worn list (WornObject pointers, owned), in wearing order.
    LinkList& GetWornObjects() { return wornObjects_; }
    // Puts the item on after taking off what it replaces; the object of the
    // last entry taken off, or null. Equipping what is worn already with the
    // same item data changes nothing.
    VRK3Object* EquipItem(VRK3Object* object, const VRK3ItemData* itemData, WornObject** outEntry = nullptr);
    // The first entry of the object (and, when given, of the item data) taken
    // off: freed (null returned) with free, else handed to the caller.
    WornObject* UnequipItem(VRK3Object* object, bool free, const VRK3ItemData* itemData = nullptr);
    void UnequipAll();

    WornObject* FindWornObject(const VRK3Object* object);
    WornObject* FindWornEntry(const VRK3Object* object, const VRK3ItemData* itemData);
    bool IsItemDataWorn(const VRK3ItemData* itemData);
    WornObject* GetWornClothing(int32_t type);
    // As GetWornClothing, and counts the worn clothing of the type into count.
    WornObject* CountWornClothing(int32_t type, int32_t& count);
    WornObject* GetWornArmor(int32_t type);
    // The first weapon, lockpick or probe (ammunition does not count).
    WornObject* GetEquippedWeapon();
    WornObject* GetWornAmmo();
    WornObject* GetWornLight();

    // Makes this actor an instance copy of source: its flags without 0x8, its
    // index, its inventory (unless keepInventory), an ID of its own, and its
    // persistence, flag 0x200 and scale.
    void CopyAsInstance(VRK3Actor* source, bool keepInventory);
    // The source's ID (its first 23 characters) followed by the instance
    // index as eight upper-case hexadecimal digits.
    void MakeInstanceID(VRK3Actor* source);
    // One unit of the object out of the inventory (for an instance, its first
    // worn entry taken off first).
    void RemoveItem(VRK3Object* object);

private:
    // Takes off the first worn entry that the test picks; its object, or null.
    template <class Test> VRK3Object* TakeOff(Test test);

    uint32_t flags_ = BaseRecordFlag;
    uint32_t instanceIndex_ = 0;
    VRK3Container inventory_;
    LinkList wornObjects_;
};

// Resolves the inventory of every actor of the store, each with itself as
// owner, keeping whether it was modified. The loader runs it after every
// object has resolved its own IDs. The inventories are resolved on the
// store's load threads, their warnings given in actor order and their items'
// uses counted afterwards, so the result is that of resolving one by one.
void ResolveActorInventories(DataHandler* handler);
// Looks up, on the store's load threads, what the creatures' and NPCs'
// Resolve will look up by ID, each keeping its own answers (ActorLookups),
// so that the in-order walk of the objects takes them instead of waiting on
// the map for each. The loader runs it after the spells resolved, just
// before the objects do.
void LookUpActorsAhead(DataHandler* handler);
// Frees those look-ups; the loader runs it once the objects have resolved
// (each actor's Resolve has taken its own), and before a load and a clearing.
void ForgetActorLookups(DataHandler* handler);
