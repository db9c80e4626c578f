/*
 * Checks which items an actor keeps on when another is equipped, in what order they stand, and
 * what passes to an instance copy. The tests equip items on a bare actor and read its worn list
 * back as IDs, so one comparison covers both membership and order. A table of cases starts each
 * row with a new actor, equips the starting items through the same call that is under test, and
 * then equips one more. Other tests follow a single actor through several steps, where each
 * expectation rests on the ones before it.
 */
#include "actors/VRK3Actor.h"

#include "tests/actors/ActorTestSupport.h"

#include <string>
#include <vector>

namespace {

using namespace actor_test;

// Clothing, armor and weapon types as the item records number them.
enum : int32_t { Shoes = 1, Shirt = 2, Robe = 4, LeftGlove = 6, Skirt = 7, Ring = 8 };
enum : int32_t { Cuirass = 1, Boots = 5, LeftGauntlet = 6, Shield = 8, LeftBracer = 9 };
enum : int32_t { Dagger = 0, Claymore = 2, Bow = 9, Thrown = 11, Arrow = 12 };

// The tag is set in the constructor, so the actor counts as a creature from the start.
class TestActor : public VRK3Actor {
public:
    TestActor() { SetTag(TagOf("CREA")); }
};

// Walks the linked list from its head. Each node is read as a WornObject whose object must be set,
// because its ID is taken without a check.
std::vector<std::string> Worn(TestActor& actor) {
    std::vector<std::string> ids;
    for (LinkListNode* node = actor.GetWornObjects().Head(); node; node = node->next)
        ids.push_back(node->As<WornObject>()->object->GetID());
    return ids;
}

TEST(VRK3Actor, NewActorAnswersTheBaseDefaults) {
    TestActor actor;
    EXPECT_EQ(actor.GetActorFlags(), 0x8u);
    EXPECT_EQ(actor.GetGold(), 0);
    EXPECT_TRUE(actor.CanSwim());
    EXPECT_TRUE(actor.CanWalk());
    EXPECT_FALSE(actor.CanFly());
    EXPECT_FALSE(actor.IsOrganic());
    EXPECT_EQ(actor.GetBloodType(), 0);
    EXPECT_EQ(actor.ReservedActorWord(), 0u);
    EXPECT_EQ(actor.ReservedActorLookup(1, 2), nullptr);
    actor.SetBloodType(13); // only the low three bits are kept
    EXPECT_EQ(actor.GetBloodType(), 5);
    // 13 is binary 1101, and its low three bits are 101, that is 5. They lie from bit 10 upwards,
    // so 5 << 10 is 0x1400 and the whole word is 0x1408, with the default 0x8 untouched.
    EXPECT_EQ(actor.GetActorFlags(), 0x8u | (5u << 10));
}

// Each row: what is worn, in wearing order, then the new item; what stays on
// and what the call answers it took off last.
struct EquipCase {
    const char* name;
    // These are equipped one after another, so a row must not list items that would push each
    // other off.
    std::vector<TestItem*> worn;
    TestItem* item;
    std::vector<std::string> after;
    // Null when nothing came off. When several items came off, this names the last one alone.
    const char* takenOff;
};

TEST(VRK3Actor, EquippingTakesOffWhatTheItemReplaces) {
    TestItem shoes("CLOT", "shoes", Shoes), boots("ARMO", "boots", Boots),
        leftGlove("CLOT", "lglove", LeftGlove);
    TestItem gauntlet("ARMO", "lgauntlet", LeftGauntlet), bracer("ARMO", "lbracer", LeftBracer);
    TestItem ring1("CLOT", "ring1", Ring), ring2("CLOT", "ring2", Ring), ring3("CLOT", "ring3", Ring);
    TestItem claymore("WEAP", "claymore", Claymore), dagger("WEAP", "dagger", Dagger),
        bow("WEAP", "bow", Bow);
    TestItem knife("WEAP", "knife", Thrown), arrows("AMMO", "arrows", Arrow),
        arrows2("AMMO", "arrows2", Arrow);
    TestItem torch("LIGH", "torch"), shield("ARMO", "shield", Shield), pick("LOCK", "pick"),
        probe("PROB", "probe");
    TestItem cuirass("ARMO", "cuirass", Cuirass), cuirass2("ARMO", "cuirass2", Cuirass);
    // A few rows need care. The left glove removes both gauntlet and bracer, but the answer is the
    // bracer, which was worn later. Two rings may be worn together, and a third takes off the one
    // put on first. A claymore removes the dagger as well as the torch, while a dagger leaves the
    // torch and takes the lockpick, since the pick fills the weapon's place.
    const std::vector<EquipCase> cases = {
        {"boots take off shoes", {&shoes}, &boots, {"boots"}, "shoes"},
        {"shoes take off boots", {&boots}, &shoes, {"shoes"}, "boots"},
        {"left glove: gauntlet and bracer", {&gauntlet, &bracer}, &leftGlove, {"lglove"}, "lbracer"},
        {"gauntlet takes off the glove", {&leftGlove}, &gauntlet, {"lgauntlet"}, "lglove"},
        {"second ring", {&ring1}, &ring2, {"ring1", "ring2"}, nullptr},
        {"third ring", {&ring1, &ring2}, &ring3, {"ring2", "ring3"}, "ring1"},
        {"cuirass over cuirass", {&cuirass}, &cuirass2, {"cuirass2"}, "cuirass"},
        {"two-handed takes the light", {&torch, &dagger}, &claymore, {"claymore"}, "torch"},
        {"bow takes the light", {&torch}, &bow, {"bow"}, "torch"},
        {"light takes a two-handed weapon", {&claymore}, &torch, {"torch"}, "claymore"},
        {"light leaves a lockpick", {&pick}, &torch, {"pick", "torch"}, nullptr},
        {"shield leaves a probe", {&probe}, &shield, {"probe", "shield"}, nullptr},
        {"shield takes a light", {&dagger, &torch}, &shield, {"dagger", "shield"}, "torch"},
        {"one-handed keeps the light", {&pick, &torch}, &dagger, {"torch", "dagger"}, "pick"},
        {"thrown counts one-handed", {&torch}, &knife, {"torch", "knife"}, nullptr},
        {"ammunition", {&arrows, &bow}, &arrows2, {"bow", "arrows2"}, "arrows"},
        {"lockpick takes the weapon", {&dagger, &torch}, &pick, {"torch", "pick"}, "dagger"},
    };
    for (const EquipCase& row : cases) {
        SCOPED_TRACE(row.name);
        TestActor actor;
        for (TestItem* item : row.worn)
            actor.EquipItem(item, nullptr);
        VRK3Object* taken = actor.EquipItem(row.item, nullptr);
        EXPECT_EQ(Worn(actor), row.after);
        // Both sides turn null into "none", as a std::string cannot be built from a null pointer.
        EXPECT_EQ(taken ? std::string(taken->GetID()) : std::string("none"),
                  row.takenOff ? row.takenOff : "none");
    }
}

// An item counts as already worn when both the object and its item data match. The call then
// returns null and leaves the entry pointer unwritten.
TEST(VRK3Actor, EquippingWhatIsWornWithTheSameItemDataChangesNothing) {
    TestItem shirt("CLOT", "shirt", Shirt), robe("CLOT", "robe", Robe);
    TestActor actor;
    actor.EquipItem(&shirt, nullptr);
    actor.EquipItem(&robe, nullptr);
    WornObject* entry = nullptr;
    EXPECT_EQ(actor.EquipItem(&shirt, nullptr, &entry), nullptr);
    EXPECT_EQ(entry, nullptr); // no new entry
    EXPECT_EQ(Worn(actor), (std::vector<std::string>{"shirt", "robe"}));
    // Other item data: the worn entry comes off and the new one goes on.
    auto* data = reinterpret_cast<const VRK3ItemData*>(&actor);
    // The old shirt entry is what came off, so the call returns the shirt itself. The new entry
    // still goes in front of the robe, and the order of the list stays the same.
    EXPECT_EQ(actor.EquipItem(&shirt, data, &entry), &shirt);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->itemData, data);
    EXPECT_EQ(Worn(actor), (std::vector<std::string>{"shirt", "robe"}));
    EXPECT_TRUE(actor.IsItemDataWorn(data));
    EXPECT_EQ(actor.FindWornEntry(&shirt, data), entry);
}

// Put on as skirt, robe, shirt, the list reads shirt, skirt, robe: later items go in front of
// these two. Once the robe is off, the skirt is last, and the belt goes in just before it.
TEST(VRK3Actor, ARobeThenASkirtEndTheWornList) {
    TestItem shirt("CLOT", "shirt", Shirt), skirt("CLOT", "skirt", Skirt), robe("CLOT", "robe", Robe);
    TestItem cuirass("ARMO", "cuirass", Cuirass);
    TestActor actor;
    actor.EquipItem(&skirt, nullptr);
    actor.EquipItem(&robe, nullptr);
    actor.EquipItem(&shirt, nullptr);
    EXPECT_EQ(Worn(actor), (std::vector<std::string>{"shirt", "skirt", "robe"}));
    actor.EquipItem(&cuirass, nullptr);
    EXPECT_EQ(Worn(actor).back(), "robe");
    // With true the returned entry is not the caller's concern. With false, as for the shirt
    // further down, the caller gets the entry and must delete it.
    actor.UnequipItem(&robe, true);
    TestItem belt("CLOT", "belt", 3);
    actor.EquipItem(&belt, nullptr);
    EXPECT_EQ(Worn(actor), (std::vector<std::string>{"shirt", "cuirass", "belt", "skirt"}));
    int32_t rings = 0;
    // No ring is worn, so the count is 0 and there is no entry to return.
    EXPECT_EQ(actor.CountWornClothing(Ring, rings), nullptr);
    EXPECT_EQ(rings, 0);
    WornObject* kept = actor.UnequipItem(&shirt, false);
    ASSERT_NE(kept, nullptr); // handed to the caller
    delete kept;
    actor.UnequipAll();
    EXPECT_TRUE(Worn(actor).empty());
}

TEST(VRK3Actor, InstanceCopiesTakeTheSourcesFlagsAndAGeneratedID) {
    QuietReports reports;
    TestItem sword("WEAP", "sword", Dagger);
    TestActor source, instance;
    source.SetID("a_creature_with_a_long_id_30ch");
    source.SetActorFlags(0x8 | 0x200 | 0x40);
    // 26 is 1A in hexadecimal, which gives the ending 0000001A. The source ID is 30 characters
    // long, so it is cut to its first 23 to make room: 23 and 8 make 31.
    source.SetInstanceIndex(26);
    source.SetPersistent(true);
    source.SetScale(1.5f, true);
    source.AddItem(&sword, 2, false);
    instance.CopyAsInstance(&source, false);
    EXPECT_EQ(std::string(instance.GetID()), "a_creature_with_a_long_0000001A");
    // The source has 0x248, and the instance ends with 0x240: the 0x8 bit is missing, although
    // both actors started with it.
    EXPECT_EQ(instance.GetActorFlags(), 0x240u);
    EXPECT_TRUE(instance.IsInstanceType());
    EXPECT_TRUE(instance.IsPersistent());
    EXPECT_FLOAT_EQ(instance.GetScale(), 1.5f);
    ASSERT_EQ(instance.GetInventoryList().size(), 1u);
    // An instance takes the unit off its worn entry too.
    instance.EquipItem(&sword, nullptr);
    // Two units came over from the source. Removing one takes the worn entry away and leaves a
    // count of 1; removing the second drops the inventory line.
    instance.RemoveItem(&sword);
    EXPECT_EQ(instance.FindWornObject(&sword), nullptr);
    EXPECT_EQ(instance.GetInventoryList().front().count, 1);
    instance.RemoveItem(&sword);
    EXPECT_TRUE(instance.GetInventoryList().empty());
}

} // namespace
