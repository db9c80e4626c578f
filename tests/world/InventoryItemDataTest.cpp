// Inventories whose units carry item data of their own, taken from placed
// references and dropped into the world as references again.
#include "actors/VRK3Container.h"
#include "actors/VRK3ObjectCREA.h"
#include "tests/world/WorldTestSupport.h"
#include "world/BuiltInObjects.h"
#include "world/VRK3ItemData.h"
#include "world/VRK3Reference.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace world_test;

class InventoryItemData : public WorldTest {
protected:
    InventoryItemData() {
        // Coins that build a model, so that dropped gold can be placed.
        const int32_t values[] = {1, 5, 10, 25, 100};
        // The row's place in GoldTable picks its value, so the values must stand in the table's
        // order and be at least as many as its rows.
        for (const GoldRow& row : GoldTable)
            Add("MISC", row.id)->value = values[&row - GoldTable];
        sword_ = Add("WEAP", "sword");
        sword_->health = 100;
        handler_.CreateBuiltInObjects();
    }
    // Item data of the sword with its condition.
    static VRK3ItemData* Worn(int32_t condition) {
        // The caller owns the result until an inventory takes it over.
        auto* data = new VRK3ItemData();
        data->SetCondition(condition);
        return data;
    }
    // Gives one number per used slot of the sword's entry, with -1 for a slot that holds no data.
    // The result is empty both when there is no entry and when the entry has no array, so tests
    // that care about the difference check the entry as well.
    std::vector<int32_t> Conditions() {
        std::vector<int32_t> out;
        const ContainerObject* entry = inventory_.FindEntry(sword_);
        if (entry && entry->itemData)
            for (std::size_t slot = 0; slot < entry->itemData->Used(); ++slot) {
                const VRK3ItemData* data = entry->itemData->At(slot);
                out.push_back(data ? data->GetCondition() : -1);
            }
        return out;
    }

    TestObject* sword_ = nullptr;
    VRK3Container inventory_;
};

TEST_F(InventoryItemData, NewDataFillTheFirstEmptySlotAndReplacingEmptiesThem) {
    VRK3ItemData* first = Worn(90);
    VRK3ItemData* second = Worn(80);
    // The return value is the entry's new total, 1 and then 2. The pointer is passed by reference
    // and set to null once the inventory has taken the data, so the test must not delete it.
    EXPECT_EQ(inventory_.AddObjectWithItemData(nullptr, sword_, 1, false, first), 1);
    EXPECT_EQ(first, nullptr) << "the inventory owns the data now";
    EXPECT_EQ(inventory_.AddObjectWithItemData(nullptr, sword_, 1, false, second), 2);
    const ContainerObject* entry = inventory_.FindEntry(sword_);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->itemData->Capacity(), 2u); // grown one slot at a time
    // Removes the data but not the unit: the entry still counts 2, and its first slot is left
    // empty.
    ASSERT_TRUE(inventory_.RemoveItemData(sword_, inventory_.GetItemDataAt(sword_, 0)));
    EXPECT_EQ(Conditions(), (std::vector<int32_t>{-1, 80}));
    VRK3ItemData* third = Worn(70);
    // The new data go into the empty slot 0 instead of lengthening the array, while the count
    // rises to 3, as the copy below shows.
    inventory_.AddObjectWithItemData(nullptr, sword_, 1, false, third);
    EXPECT_EQ(Conditions(), (std::vector<int32_t>{70, 80}));
    // A copy carries the counts only; a replacing add empties the data.
    VRK3Container copy;
    copy.CopyFrom(inventory_);
    EXPECT_EQ(copy.FindEntry(sword_)->count, 3);
    EXPECT_EQ(copy.FindEntry(sword_)->FirstItemData(), nullptr);
    // With the last argument true the count is set, not added to: 5, not 8.
    inventory_.AddObject(sword_, 5, true);
    EXPECT_EQ(inventory_.FindEntry(sword_)->FirstItemData(), nullptr);
    EXPECT_EQ(inventory_.FindEntry(sword_)->count, 5);
}

TEST_F(InventoryItemData, AReferenceIsRefusedQuietlyAndKeepsTheCallersData) {
    VRK3Reference* placed = Place(NewExterior(0, 0), sword_);
    VRK3ItemData* data = Worn(50);
    const long before = reports_.Count();
    // An inventory holds base objects, so a placed reference is turned away with 0. Because
    // nothing was taken, the data pointer stays set and the test has to delete the data itself.
    EXPECT_EQ(inventory_.AddObjectWithItemData(nullptr, placed, 1, false, data), 0);
    EXPECT_EQ(reports_.Count(), before);
    ASSERT_NE(data, nullptr);
    delete data;
    EXPECT_TRUE(inventory_.GetEntries().empty());
}

TEST_F(InventoryItemData, AddingAReferenceTakesItsDataUnlessTheyAreDefaults) {
    VRK3Cell* cell = NewExterior(0, 0);
    VRK3Reference* fresh = Place(cell, sword_);
    fresh->ResetItemData(); // full condition: nothing of its own
    VRK3Reference* worn = Place(cell, sword_);
    worn->GetOrCreateItemData()->SetCondition(40);
    int32_t one = 1;
    EXPECT_EQ(inventory_.AddReference(nullptr, fresh, one), 1);
    EXPECT_EQ(fresh->GetItemData(), nullptr);
    EXPECT_EQ(inventory_.FindEntry(sword_)->FirstItemData(), nullptr);
    // The count argument is passed by reference and comes back as the units added. A sword leaves
    // it at 1, so the same variable serves both calls.
    EXPECT_EQ(inventory_.AddReference(nullptr, worn, one), 2);
    EXPECT_EQ(worn->GetItemData(), nullptr);
    // One slot for two swords: the unit in full condition brought no data, so it did not use up a
    // slot.
    EXPECT_EQ(Conditions(), (std::vector<int32_t>{40}));

    // Gold comes in as what the pile is worth, in single coins.
    struct Case {
        const char* coin;
        int32_t pile; // 0: no item data
        int32_t units;
    };
    int32_t total = 0;
    // A pile without item data is worth its coin, so Gold_025 gives 25. With item data the count
    // is already the worth in single coins, so a Gold_100 pile of 300 gives 300 units, not 30000.
    // The running totals are 25, 100 and 400.
    for (const Case& test : {Case{"Gold_025", 0, 25}, Case{"Gold_001", 75, 75}, Case{"Gold_100", 300, 300}}) {
        SCOPED_TRACE(test.coin);
        VRK3Reference* pile = Place(cell, handler_.FindObject(test.coin));
        if (test.pile) pile->GetOrCreateItemData()->count = test.pile;
        int32_t count = 1;
        total += test.units;
        EXPECT_EQ(inventory_.AddReference(nullptr, pile, count), total);
        EXPECT_EQ(count, test.units);
        EXPECT_EQ(pile->GetItemData(), nullptr);
    }
    // What no inventory holds stays placed with its data.
    VRK3Reference* statue = Place(cell, Add("STAT", "statue"));
    VRK3ItemData* statueData = statue->GetOrCreateItemData();
    int32_t count = 1;
    // The 0 means nothing was added, and the data must still be the same object, not a copy made
    // on the way.
    EXPECT_EQ(inventory_.AddReference(nullptr, statue, count), 0);
    EXPECT_EQ(statue->GetItemData(), statueData);

    const ContainerObject* gold = inventory_.FindEntry(GoldTable[0].object);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->FirstItemData(), nullptr);
    // One entry for the swords and one for all three piles, whichever coin each was shown as.
    EXPECT_EQ(inventory_.GetEntries().size(), 2u);
}

TEST_F(InventoryItemData, TakingUnitsKeepsTheSignAndTheDataOfTheUnitsLeft) {
    struct Case {
        int32_t held;
        int32_t taken; // 0: one unit by its item data
        bool freeArray;
        int32_t left; // 0: the entry is gone
        std::vector<int32_t> conditions;
    };
    // Conditions by slot; -1 for a slot emptied (it stays, to be filled first).
    const Case cases[] = {
        {3, 1, false, 2, {90, 80, -1}},
        {-3, 1, false, -2, {90, 80, -1}},
        {3, 0, false, 2, {-1, 80, 70}},
        {-1, 1, false, 0, {}},
        {2, 5, false, 0, {}},
        {3, 2, false, 1, {90, -1, -1}},
        {3, 1, true, 2, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.held << " less " << test.taken);
        inventory_.Clear();
        inventory_.AddObject(sword_, test.held, true);
        // Three slots are asked for whatever the count, so with 2 or -1 held there are more slots
        // than units. The null check below allows for slots without data.
        inventory_.CreateItemData(*inventory_.FindEntry(sword_), 3);
        for (int32_t slot = 0; slot < 3; ++slot)
            if (VRK3ItemData* data = inventory_.GetItemDataAt(sword_, slot))
                data->SetCondition(90 - 10 * slot);
        // Fetched before the removal, because the pointer itself tells RemoveCount which unit is
        // meant.
        const VRK3ItemData* first = inventory_.GetItemDataAt(sword_, 0);
        const int32_t units = test.taken ? test.taken : 1;
        // Returns the units really taken, always as a positive number: 5 asked of 2 held gives 2,
        // and 1 asked of -3 gives 1.
        EXPECT_EQ(
            inventory_.RemoveCount(nullptr, sword_, test.taken ? nullptr : first, units, test.freeArray),
            std::min(units, std::abs(test.held)));
        // Looked up again, since the removal may have ended the entry.
        const ContainerObject* entry = inventory_.FindEntry(sword_);
        if (!test.left) {
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->count, test.left);
        EXPECT_EQ(Conditions(), test.conditions);
    }
    // One unit of data the entry does not hold is refused.
    VRK3ItemData stranger;
    // The refusal matters for ownership too: the data live on the stack and must not end up in the
    // inventory.
    EXPECT_FALSE(inventory_.RemoveOneUnit(nullptr, sword_, &stranger));
}

TEST_F(InventoryItemData, UnitsAreFoundAndTakenByTheOwnerTheirDataName) {
    TestObject* thief = Add("NPC_", "thief");
    TestObject* guard = Add("NPC_", "guard");
    // Every call adds one unit with item data of its own that name the owner, so the three swords
    // share one entry but can be told apart.
    inventory_.AddObjectForOwner(nullptr, sword_, thief);
    inventory_.AddObjectForOwner(nullptr, sword_, guard);
    inventory_.AddObjectForOwner(nullptr, sword_, thief);
    EXPECT_EQ(inventory_.FindEntry(sword_)->count, 3);
    EXPECT_EQ(inventory_.GetItemDataAt(sword_, 0)->GetCondition(), 100); // a new sword's
    EXPECT_EQ(inventory_.CountItemDataWithOwner(sword_, thief), 2);
    EXPECT_EQ(inventory_.FindEntryByItemDataOwner(sword_, guard), inventory_.FindEntry(sword_));
    // Takes the unit along with its data, so the count falls from 3 to 2 and a second attempt
    // finds no match. The thief's two units are left.
    ASSERT_TRUE(inventory_.RemoveByItemDataOwner(sword_, guard));
    EXPECT_EQ(inventory_.CountItemDataWithOwner(sword_, guard), 0);
    EXPECT_EQ(inventory_.FindEntryByItemDataOwner(sword_, guard), nullptr);
    EXPECT_FALSE(inventory_.RemoveByItemDataOwner(sword_, guard));
    EXPECT_EQ(inventory_.FindEntry(sword_)->count, 2);
}

TEST_F(InventoryItemData, CountsTheEntriesHoldingSoulGems) {
    inventory_.AddObject(handler_.FindObject("Misc_SoulGem_Petty"), 4, false);
    inventory_.AddObject(handler_.FindObject("Misc_SoulGem_Grand"), 1, false);
    inventory_.AddObject(sword_, 1, false);
    // Counts entries, not units: four petty gems and one grand gem make 2, and the sword adds
    // nothing.
    EXPECT_EQ(inventory_.CountSoulGems(), 2);
}

TEST_F(InventoryItemData, DroppedUnitsBecomeAReferenceNearThePoint) {
    inventory_.AddObject(GoldTable[0].object, 300, false);
    inventory_.AddObject(sword_, 2, false);
    // Data for one of the two swords only, so the inventory holds a worn unit and a plain one.
    inventory_.CreateItemData(*inventory_.FindEntry(sword_), 1);
    inventory_.GetItemDataAt(sword_, 0)->SetCondition(33);
    struct Case {
        int32_t count;
        const char* shownAs;
    };
    int32_t left = 300;
    // The coin is merely how the pile looks; its worth is kept in the item data's count, so 7 is
    // shown as Gold_001 with a count of 7. The 300 coins held fall to 275, 268 and 118.
    for (const Case& test : {Case{25, "Gold_025"}, Case{7, "Gold_001"}, Case{150, "Gold_100"}}) {
        SCOPED_TRACE(test.count);
        auto* pile = static_cast<VRK3Reference*>(inventory_.DropItem(
            nullptr, GoldTable[0].object, nullptr, test.count, Point3(100, 200, 0), Point3(0, 1, 0)));
        ASSERT_NE(pile, nullptr);
        EXPECT_STREQ(pile->GetBaseObject()->GetID(), test.shownAs);
        ASSERT_NE(pile->GetItemData(), nullptr);
        EXPECT_EQ(pile->GetItemData()->count, test.count);
        EXPECT_NE(pile->GetCell(), nullptr);
        left -= test.count;
        EXPECT_EQ(inventory_.FindEntry(GoldTable[0].object)->count, left);
    }
    // A unit dropped by its item data takes them along.
    const VRK3ItemData* data = inventory_.GetItemDataAt(sword_, 0);
    auto* dropped =
        static_cast<VRK3Reference*>(inventory_.DropItem(nullptr, sword_, data, 1, Point3(), Point3(1, 0, 0)));
    ASSERT_NE(dropped, nullptr);
    ASSERT_NE(dropped->GetItemData(), nullptr);
    EXPECT_EQ(dropped->GetItemData()->GetCondition(), 33);
    EXPECT_EQ(inventory_.FindEntry(sword_)->count, 1);
    EXPECT_EQ(inventory_.FindEntry(sword_)->FirstItemData(), nullptr);
    // What cannot be placed stays in the inventory.
    sword_->hasModel = false;
    // The failed drop returns null without taking the unit, so the count stays at 1 and nothing is
    // lost.
    EXPECT_EQ(inventory_.DropItem(nullptr, sword_, nullptr, 1, Point3(), Point3(1, 0, 0)), nullptr);
    EXPECT_EQ(inventory_.FindEntry(sword_)->count, 1);
}

// The axe has no item data and so counts with its full health of 50. The sword is judged by the
// data of its first unit, 20 at first and 80 later, so the choice changes from axe to sword.
TEST_F(InventoryItemData, ACreatureWieldsTheWeaponWhoseFirstUnitIsInTheBestCondition) {
    TestObject* axe = Add("WEAP", "axe");
    axe->health = 50;
    VRK3ObjectCREA creature;
    creature.SetFlag(VRK3ObjectCREA::WeaponAndShieldFlag, true);
    VRK3ItemData* worn = Worn(20);
    creature.GetInventory().AddObjectWithItemData(nullptr, sword_, 1, false, worn);
    creature.GetInventory().AddObject(axe, 1, false);
    creature.EquipDefaultItems();
    ASSERT_NE(creature.GetEquippedWeapon(), nullptr);
    EXPECT_EQ(creature.GetEquippedWeapon()->object, axe); // 50 beats the sword's 20
    // Clears the earlier choice, so that the second call has to choose again with the new
    // condition.
    creature.UnequipAll();
    creature.GetInventory().GetItemDataAt(sword_, 0)->SetCondition(80);
    creature.EquipDefaultItems();
    EXPECT_EQ(creature.GetEquippedWeapon()->object, sword_);
    // The equipped record points at the data in the inventory's slot, not at a copy, so those data
    // must outlive it.
    EXPECT_EQ(creature.GetEquippedWeapon()->itemData, creature.GetInventory().GetItemDataAt(sword_, 0));
}

} // namespace
