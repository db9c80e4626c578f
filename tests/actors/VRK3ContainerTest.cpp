/*
 * Checks how an inventory merges, sorts, resolves, saves and searches its item lines. Lines get in
 * by two routes: added with an object, where they are checked, merged and sorted at once, or
 * entered as a bare ID and count, where that work waits until Resolve looks the IDs up in a store.
 * Several tests compare the two routes or follow raw lines through both. Counts may be negative,
 * and the sign survives merging. Records added to a store are released by clearing it, while the
 * other items belong to the tests, since the inventory just points at them.
 */
#include "actors/VRK3Container.h"

#include "actors/GoldCoins.h"
#include "objects/VRK3ObjectAPPA.h"
#include "objects/VRK3ObjectWEAP.h"

#include "tests/objects/ObjectTestSupport.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace object_test;

// Sizes are added and a minus on either side wins: 5 and -2 give -7, and then -7 and 3 give -10.
// With true as the last argument the count replaces the old one, so 4 stands alone. The return
// value is the count now held.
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

// A return of 0 means the object was not taken. Doors and NPCs are turned away silently, while a
// reference is also reported, so the report count tells the two kinds of refusal apart.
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

// Beyond the first three groups the higher tag comes first, and the last letter of a tag weighs
// most. INGR, BOOK, ALCH and MISC end in R, K, H and C, so they stand in that order.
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

// The entries hold an ID and no object, as a line does before it is resolved. The coin cannot be
// found by its object until Resolve has filled in the pointer.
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

namespace {

using namespace object_test;

// A store holding the five coins, current for the test.
class CoinStore : public ::testing::Test {
protected:
    // The index into coins_ follows this list: 0 to 4 stand for coins worth 1, 5, 10, 25 and 100.
    CoinStore() {
        for (const char* id : {"Gold_001", "Gold_005", "Gold_010", "Gold_025", "Gold_100"})
            coins_.push_back(Add("MISC", id));
    }
    ~CoinStore() override { handler_.ClearData(); }
    TestObject* Add(const char* tag, const char* id) {
        auto* object = new TestObject(tag, id);
        EXPECT_TRUE(handler_.AddNewObject(object));
        return object;
    }
    // Appends a line without AddObject, so nothing is merged, checked, sorted or turned into
    // one-unit coins before Resolve.
    static void AddRaw(VRK3Container& inventory, const char* id, int32_t count) {
        ContainerObject entry;
        entry.count = count;
        entry.id = id;
        inventory.GetEntries().push_back(entry);
    }

    GameFolder game_;
    DataHandler handler_;
    std::vector<TestObject*> coins_;
};

// Three coins of 25 make 75, and two of 1 make 77. One coin of 100 with a negative count gives
// -177, because the sizes add and the minus wins. The last call replaces the count with 2 x 5 =
// 10. All of it lies in a single line of Gold_001.
TEST_F(CoinStore, CoinsBecomeOneUnitCoins) {
    QuietReports reports;
    VRK3Container inventory;
    EXPECT_EQ(inventory.AddObject(coins_[3], 3, false), 75);
    EXPECT_EQ(inventory.AddObject(coins_[0], 2, false), 77);
    EXPECT_EQ(inventory.AddObject(coins_[4], -1, false), -177); // the sign of either side
    EXPECT_EQ(inventory.AddObject(coins_[1], 2, true), 10);
    ASSERT_EQ(inventory.GetEntries().size(), 1u);
    EXPECT_EQ(inventory.GetEntries().front().object, coins_[0]);
    EXPECT_EQ(reports.Count(), 0);
    TestObject odd("MISC", "gold_007");
    EXPECT_EQ(inventory.AddObject(&odd, 4, false), 4); // an unknown coin is reported and kept as it is
    EXPECT_EQ(reports.Count(), 1);
}

// The gold lines give 10 + 2 x 5 = 20. The torch lines give 1 + 2 + 1 = 4, the last 1 standing for
// the reported 0. IDs match without regard to case, so "TORCH" and "gold_005" find their records.
TEST_F(CoinStore, ResolvingAddsUpLinesOfOneItem) {
    QuietReports reports;
    TestObject* torch = Add("LIGH", "torch");
    VRK3Container inventory;
    AddRaw(inventory, "Gold_001", 10);
    AddRaw(inventory, "gold_005", 2);
    AddRaw(inventory, "torch", 1);
    AddRaw(inventory, "TORCH", 2);
    AddRaw(inventory, "torch", 0); // reported and counted as 1
    inventory.Resolve(&handler_, nullptr);
    EXPECT_EQ(reports.Count(), 1);
    ASSERT_EQ(inventory.GetEntries().size(), 2u);
    EXPECT_EQ(inventory.FindEntry(torch)->count, 4);
    EXPECT_EQ(inventory.FindEntry(coins_[0])->count, 20);
    EXPECT_EQ(inventory.IndexOfObject(torch), 0); // LIGH before MISC
    // The count is replaced, not added to, or the answer would be 4 + 7 = 11. An ID the store does
    // not know gives 0.
    EXPECT_EQ(inventory.AddObjectByID(&handler_, "torch", 7), 7);
    EXPECT_EQ(inventory.AddObjectByID(&handler_, "nothing", 7), 0);
}

// An item gains its count times the owner's uses. With two uses, three torches give 3 x 2 = 6. The
// coin of 10 turns into ten one-unit coins first, so Gold_001 receives the 20 uses.
TEST_F(CoinStore, ResolvingGivesEachItemTheOwnersUsesPerUnit) {
    QuietReports reports;
    TestObject* torch = Add("LIGH", "torch");
    TestObject owner("CONT", "chest");
    owner.IncrementUseCount();
    owner.IncrementUseCount();
    VRK3Container inventory;
    AddRaw(inventory, "torch", 3);
    AddRaw(inventory, "Gold_010", 1);
    inventory.Resolve(&handler_, &owner);
    EXPECT_EQ(torch->GetUseCount(), 6);
    EXPECT_EQ(coins_[0]->GetUseCount(), 20); // ten one-unit coins, twice
}

// Lines whose IDs are empty, short, just past a short string's own space,
// the longest kept (31) and a full 32 bytes without a zero (cut to 31): read,
// copied, saved unresolved and resolved, each keeps its ID.
TEST(VRK3Container, UnresolvedLinesKeepTheirIDsThroughCopyingSavingAndResolving) {
    GameFolder game;
    QuietReports reports;
    DataHandler handler;
    auto* found = new TestObject("MISC", "misc_item_0000016");
    ASSERT_TRUE(handler.AddNewObject(found));
    const std::string full(32, 'q');
    const std::vector<std::string> ids = {"", "a", "misc_item_0000016", std::string(31, 'w'), full};
    std::string lines;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // A line's data is 36 bytes: a four-byte count with its low byte first, here 1 to 5, and
        // then the ID in a field of 32 bytes.
        std::string data(4, '\0');
        data[0] = static_cast<char>(i + 1);
        std::string id = ids[i];
        // Shorter IDs are filled up with zeros. The one of 32 letters fills the field completely
        // and has no zero to end it.
        id.resize(32, '\0');
        lines += Subrecord("NPCO", data + id);
    }
    WriteFileBytes("Data Files/In.qvp", HeaderRecord() + Record("CONT", lines));
    VRK3Container inventory;
    {
        VRK3File file("Data Files\\", "In.qvp");
        ASSERT_TRUE(file.Open(0));
        ASSERT_TRUE(file.NextForm(false));
        // NextForm already stands on the record's first line, so that line is read before
        // NextChunk moves on. A plain while loop would skip it.
        do
            inventory.ReadEntry(&file);
        while (file.NextChunk());
    }
    std::vector<std::string> read;
    for (const ContainerObject& entry : inventory.GetEntries())
        read.push_back(entry.id.c_str());
    EXPECT_EQ(read, (std::vector<std::string>{"", "a", "misc_item_0000016", std::string(31, 'w'),
                                              std::string(31, 'q')}));
    // Saving and resolving are done on the copy, so they also show that copying kept the IDs and
    // counts.
    VRK3Container copy;
    copy.CopyFrom(inventory);
    const std::string saved = WrittenRecords([&](VRK3File& file) {
        file.BeginForm(MakeTag("CONT"), 0);
        copy.Save(&file);
        file.CloseForm();
    });
    // The full 32 bytes come back as the 31 kept and a zero.
    std::string expected = lines;
    // The 32-letter ID is in the last line, so the final byte of all the data is its last letter.
    // That is the one byte which changes between reading and saving.
    expected[expected.size() - 1] = '\0';
    EXPECT_NE(saved.find(expected), std::string::npos);
    copy.Resolve(&handler, nullptr);
    // One of the five IDs is in the store. Its count of 3 shows that it is the third line, and its
    // ID text is emptied once the object is known.
    ASSERT_EQ(copy.GetEntries().size(), 1u);
    EXPECT_EQ(copy.GetEntries().front().object, found);
    EXPECT_TRUE(copy.GetEntries().front().id.empty());
    EXPECT_EQ(copy.GetEntries().front().count, 3);
    const std::string log = ReadFileBytes("Warnings.txt");
    // Each search begins past the previous hit, so the messages must come in the order of the
    // lines as well as be present.
    std::size_t at = 0;
    for (const std::string& id : {std::string("a"), std::string(31, 'w'), std::string(31, 'q')}) {
        const std::size_t next = log.find("Item \"" + id + "\" not found in container.", at);
        ASSERT_NE(next, std::string::npos) << id;
        at = next + 1;
    }
    EXPECT_EQ(reports.Count(), 4); // the empty ID names nothing either
    // Assignment obeys the same limit as reading: 40 letters are cut to 31. Assigning null empties
    // the ID.
    ContainerItemID longer;
    longer = std::string(40, 'z');
    EXPECT_EQ(std::string(longer.c_str()), std::string(31, 'z'));
    longer = nullptr;
    EXPECT_TRUE(longer.empty());
}

// The argument true narrows the question to weapons and shields. A robe therefore counts in the
// first column alone, and a sword in both.
TEST(VRK3Container, TellsWhichWearablesItHolds) {
    TestObject shield("ARMO", "shield"), robe("CLOT", "robe"), sword("WEAP", "sword"), potion("ALCH", "potion");
    struct Case {
        std::vector<TestObject*> items;
        bool any;
        bool weaponsAndShields;
    };
    // TestObject answers type 0, so armor here is never a shield.
    for (const Case& row : std::vector<Case>{{{&potion}, false, false},
                                             {{&potion, &robe}, true, false},
                                             {{&shield}, true, false},
                                             {{&sword, &potion}, true, true}}) {
        VRK3Container inventory;
        for (TestObject* item : row.items)
            inventory.AddObject(item, 1, false);
        EXPECT_EQ(inventory.HasWearables(false), row.any);
        EXPECT_EQ(inventory.HasWearables(true), row.weaponsAndShields);
    }
}

} // namespace

namespace {

using namespace object_test;

// Makes a weapon whose single set damage value is the one that ranks ammunition in the test below.
// The caller owns the result.
VRK3ObjectWEAP* Weapon(const char* id, int8_t type, uint8_t lastDamage) {
    auto* weapon = new VRK3ObjectWEAP();
    weapon->SetID(id);
    weapon->GetData().type = type;
    weapon->GetData().damage[5] = lastDamage;
    return weapon;
}

TEST(VRK3Container, FindsTheBestAmmunitionForABowOrACrossbow) {
    // Declared before the inventory, so the items are destroyed after the inventory that points at
    // them.
    std::vector<std::unique_ptr<VRK3Object>> items;
    auto add = [&items](VRK3Object* item) {
        items.emplace_back(item);
        return item;
    };
    VRK3Object* bow = add(Weapon("bow", 9, 0));
    VRK3Object* crossbow = add(Weapon("crossbow", 10, 0));
    VRK3Object* sword = add(Weapon("sword", 1, 0));
    VRK3Container inventory;
    EXPECT_EQ(inventory.FindBestAmmo(bow), nullptr);
    VRK3Object* plain = add(Weapon("plain arrow", 12, 4));
    VRK3Object* sharp = add(Weapon("sharp arrow", 12, 9));
    VRK3Object* bolt = add(Weapon("bolt", 13, 30));
    VRK3Object* dart = add(Weapon("dart", 11, 50));
    for (VRK3Object* item : {plain, sharp, bolt, dart, bow})
        inventory.AddObject(item, 10, false);
    // The bow takes the sharp arrow, 9 against 4, and passes over the stronger bolt at 30, which
    // fits the crossbow alone. The dart at 50 is the strongest but fits neither. A sword uses no
    // ammunition, and a null weapon is answered with null.
    const struct {
        VRK3Object* weapon;
        VRK3Object* best;
    } cases[] = {{bow, sharp}, {crossbow, bolt}, {sword, nullptr}, {nullptr, nullptr}};
    for (const auto& test : cases) {
        const ContainerObject* found = inventory.FindBestAmmo(test.weapon);
        EXPECT_EQ(found ? found->object : nullptr, test.best);
    }
}

// The best mortar, at 1.5, is added between those of 0.5 and 1.0, so taking the first or the last
// match would fail. The alembic at 2.0 is better still but has another type. EXPECT_STREQ treats
// two null pointers as equal, which covers type 3.
TEST(VRK3Container, FindsTheApparatusOfATypeOfTheHighestQuality) {
    std::vector<std::unique_ptr<VRK3ObjectAPPA>> tools;
    VRK3Container inventory;
    const struct {
        const char* id;
        int32_t type;
        float quality;
    } made[] = {
        {"mortar", 0, 0.5f}, {"fine mortar", 0, 1.5f}, {"alembic", 1, 2.0f}, {"worn mortar", 0, 1.0f}};
    for (const auto& row : made) {
        tools.push_back(std::make_unique<VRK3ObjectAPPA>());
        tools.back()->SetID(row.id);
        tools.back()->GetData().type = row.type;
        tools.back()->GetData().quality = row.quality;
        inventory.AddObject(tools.back().get(), 1, false);
    }
    const std::pair<int32_t, const char*> cases[] = {{0, "fine mortar"}, {1, "alembic"}, {3, nullptr}};
    for (const auto& [type, best] : cases) {
        const ContainerObject* found = inventory.FindBestApparatus(type);
        EXPECT_STREQ(found ? found->object->GetID() : nullptr, best) << type;
    }
}

} // namespace

namespace {

using namespace object_test;

// Inventories short enough to be sorted in place and longer ones sorted by
// the list's own sort come out alike: weapons, clothing, armor, then the
// rest by tag (the higher first), and entries of equal rank in line order.
TEST_F(CoinStore, ResolvingSortsInventoriesOfAnyLengthStably) {
    const char* tags[] = {"BOOK", "WEAP", "ALCH", "CLOT", "MISC", "ARMO", "LIGH", "INGR", "WEAP", "BOOK"};
    // Weapons, clothing and armor get ranks 0 to 2 and everything else 3. Within rank 3 the tag
    // itself decides.
    auto groupOf = [](VRK3Object* item) {
        const uint32_t tag = item->GetTag();
        return tag == TagOf("WEAP") ? 0 : tag == TagOf("CLOT") ? 1 : tag == TagOf("ARMO") ? 2 : 3;
    };
    for (const std::size_t length : {1u, 2u, 7u, 16u, 17u, 40u}) {
        SCOPED_TRACE(length);
        std::vector<VRK3Object*> lines;
        VRK3Container inventory;
        for (std::size_t n = 0; n < length; ++n) {
            // The length is part of the ID because all rounds share one store. IDs used twice
            // would name a record of an earlier round.
            const std::string id = "item_" + std::to_string(length) + "_" + std::to_string(n);
            // Steps of 7 through ten tags reach all ten before one repeats: 0, 7, 4, 1, 8, 5, 2,
            // 9, 6, 3. The lines are thus well mixed, and the tags listed twice give entries of
            // equal rank even in short inventories.
            lines.push_back(Add(tags[(n * 7) % std::size(tags)], id.c_str()));
            AddRaw(inventory, id.c_str(), 1);
        }
        std::vector<VRK3Object*> expected = lines;
        // The expected order comes from a standard stable sort with the same ranking. Two items of
        // equal rank compare false both ways, which keeps them in line order. Tags are compared in
        // group 3 alone, as each other group has a single tag.
        std::stable_sort(expected.begin(), expected.end(), [&](VRK3Object* a, VRK3Object* b) {
            if (groupOf(a) != groupOf(b)) return groupOf(a) < groupOf(b);
            return groupOf(a) == 3 && a->GetTag() > b->GetTag();
        });
        inventory.Resolve(&handler_, nullptr);
        std::vector<VRK3Object*> order;
        for (const ContainerObject& entry : inventory.GetEntries())
            order.push_back(entry.object);
        EXPECT_EQ(order, expected);
    }
}

// Resolving sorts once at the end; the entries must stand where adding the
// lines one by one, each sorted in, puts them (equal ranks in file order), with
// the same counts, reports and flags.
TEST_F(CoinStore, ResolvingGivesTheEntriesOfAddingTheLinesOneByOne) {
    for (const char* tag : {"WEAP", "CLOT", "ARMO", "ALCH", "LIGH", "BOOK"})
        for (int n = 0; n < 2; ++n)
            Add(tag, (std::string(tag) + std::to_string(n)).c_str());
    // The lines mix all the cases that could tell the two ways apart. BOOK1 comes twice, the
    // second time with a count of 0, and gives 1 + 1 = 2. WEAP1 gives 1 + 2 = 3 across two
    // spellings, the coins give 25 + 5 = 30, and WEAP0 keeps its -2. "missing" and the empty ID
    // name nothing.
    const std::vector<std::pair<const char*, int32_t>> lines = {
        {"BOOK1", 1}, {"ALCH0", 2}, {"Gold_025", 1}, {"WEAP1", 1}, {"missing", 4}, {"LIGH0", 1},
        {"CLOT0", 3}, {"book0", 2}, {"ARMO1", 1}, {"WEAP0", -2}, {"Gold_001", 5}, {"BOOK1", 0},
        {"ALCH1", 1}, {"CLOT1", 1}, {"", 1},      {"weap1", 2}, {"ARMO0", 1},    {"LIGH1", 6}};
    // Writes the ID and count of each entry in order, so a single string comparison covers
    // position and count. It needs resolved entries, since it reads the object's ID.
    auto order = [](VRK3Container& inventory) {
        std::string text;
        for (const ContainerObject& entry : inventory.GetEntries())
            text += std::string(entry.object->GetID()) + "=" + std::to_string(entry.count) + " ";
        return text;
    };
    VRK3Container oneByOne;
    QuietReports expectedReports;
    // Lines without a record are skipped here, as AddObject needs an object. They cause no report
    // on this side, which explains the difference of two below.
    for (const auto& [id, count] : lines)
        if (VRK3Object* item = *id ? handler_.FindObject(id) : nullptr) oneByOne.AddObject(item, count, false);
    // Read before the second run begins, so the reports that Resolve makes cannot be mixed into
    // this number.
    const int reportsOneByOne = expectedReports.Count();

    QuietReports reports;
    VRK3Container inventory;
    for (const auto& [id, count] : lines)
        AddRaw(inventory, id, count);
    inventory.Resolve(&handler_, nullptr);
    EXPECT_EQ(order(inventory), order(oneByOne));
    // The two missing lines besides the reports adding gave.
    EXPECT_EQ(reports.Count(), reportsOneByOne + 2);
    // The flags are compared as well, because sorting once at the end must leave the inventory in
    // the same state as sorting with each addition.
    EXPECT_TRUE(inventory.IsResolved());
    EXPECT_EQ(inventory.GetFlags(), oneByOne.GetFlags());
}

} // namespace
