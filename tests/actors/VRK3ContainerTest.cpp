#include "actors/VRK3Container.h"

#include "tests/objects/ObjectTestSupport.h"

namespace {

using namespace object_test;

TEST(VRK3Container, MergesCountsKeepingTheSignOfEitherSide) {
    QuietReports reports;
    TestObject item("MISC", "item");
    VRK3Container inventory;
    EXPECT_EQ(inventory.AddObject(&item, 5, false), 5);
    EXPECT_EQ(inventory.AddObject(&item, -2, false), -7);
    EXPECT_EQ(inventory.AddObject(&item, 3, false), -10);
    EXPECT_EQ(inventory.AddObject(&item, 4, true), 4);
    EXPECT_EQ(inventory.AddObject(&item, 0, true), 1); // a count of 0 is reported and made 1
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_EQ(inventory.GetEntries().size(), 1u);
}

TEST(VRK3Container, RefusesWhatNoInventoryHolds) {
    QuietReports reports;
    VRK3Container inventory;
    TestObject door("DOOR", "door"), npc("NPC_", "npc"), reference("REFR", "ref"), list("LEVI", "list");
    EXPECT_EQ(inventory.AddObject(&door, 1, false), 0);
    EXPECT_EQ(inventory.AddObject(&npc, 1, false), 0);
    EXPECT_EQ(reports.Count(), 0);
    EXPECT_EQ(inventory.AddObject(&reference, 1, false), 0);
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_EQ(inventory.AddObject(&list, 1, false), 1); // leveled item lists are carried
}

TEST(VRK3Container, KeepsWeaponsClothingArmorThenOtherItems) {
    TestObject potion("ALCH", "potion"), key("MISC", "key"), book("BOOK", "book"), ingredient("INGR", "root");
    TestObject dagger("WEAP", "dagger"), robe("CLOT", "robe"), shield("ARMO", "shield");
    VRK3Container inventory;
    for (TestObject* item : {&potion, &key, &shield, &book, &robe, &ingredient, &dagger})
        inventory.AddObject(item, 1, false);
    std::vector<std::string> order;
    for (const ContainerObject& entry : inventory.GetEntries())
        order.push_back(entry.object->GetID());
    EXPECT_EQ(order, (std::vector<std::string>{"dagger", "robe", "shield", "root", "book", "potion", "key"}));
    EXPECT_TRUE(inventory.ContainsObject(&key));
}

TEST(VRK3Container, ReportsAnItemThatNamesNothingAndDropsIt) {
    GameFolder game;
    QuietReports reports;
    DataHandler handler;
    auto* coin = new TestObject("MISC", "coin");
    ASSERT_TRUE(handler.AddNewObject(coin));
    VRK3Container inventory;
    for (const char* id : {"coin", "nothing"}) {
        ContainerObject entry;
        entry.count = 3;
        entry.id = id;
        inventory.GetEntries().push_back(entry);
    }
    EXPECT_FALSE(inventory.ContainsObject(coin)); // not before it is resolved
    inventory.Resolve(&handler, nullptr);
    EXPECT_EQ(reports.Count(), 1);
    ASSERT_EQ(inventory.GetEntries().size(), 1u);
    EXPECT_EQ(inventory.GetEntries().front().count, 3);
    EXPECT_TRUE(inventory.ContainsObject(coin));
    handler.ClearData();
}

} // namespace
