// Leveled creature and item lists: their entries from files (with counts that
// do not match what follows), resolution, order and copies.
#include "ObjectTestSupport.h"
#include "objects/VRK3ObjectLEVC.h"
#include "objects/VRK3ObjectLEVI.h"
#include "tests/records/ModelFixtures.h"

namespace {

using namespace object_test;

// Copies the bytes as they lie in memory, so the records come out in the machine's own byte order.
std::string U32(uint32_t value) {
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

std::string U16(uint16_t value) {
    return std::string(reinterpret_cast<const char*>(&value), 2);
}

// The start that all the test lists share. The NNAM byte 0x0A is the chance of none, read back as
// 10 below. No count is included: a test adds its own INDX, or leaves it out to see what happens.
std::string Head(const char* id) {
    return Subrecord("NAME", Text(id)) + Subrecord("DATA", U32(1)) +
           Subrecord("NNAM", std::string(1, '\x0A'));
}

// Only the first letter of the tag matters: C makes a creature entry, anything else an item entry.
// The level follows its ID as a separate 16-bit subrecord, so the order of the two is part of the
// format.
std::string Pair(const char* tag, const char* id, uint16_t level) {
    return Subrecord(tag[0] == 'C' ? "CNAM" : "INAM", Text(id)) + Subrecord("INTV", U16(level));
}

// Gives each test a handler that knows two records, a wolf and a bear. Any other ID in a list
// names nothing.
class LeveledLists : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(handler_.AddNewObject(wolf_));
        ASSERT_TRUE(handler_.AddNewObject(bear_));
    }
    // Clears the handler while the game folder still exists, as members are destroyed only after
    // TearDown. The tests never delete the wolf or the bear themselves.
    void TearDown() override { handler_.ClearData(); }
    // Only for resolved lists, since it follows each entry's record pointer. Lists that still hold
    // IDs are looked at through GetRawEntries.
    std::vector<std::pair<std::string, int>> Entries(LeveledList& list) {
        std::vector<std::pair<std::string, int>> out;
        for (const LeveledEntry& entry : list.GetEntries())
            out.emplace_back(entry.record->GetID(), entry.level);
        return out;
    }

    // Declared before the handler, so the folder is set up first and goes away last.
    GameFolder game_;
    DataHandler handler_;
    TestObject* wolf_ = new TestObject("CREA", "wolf");
    TestObject* bear_ = new TestObject("CREA", "bear");
};

// A list without entries has no INDX either, neither read nor written, so the saved bytes equal
// the loaded ones.
TEST_F(LeveledLists, AnEmptyListSavesItsHeadOnly) {
    VRK3ObjectLEVC pack;
    const std::string record = Record("LEVC", Head("pack"));
    ASSERT_TRUE(LoadRecord(pack, record));
    pack.Resolve(&handler_);
    EXPECT_TRUE(pack.GetList().GetEntries().empty());
    EXPECT_EQ(pack.GetList().GetChanceNone(), 10);
    EXPECT_EQ(SaveRecord(pack), record);
}

// The file announces two entries and one of them cannot be found. Resolving keeps the other, and
// saving writes a count of 1, not the 2 that was read.
TEST_F(LeveledLists, DropsAnEntryThatNamesNothingWithOneWarning) {
    QuietReports reports;
    VRK3ObjectLEVC pack;
    ASSERT_TRUE(LoadRecord(pack, Record("LEVC", Head("pack") + Subrecord("INDX", U32(2)) +
                                                    Pair("C", "wolf", 2) + Pair("C", "nothing", 4))));
    pack.Resolve(&handler_);
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_NE(
        ReadFileBytes("Warnings.txt").find("Unable to locate creature 'nothing' in Leveled Creature 'pack'."),
        std::string::npos);
    EXPECT_EQ(Entries(pack.GetList()), (std::vector<std::pair<std::string, int>>{{"wolf", 2}}));
    // Resolving counts the list as one user of the wolf.
    EXPECT_EQ(wolf_->GetUseCount(), 1);
    EXPECT_TRUE(pack.Contains(wolf_));
    EXPECT_FALSE(pack.Contains(bear_));
    EXPECT_EQ(SaveRecord(pack),
              Record("LEVC", Head("pack") + Subrecord("INDX", U32(1)) + Pair("C", "wolf", 2)));
}

// The same rule for items, with its own wording in the warning. The missing entry comes first
// here, so the one after it must survive the removal.
TEST_F(LeveledLists, AnItemListNamesTheObjectItCannotFind) {
    QuietReports reports;
    VRK3ObjectLEVI loot;
    ASSERT_TRUE(LoadRecord(loot, Record("LEVI", Head("loot") + Subrecord("INDX", U32(2)) +
                                                    Pair("I", "lost", 1) + Pair("I", "bear", 3))));
    loot.Resolve(&handler_);
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_NE(ReadFileBytes("Warnings.txt").find("Unable to locate object 'lost' in Leveled Item 'loot'."),
              std::string::npos);
    EXPECT_EQ(Entries(loot.GetList()), (std::vector<std::pair<std::string, int>>{{"bear", 3}}));
}

// The count is an upper limit on the pairs accepted after it, not a promise. A pair is dropped if
// it comes before the count or exceeds it, and any mismatch gives a single report per list.
TEST_F(LeveledLists, KeepsOnlyThePairsThatAFileHoldsWithinItsCount) {
    const struct {
        const char* name;
        std::string entries;
        size_t kept;
        long reports;
    } cases[] = {
        {"a huge count", Subrecord("INDX", U32(0xFFFFFFFF)) + Pair("I", "wolf", 1), 1, 1},
        {"pairs past the count", Subrecord("INDX", U32(1)) + Pair("I", "wolf", 1) + Pair("I", "bear", 2), 1,
         1},
        {"pairs before any count", Pair("I", "wolf", 1) + Subrecord("INDX", U32(1)) + Pair("I", "bear", 2), 1,
         1},
        {"no count at all", Pair("I", "wolf", 1), 0, 1},
        {"a matching count", Subrecord("INDX", U32(2)) + Pair("I", "wolf", 1) + Pair("I", "bear", 2), 2, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Created anew for each case so that its count starts at zero; the last case expects no
        // report at all.
        QuietReports reports;
        VRK3ObjectLEVI loot;
        ASSERT_TRUE(LoadRecord(loot, Record("LEVI", Head("loot") + test.entries)));
        EXPECT_EQ(loot.GetList().GetRawEntries().size(), test.kept);
        EXPECT_EQ(reports.Count(), test.reports);
    }
}

// Both a and c have level 5 and must stay in the order they were added; an unstable sort could
// swap them.
TEST_F(LeveledLists, SortsByLevelKeepingTheOrderOfEqualLevels) {
    VRK3ObjectLEVC pack;
    LeveledList& list = pack.GetList();
    TestObject a("CREA", "a"), b("CREA", "b"), c("CREA", "c"), d("CREA", "d");
    list.Append(&a, 5);
    list.Append(&b, 1);
    list.Append(&c, 5);
    list.Append(&d, 3);
    pack.SortByLevel();
    EXPECT_EQ(Entries(list),
              (std::vector<std::pair<std::string, int>>{{"b", 1}, {"d", 3}, {"a", 5}, {"c", 5}}));
}

// Between loading and Resolve the entries are only IDs. Saving then yields nothing at all, which
// keeps a record with missing entries out of the file.
TEST_F(LeveledLists, WritesNothingBeforeItsIDsAreResolved) {
    VRK3ObjectLEVC pack;
    ASSERT_TRUE(LoadRecord(
        pack, Record("LEVC", Head("pack") + Subrecord("INDX", U32(1)) + Pair("C", "wolf", 1), 0x8)));
    EXPECT_FALSE(pack.IsResolved()); // whatever the header says
    EXPECT_EQ(SaveRecord(pack), "");
}

// Follows one list through three stages: a copy made before resolving, a copy made after it, and
// an attempt to copy into the other kind of list.
TEST_F(LeveledLists, ACopyTakesTheEntriesInTheirStateAndOnlyFromItsKind) {
    VRK3ObjectLEVC raw;
    ASSERT_TRUE(LoadRecord(
        raw, Record("LEVC", Head("pack") + Subrecord("INDX", U32(1)) + Pair("C", "wolf", 7), 0x2000)));
    VRK3ObjectLEVC copy;
    copy.CopyFrom(&raw, false);
    EXPECT_FALSE(copy.IsResolved());
    // The blocked state comes from the loaded header and travels with the copy.
    EXPECT_TRUE(copy.IsBlocked());
    // The copy carried over the IDs, so it can be resolved on its own while the source stays as it
    // was.
    copy.Resolve(&handler_);
    EXPECT_EQ(Entries(copy.GetList()), (std::vector<std::pair<std::string, int>>{{"wolf", 7}}));
    VRK3ObjectLEVC resolved;
    resolved.CopyFrom(&copy, false);
    EXPECT_EQ(Entries(resolved.GetList()), (std::vector<std::pair<std::string, int>>{{"wolf", 7}}));
    // The single use stems from resolving the first copy. The second copy points at the same wolf
    // without being counted.
    EXPECT_EQ(wolf_->GetUseCount(), 1); // copies add no uses
    VRK3ObjectLEVI items;
    items.CopyFrom(&copy, false);
    // An item list takes nothing from a creature list, not even the ID.
    EXPECT_STREQ(items.GetID(), "");
}

// A placed leveled creature list shows the creature marker, one user of the
// loaded marker per placement, given back with each release.
TEST(VRK3ObjectLEVC, ShowsACopyOfTheCreatureMarker) {
    modeltest::GameFolder game;
    modeltest::WriteModel("Data Files/Meshes/marker_creature.nif",
                          {modeltest::Node("Marker", {modeltest::Shape("Box")})});
    game.Start();
    VRK3ObjectLEVC pack;
    pack.SetID("pack");
    RefPtr<NiNode> first = pack.Load3D(nullptr);
    ASSERT_NE(first, nullptr);
    // The outer node carries the list's ID, and the marker hangs below it under a fixed name,
    // whatever the root in the model file is called.
    EXPECT_EQ(first->GetName(), "pack");
    EXPECT_EQ(pack.GetSceneNode(), first.Get());
    ASSERT_EQ(first->GetChildren().size(), 1u);
    EXPECT_EQ(first->GetChildren()[0]->GetName(), "LevCrea Marker");
    Point3 max;
    pack.GetBoundMax(&max);
    EXPECT_FLOAT_EQ(max.x, 1.0f);
    // A second placement of the same list: the marker stays loaded once, with its user count
    // raised to 2.
    pack.Load3D(nullptr);
    ModelLoader& loader = game.Loader();
    ASSERT_NE(loader.FindModel(VRK3ObjectLEVC::MarkerModel), nullptr);
    EXPECT_EQ(loader.FindModel(VRK3ObjectLEVC::MarkerModel)->users, 2u);
    pack.ReleaseClones(nullptr);
    pack.ReleaseClones(nullptr);
    // The model goes with the second release, although first still holds its node: the loader
    // counts placements, not references to the nodes made from a model.
    EXPECT_EQ(loader.GetModelCount(), 0u);
}

} // namespace
