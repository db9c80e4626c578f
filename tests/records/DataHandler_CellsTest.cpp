/*
 * Checks the cell side of DataHandler: lookup by index, the grid of exterior cells, sorting, the
 * search for references and the comparison of land edges. The tests create cells through handler_
 * and then read back its results or the number of reports. LandTest builds on the CellsTest
 * fixture by swapping in land callbacks; these find a TestLand through a static map keyed by cell,
 * so a cell takes part with a land only when Exterior created it.
 */
#include "records/DataHandler.h"

#include "CellFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace store_test;

// With one cell in the list, index 1 equals the count and gives null without a report, so a loop
// may run until null. Index 2 lies past the count: it also gives null, but the report count goes
// from 0 to 1.
TEST_F(CellsTest, GetCellGivesNullAtTheCountAndReportsPastIt) {
    handler_.CreateInteriorCell("A");
    EXPECT_NE(handler_.GetCell(0), nullptr);
    EXPECT_EQ(handler_.GetCell(1), nullptr);
    EXPECT_EQ(reports_.Count(), 0);
    EXPECT_EQ(handler_.GetCell(2), nullptr);
    EXPECT_EQ(reports_.Count(), 1);
    EXPECT_TRUE(handler_.GetCell(0)->IsModified());
}

TEST_F(CellsTest, BuildsTheExteriorGrid) {
    VRK3Form* first = handler_.CreateExteriorCell("a", -2, 3);
    VRK3Form* second = handler_.CreateExteriorCell("b", 1, 5);
    handler_.CreateInteriorCell("inside");
    int32_t min[2], max[2];
    // The grid covers the bounding box of the exterior cells; the interior one does not widen it.
    // Here x runs from -2 to 1 (4 columns) and y from 3 to 5 (3 rows), giving 12 slots: the
    // minimum corner comes first, the maximum corner last, and the 10 others are null.
    const std::vector<VRK3Form*> grid = handler_.BuildExteriorCellGrid(min, max);
    EXPECT_EQ(min[0], -2);
    EXPECT_EQ(min[1], 3);
    EXPECT_EQ(max[0], 1);
    EXPECT_EQ(max[1], 5);
    ASSERT_EQ(grid.size(), 12u);
    EXPECT_EQ(grid[0], first);
    EXPECT_EQ(grid[11], second);
    EXPECT_EQ(std::count(grid.begin(), grid.end(), nullptr), 10);
    EXPECT_EQ(handler_.FindExteriorCell(1, 5), second);
    EXPECT_EQ(handler_.FindExteriorCell(0, 0), nullptr);
    ASSERT_NE(handler_.FindExteriorCellNode(-2, 3), nullptr);
    EXPECT_EQ(handler_.FindExteriorCellNode(-2, 3)->item, first);
}

TEST_F(CellsTest, AGridOfCorruptPositionsIsRefusedInsteadOfAllocated) {
    // Each coordinate fits an int32_t, but the span between the two cells is 4,000,000,000, above
    // the type's maximum of 2,147,483,647. The expected result is an empty grid and one report.
    handler_.CreateExteriorCell("a", -2000000000, -2000000000);
    handler_.CreateExteriorCell("b", 2000000000, 2000000000);
    int32_t min[2], max[2];
    EXPECT_TRUE(handler_.BuildExteriorCellGrid(min, max).empty());
    EXPECT_EQ(reports_.Count(), 1);
}

TEST_F(CellsTest, SortsExteriorsByDescendingGridThenInteriorsByID) {
    handler_.CreateExteriorCell("00", 0, 0);
    handler_.CreateInteriorCell("b");
    handler_.CreateExteriorCell("01", 0, 1);
    handler_.CreateInteriorCell("A");
    handler_.CreateExteriorCell("10", 1, 0);
    handler_.SortCellList();
    // Exteriors compare by x first and then by y, both descending: (1,0), (0,1), (0,0). Interiors
    // follow in ascending ID order, although they were created in between.
    EXPECT_EQ(Names(), (std::vector<std::string>{"10", "01", "00", "A", "b"}));
}

TEST_F(CellsTest, SortingKeepsASecondCellAtTheSameGridPosition) {
    handler_.CreateExteriorCell("first", 2, 2);
    handler_.CreateExteriorCell("second", 2, 2);
    handler_.CreateInteriorCell("x");
    handler_.CreateInteriorCell("X");
    handler_.SortCellList();
    // Equal keys keep their order of creation. "x" and "X" are equal when case is ignored; a
    // comparison of raw bytes would put "X" first.
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "second", "x", "X"}));
}

TEST_F(CellsTest, FindsAReferenceThatIsNotDeletedFirst) {
    auto* object = new TestObject();
    object->SetID("barrel");
    ASSERT_TRUE(handler_.AddNewObject(object));
    auto* one = static_cast<TestCell*>(handler_.CreateInteriorCell("one"));
    auto* two = static_cast<TestCell*>(handler_.CreateInteriorCell("two"));
    auto* gone = new TestReference(object);
    gone->SetDeleted(true);
    // The deleted reference is at first the sole match, so the search falls back on it. Once a
    // live one exists, the search must pass over the deleted one although its cell was created
    // earlier.
    one->references[0].Append(gone);
    VRK3Form* cell = nullptr;
    EXPECT_EQ(handler_.FindReferenceOf(object, &cell), gone);
    EXPECT_EQ(cell, one);
    auto* here = new TestReference(object);
    two->references[1].Append(here);
    EXPECT_EQ(handler_.FindReferenceOf(object, &cell), here);
    EXPECT_EQ(cell, two);
    handler_.MarkReferencesModified(object);
    EXPECT_TRUE(here->IsModified());
    EXPECT_TRUE(handler_.DeleteReferencesOf(object));
    EXPECT_TRUE(here->IsDeleted());
    EXPECT_TRUE(handler_.UndeleteReferencesOf(object));
    // This reference was deleted by hand before DeleteReferencesOf ran, so undeleting is not
    // limited to what that call deleted.
    EXPECT_FALSE(gone->IsDeleted());
    EXPECT_TRUE(handler_.CellHasChanges(two));
}

} // namespace

namespace {

using namespace store_test;

// A land of the Land Test: its height data loaded or not, and whether its
// edges match its neighbours.
class TestLand : public VRK3Form {
public:
    bool loaded = false;
    bool matches = true;
    // Tells one load shared by several comparisons from a load for each comparison.
    int loads = 0;
    VRK3Form* neighbours[8] = {};
};

class LandTest : public CellsTest {
protected:
    void SetUp() override {
        CellsTest::SetUp();
        CellServices services = GetCellServices();
        // The map's operator[] adds a null entry for an unknown cell, so a cell without a TestLand
        // yields null.
        services.getLand = [](VRK3Form* cell) -> VRK3Form* { return Lands()[cell]; };
        services.isLandLoaded = [](VRK3Form* land) { return static_cast<TestLand*>(land)->loaded; };
        services.loadLandData = [](VRK3Form* land) {
            static_cast<TestLand*>(land)->loaded = true;
            ++static_cast<TestLand*>(land)->loads;
        };
        services.unloadLandData = [](VRK3Form* land) { static_cast<TestLand*>(land)->loaded = false; };
        services.repairEdgeVertices = [](VRK3Form* land, VRK3Form* const neighbours[8]) {
            auto* test = static_cast<TestLand*>(land);
            std::copy(neighbours, neighbours + 8, test->neighbours);
            return test->matches;
        };
        SetCellServices(services);
    }
    void TearDown() override {
        CellsTest::TearDown();
        // The static map outlives the test, and a later cell may get the address of an old one; a
        // stale entry would then lead to a destroyed land.
        Lands().clear();
    }
    static std::map<VRK3Form*, VRK3Form*>& Lands() {
        static std::map<VRK3Form*, VRK3Form*> lands;
        return lands;
    }
    TestLand* Exterior(const char* name, int32_t x, int32_t y) {
        VRK3Form* cell = handler_.CreateExteriorCell(name, x, y);
        lands_.push_back(std::make_unique<TestLand>());
        Lands()[cell] = lands_.back().get();
        return lands_.back().get();
    }
    // Owns the lands. Growing the vector moves the unique_ptrs but not the objects, so the raw
    // pointers in the map and in the tests stay valid.
    std::vector<std::unique_ptr<TestLand>> lands_;
};

TEST_F(LandTest, ComparesEachLandWithItsNeighboursAndUnloadsWhatItLoaded) {
    TestLand* centre = Exterior("centre", 0, 0);
    TestLand* north = Exterior("north", 0, 1);
    TestLand* east = Exterior("east", 1, 0);
    east->loaded = true;
    north->matches = false;
    const std::vector<VRK3Form*> bad = handler_.FindCellsWithBadLand();
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_STREQ(bad[0]->GetID(), "north");
    EXPECT_EQ(centre->neighbours[1], north); // (x, y+1)
    EXPECT_EQ(centre->neighbours[4], east);  // (x+1, y)
    EXPECT_EQ(centre->neighbours[0], nullptr);
    EXPECT_EQ(north->neighbours[6], centre); // (x, y-1)
    EXPECT_FALSE(centre->loaded);
    // The centre serves its own comparison and is also a neighbour of the two others, yet it is
    // loaded once.
    EXPECT_EQ(centre->loads, 1);
    EXPECT_TRUE(east->loaded); // it was loaded before the test
    EXPECT_FALSE(handler_.IsMerging());
}

TEST_F(LandTest, WithoutExteriorCellsThereIsNothingToTest) {
    handler_.CreateInteriorCell("inside");
    EXPECT_TRUE(handler_.FindCellsWithBadLand().empty());
}

TEST_F(CellsTest, UnloadingACellTakesTheScenesOfItsReferencesButNotOfADeletedCell) {
    auto* cell = static_cast<TestCell*>(handler_.CreateInteriorCell("room"));
    cell->references[0].Append(new TestReference(nullptr));
    EXPECT_TRUE(DataHandler::UnloadCell(cell));
    cell->SetDeleted(true);
    // The reference is still in the cell; the deleted flag alone turns the result to false.
    EXPECT_FALSE(DataHandler::UnloadCell(cell));
}

} // namespace
