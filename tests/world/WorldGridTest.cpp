// The world object's exterior grid: the cell of a point, following the camera
// with its margin, jumps, the buffers, interiors and the cell test.
#include "world/VRK.h"

#include "engine/NiDirectionalLight.h"
#include "engine/NiFogProperty.h"
#include "engine/NiWireframeProperty.h"
#include "records/DataHandler.h"
#include "records/PtrList.h"
#include "records/RootCollisionNode.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "tests/records/DataFileBytes.h"
#include "tests/records/DataHandlerFixtures.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/WorldKinds.h"
#include "world/WorldViewHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr float Cell = 8192.0f;

class WorldGridTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterWorldKinds(); }
    void TearDown() override { world_.reset(); }

    void Make() {
        scene_ = new NiNode();
        objectRoot_ = new NiNode();
        landscapeRoot_ = new NiNode();
        scene_->AttachChild(objectRoot_);
        scene_->AttachChild(landscapeRoot_);
        world_ = std::make_unique<VRK>(nullptr, objectRoot_, nullptr, landscapeRoot_,
                                       new NiDirectionalLight(), new NiFogProperty());
    }
    DataHandler& Store() { return *world_->GetDataHandler(); }
    VRK3Cell* Exterior(int x, int y) {
        auto* cell = static_cast<VRK3Cell*>(Store().FindExteriorCell(x, y));
        return cell ? cell : static_cast<VRK3Cell*>(Store().CreateExteriorCell("", x, y));
    }
    // Cells for every position from (x0, y0) to (x1, y1).
    void Block(int x0, int y0, int x1, int y1) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                Exterior(x, y);
    }
    static Point3 Middle(int x, int y) { return {x * Cell + 4096.0f, y * Cell + 4096.0f, 0.0f}; }
    // The cells of the 25 slots, by slot.
    std::vector<VRK3Cell*> Slots() const {
        std::vector<VRK3Cell*> cells;
        for (int s = 0; s < VRK::SlotCount; ++s)
            cells.push_back(world_->GetSlot(s).cell);
        return cells;
    }
    void ExpectGridAround(int x, int y) {
        ASSERT_EQ(world_->GetGridX(), x);
        ASSERT_EQ(world_->GetGridY(), y);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                VRK3Cell* cell = world_->GetSlot(5 * i + j).cell;
                ASSERT_NE(cell, nullptr) << i << ", " << j;
                EXPECT_EQ(cell->GetGridX(), x - 2 + i);
                EXPECT_EQ(cell->GetGridY(), y - 2 + j);
                EXPECT_EQ(cell->Get3DNodeIfAny()->GetParent(), objectRoot_.Get());
            }
    }

    datafile_test::GameFolder game_;
    store_test::QuietReports quiet_;
    RefPtr<NiNode> scene_, objectRoot_, landscapeRoot_;
    std::unique_ptr<VRK> world_;
};

TEST(WorldCoordinates, TheGridRoundsAndLandQueriesGiveAnEdgeToTheLowerCell) {
    struct Case {
        float coordinate;
        int grid, land;
    } cases[] = {
        {0.0f, 0, -1},      {8191.4f, 0, 0},    {8191.6f, 1, 0}, {16383.8f, 2, 1},
        {16384.0f, 2, 1},   {16384.2f, 2, 2},   {-0.4f, 0, -1},  {-0.6f, -1, -1},
        {-8192.0f, -1, -2}, {-8192.6f, -2, -2}, {4096.0f, 0, 0}, {-1.0f, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VRK::CellCoordinate(c.coordinate), c.grid) << c.coordinate;
        EXPECT_EQ(VRK::LandCellCoordinate(c.coordinate), c.land) << c.coordinate;
    }
}

TEST_F(WorldGridTest, BufferSizesAreRaisedToTheirLeast) {
    game_.SetIni("[General]\r\nExterior Cell Buffer=10\r\nInterior Cell Buffer=0\r\n");
    Make();
    EXPECT_EQ(world_->GetExteriorBufferSize(), 25u);
    EXPECT_EQ(world_->GetInteriorBufferSize(), 1u);
    world_.reset();
    game_.SetIni("[General]\r\nExterior Cell Buffer=40\r\nInterior Cell Buffer=3\r\n");
    Make();
    EXPECT_EQ(world_->GetExteriorBufferSize(), 40u);
    EXPECT_EQ(world_->GetInteriorBufferSize(), 3u);
}

TEST_F(WorldGridTest, TheGridFollowsTheCameraOnlyPastTheMiddleOfTheNextCell) {
    Make();
    Block(0, -3, 9, 3);
    world_->MoveTo({Cell * 3 + 4000.0f, 4096.0f, 0.0f});
    ExpectGridAround(3, 0);
    const std::vector<VRK3Cell*> before = Slots();

    // (camera x, grid X after the move): the grid waits until |dx| reaches 8192.
    struct Step {
        float x;
        int gridX;
    } steps[] = {
        {Cell * 4 + 4000.0f, 3},                          // in cell 4, but 8096 from the middle of cell 3
        {Cell * 4 + 4095.0f, 3}, {Cell * 4 + 4096.0f, 4}, // shifts by one column
        {Cell * 3 + 5000.0f, 4},                          // back into cell 3: not yet
        {Cell * 3 + 4097.0f, 4}, {Cell * 2 + 4096.0f, 2}, // two cells away: a jump
    };
    for (const Step& step : steps) {
        world_->MoveTo({step.x, 4096.0f, 0.0f});
        EXPECT_EQ(world_->GetGridX(), step.gridX) << step.x;
    }
    ExpectGridAround(2, 0);
    // The shift by one kept the four columns both windows share in their cells.
    world_->MoveTo(Middle(3, 0));
    world_->MoveTo({Cell * 4 + 4096.0f, 4096.0f, 0.0f});
    ExpectGridAround(4, 0);
    const std::vector<VRK3Cell*> after = Slots();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(after[static_cast<std::size_t>(5 * i + j)],
                      before[static_cast<std::size_t>(5 * (i + 1) + j)]);
}

TEST_F(WorldGridTest, AJumpKeepsTheCellsThatStayInTheWindowLoaded) {
    game_.SetIni("[General]\r\nExterior Cell Buffer=50\r\n");
    Make();
    Block(-2, -2, 6, 6);
    world_->JumpToExteriorPosition(Middle(0, 0), false);
    ExpectGridAround(0, 0);
    VRK3Cell* staying = Exterior(2, 2);
    NiNode* node = staying->Get3DNodeIfAny();
    ASSERT_NE(node, nullptr);
    world_->MoveTo(Middle(3, 3)); // three cells on each axis: a jump
    ExpectGridAround(3, 3);
    EXPECT_EQ(world_->GetSlot(5 * 1 + 1).cell, staying);
    EXPECT_EQ(staying->Get3DNodeIfAny(), node);
    // Cells that left the window are out of the scene but kept in the buffer
    // (which holds 50 here: the 25 of the default hold only the grid).
    VRK3Cell* left = Exterior(-2, -2);
    EXPECT_FALSE(world_->IsCellLoaded(left, true));
    EXPECT_TRUE(world_->IsCellLoaded(left, false));
    ASSERT_NE(left->Get3DNodeIfAny(), nullptr);
    EXPECT_EQ(left->Get3DNodeIfAny()->GetParent(), nullptr);
}

TEST_F(WorldGridTest, ClearingTheStoreEmptiesTheGridAndTheBuffersFirst) {
    Make();
    Block(-2, -2, 2, 2);
    world_->JumpToExteriorPosition(Middle(0, 0), false);
    ExpectGridAround(0, 0);
    // A new load clears the store, which deletes its cells: the world keeps none of them.
    Store().ClearData();
    EXPECT_EQ(world_->GetCurrentCell(), nullptr);
    EXPECT_EQ(world_->GetGridX(), VRK::NoGrid);
    for (VRK3Cell* cell : Slots())
        EXPECT_EQ(cell, nullptr);
    for (std::size_t i = 0; i < world_->GetExteriorBufferSize(); ++i)
        EXPECT_EQ(world_->GetExteriorBufferEntry(i), nullptr) << i;
    EXPECT_EQ(objectRoot_->GetChildCount(), 0u);
    // The next jump loads the new cells, and the world is destroyed cleanly.
    Block(-2, -2, 2, 2);
    world_->JumpToExteriorPosition(Middle(0, 0), false);
    ExpectGridAround(0, 0);
}

TEST_F(WorldGridTest, EmptyPositionsGetNewCellsExceptAtTheWorldsLimit) {
    Make();
    EXPECT_EQ(Store().FindExteriorCell(10, 10), nullptr);
    world_->JumpToExteriorPosition(Middle(10, 10), false);
    ExpectGridAround(10, 10);
    EXPECT_NE(Store().FindExteriorCell(12, 8), nullptr);

    // Grid positions are 16-bit: beyond them (and at 99999, the old limit) no cell is made.
    world_->JumpToExteriorPosition(Middle(99999, 0), false);
    EXPECT_EQ(world_->GetGridX(), 99999);
    EXPECT_EQ(Store().FindExteriorCell(99999, 0), nullptr);
    for (int s = 0; s < VRK::SlotCount; ++s)
        EXPECT_EQ(world_->GetSlot(s).cell, nullptr) << s;
    EXPECT_EQ(Store().FindExteriorCell(32767, 0), nullptr);
}

// The empty cells the grid makes where it finds none are not changes of the
// user's: a plug-in saved afterwards holds none of them.
TEST_F(WorldGridTest, CellsTheGridMadeAreNotWrittenIntoAPlugin) {
    Make();
    world_->JumpToExteriorPosition(Middle(10, 10), false);
    ASSERT_NE(Store().FindExteriorCell(8, 8), nullptr);
    auto* file = new VRK3File("Data Files\\", "P.qvp", 1);
    file->SetSelected(true);
    file->SetActive(true);
    Store().GetFileList()->Append(file);
    Store().SetActiveFile(file);
    ASSERT_TRUE(Store().saveActiveData("P.qvp", false));
    const std::string saved = datafile_test::ReadFileBytes(game_.Data("P.qvp"));
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.find("CELL"), std::string::npos);
    EXPECT_EQ(saved.find("LAND"), std::string::npos);
}

TEST_F(WorldGridTest, EnteringAnInteriorAndLeavingItRestoresTheGridWithoutReloadingIt) {
    Make();
    Block(-3, -3, 3, 3);
    auto* hall = static_cast<VRK3Cell*>(Store().CreateInteriorCell("Hall"));
    world_->JumpToExteriorPosition(Middle(0, 0), false);
    const std::vector<VRK3Cell*> grid = Slots();
    std::vector<NiNode*> nodes;
    for (VRK3Cell* cell : grid)
        nodes.push_back(cell->Get3DNodeIfAny());

    world_->SetInteriorCell(hall, {100.0f, 200.0f, 0.0f});
    EXPECT_EQ(world_->GetCurrentInterior(), hall);
    EXPECT_EQ(world_->GetCurrentCell(), hall);
    EXPECT_EQ(world_->GetSavedGridX(), 0);
    EXPECT_EQ(hall->Get3DNodeIfAny()->GetParent(), objectRoot_.Get());
    for (NiNode* node : nodes)
        EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_TRUE(landscapeRoot_->GetAppCulled());
    EXPECT_TRUE(world_->IsCellLoaded(hall, true));
    EXPECT_FALSE(world_->IsCellLoaded(grid[12], true));
    // The camera moving inside the interior loads nothing.
    world_->MoveTo(Middle(2, 2));
    EXPECT_EQ(Slots(), grid);

    world_->SetExteriorPosition(Middle(0, 0));
    EXPECT_EQ(world_->GetCurrentInterior(), nullptr);
    EXPECT_EQ(world_->GetSavedGridX(), VRK::NoGrid);
    EXPECT_EQ(Slots(), grid);
    ExpectGridAround(0, 0);
    for (std::size_t s = 0; s < grid.size(); ++s)
        EXPECT_EQ(grid[s]->Get3DNodeIfAny(), nodes[s]) << s;
    EXPECT_FALSE(landscapeRoot_->GetAppCulled());
    EXPECT_EQ(hall->Get3DNodeIfAny()->GetParent(), nullptr);
    EXPECT_EQ(world_->GetInteriorBufferEntry(0), hall);
}

TEST_F(WorldGridTest, TheGridsLandsHangUnderTheLandscapeRootAndAnswerHeights) {
    Make();
    Block(-2, -2, 2, 2);
    world_->JumpToExteriorPosition(Middle(0, 0), false);
    auto* land = static_cast<VRK3Land*>(Exterior(0, 0)->GetLandIfAny());
    ASSERT_NE(land, nullptr);
    ASSERT_NE(land->GetLandNode(), nullptr);
    EXPECT_EQ(land->GetLandNode()->GetParent(), landscapeRoot_.Get());
    // An empty land lies flat at the default height, and holds no data.
    float height = 1.0f;
    EXPECT_TRUE(world_->GetLandHeightAt({100.0f, 100.0f, 0.0f}, height));
    EXPECT_FLOAT_EQ(height, -2048.0f);
    EXPECT_FALSE(world_->HasLandAt({100.0f, 100.0f, 0.0f}));
    world_->SetShowLandBounds(true);
    EXPECT_TRUE(world_->IsShowingLandBounds());
}

TEST_F(WorldGridTest, TheCollisionViewShowsCollisionRootsWithTheWireframeOnce) {
    Make();
    RefPtr<NiNode> model = new NiNode();
    RefPtr<RootCollisionNode> collision = new RootCollisionNode();
    model->AttachChild(collision);
    objectRoot_->AttachChild(model);
    NiWireframeProperty* wireframe = Store().GetCollisionWireframe();
    ASSERT_NE(wireframe, nullptr);

    world_->SetShowCollision(false, true);
    EXPECT_TRUE(collision->GetAppCulled());
    EXPECT_EQ(collision->GetPropertyList().size(), 0u);
    world_->SetShowCollision(true, true);
    world_->SetShowCollision(true, false);
    EXPECT_TRUE(world_->IsShowingCollision());
    EXPECT_FALSE(collision->GetAppCulled());
    EXPECT_EQ(collision->GetPropertyList().size(), 1u);
    EXPECT_EQ(collision->GetPropertyList().FindType(NiProperty::WIREFRAME), wireframe);
    EXPECT_FALSE(wireframe->GetWireframe());
    world_->SetShowCollision(false, true);
    EXPECT_TRUE(collision->GetAppCulled());
    EXPECT_TRUE(wireframe->GetWireframe());
}

TEST_F(WorldGridTest, TheCellTestVisitsCellsAndLogsTheirTimes) {
    Make();
    auto* empty = static_cast<VRK3Cell*>(Store().CreateInteriorCell("Empty Hall"));
    auto* gone = static_cast<VRK3Cell*>(Store().CreateInteriorCell("Gone Hall"));
    gone->SetDeleted(true);
    std::vector<Point3> cameras;
    static std::vector<Point3>* seen = nullptr;
    seen = &cameras;
    WorldViewHooks hooks;
    hooks.moveCamera = [](const Point3& point) { seen->push_back(point); };
    const WorldViewHooks previous = SetWorldViewHooks(hooks);
    const std::uint32_t warnings = WarningCount;

    world_->TestCells(2);
    EXPECT_TRUE(world_->IsCellTestRunning());
    while (world_->IsCellTestRunning())
        world_->TestCells(0);
    SetWorldViewHooks(previous);
    // Two cells, one deleted: one visit, at (0, 0, 0) for an interior without references.
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras[0], Point3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(WarningCount - warnings, 1u);
    EXPECT_EQ(world_->GetCurrentInterior(), empty);
    EXPECT_STREQ(world_->GetSceneStatistics(nullptr), "No Cell");
    EXPECT_STREQ(world_->GetSceneStatistics(empty),
                 "Objects: 0, Faces: 0, Lights: 0, NPCs: 0, Creatures: 0; [Sel Obj: 0, Fac: 0, Lite: 0]");
}

} // namespace

TEST_F(WorldGridTest, TheLandCheckListsCellsWhoseLandDoesNotMeetItsNeighbours) {
    Make();
    // A 3 x 3 block of flat land: the lands meet where they touch, and nothing
    // lies beyond the outer edges to meet.
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) {
            auto* land = static_cast<VRK3Land*>(Exterior(x, y)->GetLand());
            land->CreateMesh();
            land->SetDataFlags(VRK3Land::DataHeights);
            for (int b = 0; b < 16; ++b)
                for (int v = 0; v < 289; ++v)
                    land->GetBlockPositions(b)[v].z = 0.0f;
        }
    std::vector<VRK3Form*> bad = Store().FindCellsWithBadLand();
    EXPECT_TRUE(bad.empty()) << bad.size();
    // One copy of an edge vertex changed alone.
    auto* middle = static_cast<VRK3Land*>(Exterior(0, 0)->GetLand());
    ASSERT_TRUE(middle->SetHeightAt(false, Point3(4224, 8192, 0), 64.0f, true));
    bad = Store().FindCellsWithBadLand();
    // Both sides of that edge disagree; the other lands still meet.
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(std::count(bad.begin(), bad.end(), Exterior(0, 0)), 1);
    EXPECT_EQ(std::count(bad.begin(), bad.end(), Exterior(0, 1)), 1);
    EXPECT_TRUE(middle->HasArrays()) << "a land in memory stays so";
}
