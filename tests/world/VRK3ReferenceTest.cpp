/*
 * Follows a placed reference through its life: it takes a use of its base object, is resolved
 * after a load, gathers attachments such as item data, a lock, a light or a door destination, and
 * gives them up again. Objects come from Add and references from Place, while handler_ is the
 * store that Resolve looks cells and objects up in. A new reference already counts as resolved, so
 * tests that want Resolve to act clear flag 8 first. Door tests also need the marker object and
 * the built-in objects in place before a destination is loaded. References placed in no cell are
 * deleted by the test that made them.
 */
#include "world/VRK3Reference.h"

#include "WorldTestSupport.h"
#include "objects/SceneLightServices.h"
#include "tests/objects/SceneLightTestSupport.h"
#include "objects/VRK3ObjectLIGH.h"
#include "world/BuiltInObjects.h"
#include "world/ItemTraits.h"
#include "world/VRK3ItemData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace world_test;

class ReferenceTest : public WorldTest {};

// Each query has to cope with a null base object. The ID comes back as an empty string and not as
// null, so it can be compared or printed without a check.
TEST_F(ReferenceTest, AReferenceWithoutAnObjectAnswersNothing) {
    VRK3Reference reference;
    EXPECT_STREQ(reference.GetID(), "");
    EXPECT_FALSE(reference.IsRespawn());
    EXPECT_FALSE(reference.IsEditorMarker());
    EXPECT_EQ(reference.GetAIData(), nullptr);
    EXPECT_EQ(reference.GetSceneNode(), nullptr);
    EXPECT_EQ(reference.GetCell(), nullptr);
    // Nothing is waiting to be looked up, so the reference is resolved from the start. That is why
    // the resolving tests clear flag 8 before they call Resolve.
    EXPECT_TRUE(reference.IsResolved());
    EXPECT_EQ(reference.GetTag(), MakeTag("REFR"));
}

TEST_F(ReferenceTest, APlacedReferenceCountsOneUseOfItsObject) {
    TestObject* crate = Add("STAT", "crate");
    TestObject* barrel = Add("STAT", "barrel");
    VRK3Reference* reference = Place(NewExterior(0, 0), crate);
    EXPECT_EQ(crate->GetUseCount(), 1);
    // GetPlacement returns the block that SetBaseObject writes to, so this assigns the reference
    // to itself. Releasing and taking the use must cancel out: the count stays 1 and reaches
    // neither 0 nor 2.
    reference->SetBaseObject(reference->GetPlacement()); // its own block: nothing more
    EXPECT_EQ(crate->GetUseCount(), 1);
    // A block outside a reference counts nothing by itself. Naming barrel here leaves its count at
    // 0, and SetBaseObject then moves the one use over: crate goes from 1 to 0, barrel from 0 to
    // 1.
    VRK3Reference::Placement other;
    other.baseObject = barrel;
    reference->SetBaseObject(&other);
    EXPECT_EQ(crate->GetUseCount(), 0);
    EXPECT_EQ(barrel->GetUseCount(), 1);
    delete reference;
    EXPECT_EQ(barrel->GetUseCount(), 0);
}

// Resolving a cell's references walks both its lists; cell after cell with
// one snapshot, as the load does, or with a snapshot of its own.
TEST_F(ReferenceTest, ResolvingACellResolvesTheReferencesOfBothItsLists) {
    TestObject* crate = Add("STAT", "crate");
    TestObject* npc = Add("NPC_", "npc");
    TestObject* creature = Add("CREA", "creature");
    // Two of the three objects are deleted, one for each list, while creature stays as the control
    // whose references must survive.
    crate->SetDeleted(true);
    npc->SetDeleted(true);
    std::vector<VRK3Cell*> cells;
    std::vector<std::vector<VRK3Reference*>> placed;
    for (int x = 0; x < 3; ++x) {
        VRK3Cell* cell = NewExterior(x, 0);
        cells.push_back(cell);
        // The first cell's lists are the longer, the last's mobile list empty.
        std::vector<VRK3Reference*> references;
        // The loops place 3 crates and 2 actors in cell 0, 2 crates and 1 actor in cell 1, and 1
        // crate and no actor in cell 2. With two actors the first is the npc and the second the
        // creature.
        for (int i = 0; i < 3 - x; ++i)
            references.push_back(Place(cell, crate));
        for (int i = 0; i < 2 - x; ++i)
            references.push_back(Place(cell, i % 2 ? creature : npc));
        // Without this the references would already count as resolved and the deletion of their
        // objects would not reach them.
        for (VRK3Reference* reference : references)
            reference->SetFlag8(false);
        placed.push_back(references);
    }
    // Guards the setup: if actors did not go to the mobile list, the test would walk only one list
    // and prove nothing about the other.
    ASSERT_EQ(cells[0]->GetMobileReferences().GetCount(), 2u);
    // The same vector serves two cells, the fuller one first, so it has held 5 references by the
    // time it is used for a cell of 3. What is left from cell 0 must not disturb cell 1.
    std::vector<VRK3Reference*> snapshot;
    cells[0]->ResolveReferences(&handler_, snapshot);
    cells[1]->ResolveReferences(&handler_, snapshot);
    cells[2]->ResolveReferences(&handler_);
    for (std::size_t c = 0; c < placed.size(); ++c)
        for (VRK3Reference* reference : placed[c]) {
            SCOPED_TRACE(std::to_string(c) + " " + reference->GetID());
            EXPECT_TRUE(reference->IsResolved());
            // A reference to a deleted object is deleted with it.
            EXPECT_EQ(reference->IsDeleted(), reference->GetBase() != creature);
        }
}

TEST_F(ReferenceTest, ActorsHaveNoLocks) {
    TestObject npc("NPC_", "npc"), creature("CREA", "creature"), leveled("LEVC", "leveled");
    for (TestObject* actor : {&npc, &creature, &leveled}) {
        SCOPED_TRACE(actor->GetID());
        VRK3Reference reference;
        // The pointer is written straight into the block, bypassing SetBaseObject, so no use of
        // the actor is counted.
        reference.GetPlacement()->baseObject = actor;
        // GetOrCreateLockData can return null in spite of its name: for NPC_, CREA and LEVC
        // objects it creates nothing, so callers have to check the result.
        EXPECT_EQ(reference.GetOrCreateLockData(), nullptr);
        EXPECT_EQ(reference.GetLockData(), nullptr);
        // Cleared before the reference is destroyed, because its destructor gives back a use of
        // the base object and none was taken here.
        reference.GetPlacement()->baseObject = nullptr;
    }
    // Having no base object does not rule out a lock. The second call must hand back the block
    // made by the first one, or lock settings made in between would be lost.
    VRK3Reference chest;
    ASSERT_NE(chest.GetOrCreateLockData(), nullptr);
    EXPECT_EQ(chest.GetOrCreateLockData(), chest.GetLockData());
}

TEST_F(ReferenceTest, ClearingTheAttachmentsLeavesNone) {
    TestObject* door = Add("DOOR", "door");
    // The reference stands in no cell, so the test owns it and deletes it at the end.
    VRK3Reference* reference = Place(nullptr, door);
    reference->GetOrCreateItemData()->count = 3;
    reference->GetOrCreateLockData()->level = 20;
    reference->SetActionFlags(4);
    reference->SetMarker(door);
    reference->ReplaceLight(new NiPointLight());
    reference->LoadDoorDestination(Point3(1, 2, 3), Point3());
    // Each kind of attachment has been set once by now, so a kind that ClearAttachments forgets
    // shows up in the checks below.
    reference->ClearAttachments();
    EXPECT_EQ(reference->GetItemData(), nullptr);
    EXPECT_EQ(reference->GetLockData(), nullptr);
    EXPECT_FALSE(reference->GetActionFlags());
    EXPECT_EQ(reference->GetMarker(), nullptr);
    EXPECT_EQ(reference->GetLight(), nullptr);
    EXPECT_EQ(reference->GetDoorDestination(), nullptr);
    // Deleting after the clearing also runs the destructor over emptied slots, which must not free
    // the attachments a second time.
    delete reference;
}

TEST_F(ReferenceTest, ALightIsReplacedInItsOneSlot) {
    VRK3Reference reference;
    RefPtr<NiPointLight> first = new NiPointLight();
    RefPtr<NiPointLight> second = new NiPointLight();
    reference.ReplaceLight(first);
    // A value other than the default is put in the slot, so that the check for 1.0 below shows the
    // factor starting afresh with the new light and not carried over from the old one.
    reference.GetLight()->factor = 0.25f;
    reference.ReplaceLight(second);
    ASSERT_NE(reference.GetLight(), nullptr);
    EXPECT_EQ(reference.GetLight()->light.Get(), second.Get());
    EXPECT_FLOAT_EQ(reference.GetLight()->factor, 1.0f);
    // A count of 1 means that only the local pointer is left, so the slot let go of the light it
    // held before.
    EXPECT_EQ(first->GetRefCount(), 1u);
    reference.ReleaseLight();
    EXPECT_EQ(reference.GetLight(), nullptr);
    EXPECT_EQ(second->GetRefCount(), 1u);
}

// What an item placed in the world holds by default, per kind of object.
TEST_F(ReferenceTest, DefaultItemDataFollowsTheObjectsKind) {
    TestObject* pick = Add("LOCK", "pick");
    // A default item's condition comes from a field chosen by kind: uses for LOCK, so 25 here, and
    // health for ARMO and WEAP.
    pick->uses = 25;
    TestObject* mail = Add("ARMO", "mail");
    mail->health = 300;
    TestObject* sword = Add("WEAP", "sword");
    sword->health = 80;
    TestObject* arrow = Add("WEAP", "arrow");
    // A WEAP of type 12 has no condition of its own. Its health of 9 is set to show that it is
    // ignored: the expected condition is 0.
    arrow->type = 12;
    arrow->health = 9;
    TestObject* coins = Add("MISC", "Gold_025");
    TestObject* crate = Add("STAT", "crate");
    // As entry 3 of GoldTable, coins is expected to count 25 by default, where the other objects
    // count 1. The entry is emptied at the end so that it does not keep pointing to an object of
    // this test.
    GoldTable[3].object = coins;
    struct Case {
        VRK3Object* object;
        int32_t count;
        int32_t condition;
    };
    const Case cases[] = {{pick, 1, 25}, {mail, 1, 300}, {sword, 1, 80},
                          {arrow, 1, 0}, {coins, 25, 0}, {crate, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object->GetID());
        // The caller owns the returned data, hence the unique_ptr.
        std::unique_ptr<VRK3ItemData> data(MakeDefaultItemData(c.object));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->count, c.count);
        EXPECT_EQ(data->GetCondition(), c.condition);
        EXPECT_FLOAT_EQ(data->charge, -1.0f);
        EXPECT_TRUE(VRK3ItemData::IsDefault(data.get(), c.object, false));
        // Worn down, counted or owned, it is not.
        data->SetCondition(c.condition - 1);
        // For pick, mail and sword one point less is wear: 25 becomes 24 and the data is no longer
        // default. For arrow, coins and crate the value set is -1, and the data must still count
        // as default because condition means nothing for them.
        EXPECT_EQ(VRK3ItemData::IsDefault(data.get(), c.object, false), c.condition == 0);
        data->SetCondition(c.condition);
        data->owner = crate;
        EXPECT_FALSE(VRK3ItemData::IsDefault(data.get(), c.object, false));
        // With true as the third argument the owner is left out of the comparison, so the same
        // owned item counts as default.
        EXPECT_TRUE(VRK3ItemData::IsDefault(data.get(), c.object, true));
        data->owner = nullptr;
        // The count is measured against the object's own default, so 26 coins differ from the
        // default just as 2 crates do.
        data->count += 1;
        EXPECT_FALSE(VRK3ItemData::IsDefault(data.get(), c.object, false));
    }
    // No object gives no data, and missing data is not the same as default data: IsDefault answers
    // false for null.
    EXPECT_EQ(MakeDefaultItemData(nullptr), nullptr);
    EXPECT_FALSE(VRK3ItemData::IsDefault(nullptr, crate, false));
    GoldTable[3].object = nullptr;
}

TEST_F(ReferenceTest, ASoulGemHoldingASoulIsNotDefault) {
    TestObject* gem = Add("MISC", "Misc_SoulGem_Petty");
    TestObject* wolf = Add("CREA", "wolf");
    // The gem is known by its entry in SoulGemTable, which is emptied again below before the test
    // ends.
    SoulGemTable[0].object = gem;
    VRK3Reference* reference = Place(nullptr, gem);
    ASSERT_NE(reference->ResetItemData(), nullptr);
    EXPECT_TRUE(VRK3ItemData::IsDefault(reference->GetItemData(), gem, false));
    EXPECT_TRUE(IsSoulGem(reference));
    // Only the soul changes between the two IsDefault calls, so it alone accounts for the
    // different answers.
    reference->GetItemData()->soul = wolf;
    EXPECT_FALSE(VRK3ItemData::IsDefault(reference->GetItemData(), gem, false));
    SoulGemTable[0].object = nullptr;
    delete reference;
}

TEST_F(ReferenceTest, ResolvingTwiceChangesNothingTheSecondTime) {
    TestObject* crate = Add("STAT", "crate");
    VRK3Reference* reference = Place(NewExterior(0, 0), crate);
    reference->SetFlag8(false);
    crate->SetDeleted(true);
    reference->Resolve(&handler_);
    EXPECT_TRUE(reference->IsDeleted());
    EXPECT_TRUE(reference->IsResolved());
    // The crate is still deleted. A second pass that did its work again would therefore delete the
    // reference again, and the flag staying off shows that Resolve returned early.
    reference->SetDeleted(false);
    reference->Resolve(&handler_);
    EXPECT_FALSE(reference->IsDeleted());
}

// A door's destination finds its cell by name when the file named one, else
// as the exterior cell under its marker; the marker then joins that cell.
TEST_F(ReferenceTest, ADoorDestinationResolvesByNameOrByTheGridUnderItsMarker) {
    Add("STAT", "DoorMarker");
    // Comes after DoorMarker is in the store and before the first destination is loaded, so that
    // the destinations below get a marker reference.
    handler_.CreateBuiltInObjects();
    TestObject* door = Add("DOOR", "door");
    VRK3Cell* hall = Interior("Hall");
    VRK3Cell* west = NewExterior(-1, 0);
    VRK3Cell* home = NewExterior(0, 0);

    VRK3Reference* inside = Place(home, door);
    inside->SetFlag8(false);
    VRK3DoorDestination* toHall = inside->LoadDoorDestination(Point3(5, 5, 5), Point3());
    ASSERT_NE(toHall->marker, nullptr);
    // Written in capitals although the cell is called Hall: the lookup by name must ignore case.
    toHall->cellName = "HALL";
    // This flag tells Resolve to go by the name. It is dropped once the cell is found, which shows
    // that the name is no longer pending.
    toHall->hasCellName = true;
    inside->Resolve(&handler_);
    EXPECT_EQ(toHall->cell, hall);
    EXPECT_FALSE(toHall->hasCellName);
    EXPECT_EQ(toHall->marker->GetCell(), hall);
    // The link runs both ways: the door's destination holds the marker, and the marker's own
    // marker pointer leads back to the door.
    EXPECT_EQ(toHall->marker->GetMarker(), inside);

    // x = -1.0 lies in grid column -1.
    VRK3Reference* outside = Place(home, door);
    outside->SetFlag8(false);
    // The grid index has to be rounded down. Rounding towards zero would give column 0, and the
    // door would lead to home instead of west.
    VRK3DoorDestination* toWest = outside->LoadDoorDestination(Point3(-1.0f, 10, 0), Point3());
    outside->Resolve(&handler_);
    EXPECT_EQ(toWest->cell, west);
    EXPECT_EQ(toWest->marker->GetCell(), west);

    // No cell there: the destination and its marker go.
    VRK3Reference* nowhere = Place(home, door);
    nowhere->SetFlag8(false);
    // The returned pointer is deliberately not kept, since Resolve drops this destination and a
    // kept pointer would be left dangling.
    nowhere->LoadDoorDestination(Point3(90000, 0, 0), Point3());
    nowhere->Resolve(&handler_);
    EXPECT_EQ(nowhere->GetDoorDestination(), nullptr);
}

TEST_F(ReferenceTest, MarkingADoorMarkerModifiedMarksItsDoorAndNotItsCell) {
    Add("STAT", "DoorMarker");
    handler_.CreateBuiltInObjects();
    TestObject* door = Add("DOOR", "door");
    VRK3Reference* reference = Place(NewExterior(0, 0), door);
    reference->SetFlag8(false);
    VRK3DoorDestination* destination = reference->LoadDoorDestination(Point3(100, 100, 0), Point3());
    reference->Resolve(&handler_);
    // Resolve has put the marker in a cell. Without one, the check that the cell stays unmodified
    // would have nothing to look at.
    VRK3Cell* cell = destination->marker->GetCell();
    ASSERT_NE(cell, nullptr);
    // Placing and resolving may have set these flags already, so both are cleared to make sure
    // that what follows comes from MarkModified alone.
    cell->SetModified(false);
    reference->SetModified(false);
    destination->marker->MarkModified();
    EXPECT_TRUE(reference->IsModified());
    EXPECT_FALSE(cell->IsModified());
    EXPECT_TRUE(GetDoorMarker()->HasFlag(VRK3Form::FlagEditedInScene));
    // An ordinary reference marks its cell.
    VRK3Reference* crate = Place(cell, Add("STAT", "crate"));
    crate->MarkModified();
    EXPECT_TRUE(cell->IsModified());
}

// A door and its marker point at each other; whichever goes first, the other
// is left pointing at nothing.
TEST_F(ReferenceTest, ADoorAndItsMarkerForgetEachOther) {
    Add("STAT", "DoorMarker");
    handler_.CreateBuiltInObjects();
    TestObject* door = Add("DOOR", "door");
    VRK3Cell* cell = NewExterior(0, 0);

    VRK3Reference* first = Place(cell, door);
    first->SetFlag8(false);
    VRK3Reference* marker = first->LoadDoorDestination(Point3(10, 10, 0), Point3())->marker;
    // Resolving puts the marker in the cell, and from then on it outlives its door. The pointer
    // taken above stays good after the delete below.
    first->Resolve(&handler_);
    delete first;
    ASSERT_EQ(marker->GetCell(), cell);
    EXPECT_EQ(marker->GetMarker(), nullptr);
    marker->MarkModified(); // touches no door

    VRK3Reference* second = Place(cell, door);
    second->SetFlag8(false);
    VRK3Reference* other = second->LoadDoorDestination(Point3(20, 20, 0), Point3())->marker;
    second->Resolve(&handler_);
    delete other;
    // The destination itself stays, with its marker pointer cleared, so code that follows a door
    // must check the marker as well as the destination.
    EXPECT_EQ(second->GetDoorDestination()->marker, nullptr);

    // A destination that never joined a cell goes with its door.
    VRK3Reference* third = Place(cell, door);
    // Resolve is not called here, so the marker belongs to no cell and nothing but the door can
    // free it.
    third->LoadDoorDestination(Point3(30, 30, 0), Point3());
    delete third;
}

// A light reference keeps the scene light its record makes, lights the
// references of a cell with it, and its item data takes the light's burn time.
TEST_F(ReferenceTest, ALightReferenceHoldsItsSceneLightAndLightsACell) {
    auto* lamp = new VRK3ObjectLIGH();
    lamp->SetID("lamp");
    LightData data;
    data.time = 300;
    data.radius = 500;
    // Only lamp gets the Carried flag. Brazier keeps its default light data, so the two differ for
    // IsCarriedLight.
    data.flags = LightFlag::Carried;
    lamp->SetLightData(data);
    // Both lights are handed to the store and are not deleted here.
    handler_.StoreObject(lamp);
    auto* brazier = new VRK3ObjectLIGH();
    brazier->SetID("brazier");
    handler_.StoreObject(brazier);
    EXPECT_TRUE(ItemTraits::IsCarriedLight(lamp));
    EXPECT_FALSE(ItemTraits::IsCarriedLight(brazier));
    EXPECT_FLOAT_EQ(ItemTraits::LightTime(lamp), 300.0f);
    std::unique_ptr<VRK3ItemData> item(MakeDefaultItemData(lamp));
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->GetTime(), 300.0f);

    VRK3Cell* hall = Interior("Hall");
    TestObject* crateObject = Add("STAT", "crate");
    crateObject->build = [] { return light_test::GeometryAt({0, 0, 0}); };
    // The light made below sits at the origin, 100 units from the crate and so inside the lamp's
    // radius of 500.
    VRK3Reference* crate = Place(hall, crateObject, Point3(100, 0, 0));
    // Asking for the node builds it. It has to exist before AttachLightTo runs, because the light
    // is looked for in this node's effect list.
    auto* crateNode = dynamic_cast<NiNode*>(crate->GetSceneNode());
    ASSERT_NE(crateNode, nullptr);
    // It stands in no cell, so the test owns it. AttachLightTo is told which cell to light.
    std::unique_ptr<VRK3Reference> held(Place(nullptr, lamp));
    RefPtr<NiPointLight> light = light_test::LightAt({0, 0, 0});
    ReplaceReferenceLight(held.get(), light);
    EXPECT_EQ(GetReferenceLight(held.get()), light.Get());
    // Compares by address, so it tells the old light from its replacement even though both are
    // made alike.
    const auto lit = [&](NiPointLight* by) {
        for (const auto& effect : crateNode->GetEffectList())
            if (effect.Get() == by) return true;
        return false;
    };
    // Neither a deleted light nor one flagged 0x800 lights anything.
    held->SetDeleted(true);
    held->AttachLightTo(hall);
    EXPECT_FALSE(lit(light));
    held->SetDeleted(false);
    // The deleted flag was taken off first, so flag 0x800 is the only thing that can hold the
    // light back now.
    held->SetFlag800(true);
    held->AttachLightTo(hall);
    EXPECT_FALSE(lit(light));
    held->SetFlag800(false);
    held->AttachLightTo(hall);
    EXPECT_TRUE(lit(light));
    // A new light takes the old one off what it lit; none releases the slot.
    RefPtr<NiPointLight> brighter = light_test::LightAt({0, 0, 0});
    ReplaceReferenceLight(held.get(), brighter);
    EXPECT_FALSE(lit(light));
    EXPECT_EQ(GetReferenceLight(held.get()), brighter.Get());
    ReplaceReferenceLight(held.get(), nullptr);
    EXPECT_EQ(held->GetLight(), nullptr);
}

} // namespace
