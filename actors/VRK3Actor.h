#pragma once
// The base of the records that carry an inventory: containers here, creatures
// and NPCs with the actor records. It adds an actor flag word, an instance
// index and the inventory to the animated-object base. Each kind reads and
// writes these itself (FLAG, INDX, NPCO).
#include "actors/VRK3Container.h"
#include "records/AnimatedObject.h"

class SpellList;

class VRK3Actor : public AnimatedObject {
public:
    // Actor flags shared by every kind; the other bits belong to the kind.
    static constexpr uint32_t BaseRecordFlag = 0x8;
    static constexpr uint32_t FlagBit9 = 0x200;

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
    // The spells the actor knows (creatures and NPCs); containers have none.
    virtual SpellList* GetSpellList();

    void SetActorFlags(uint32_t flags) { flags_ = flags; }
    uint32_t GetInstanceIndex() const { return instanceIndex_; }
    void SetInstanceIndex(uint32_t index) { instanceIndex_ = index; }
    VRK3Container& GetInventory() { return inventory_; }
    std::list<ContainerObject>& GetInventoryList() { return inventory_.GetEntries(); }

private:
    uint32_t flags_ = BaseRecordFlag;
    uint32_t instanceIndex_ = 0;
    VRK3Container inventory_;
};

// Resolves the inventory of every actor of the store, each with itself as
// owner, keeping whether it was modified. The loader runs it after every
// object has resolved its own IDs.
void ResolveActorInventories(DataHandler* handler);
