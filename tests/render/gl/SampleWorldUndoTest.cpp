// The undo list and the render view over the sample world as the editor loads
// it: moves of a group and across a cell border, a land square over the four
// cells that meet at the origin, the redo tail a new recording frees, and the
// sample exterior drawn with a pick at a reference's centre.
#include "SampleModels.h"
#include "SampleRecords.h"
#include "engine/gl/NiGLRenderer.h"
#include "platform/ui/UiTest.h"
#include "records/Archives.h"
#include "records/DataHandler.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectCollection.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "render/PickObject.h"
#include "render/RenderView.h"
#include "render/RenderWorld.h"
#include "render/RenderWorldServices.h"
#include "render/SceneRoots.h"
#include "render/UndoList.h"
#include "render/WindowRenderer.h"
#include "tests/render/RenderTestSupport.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/VRK3Reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Runs the undo list and the render view against a world loaded from sample files, so a step
// passes through real cells, lands and scene nodes. SetUp builds that world and points the global
// selection at the fixture's own, and TearDown takes it apart and restores the globals it saved.
// The move tests go through MoveRecorded, which records a state on both sides of a change, and
// then compare stored positions and cells after Undo and Redo. The land test hands its heights to
// the undo list directly, and the last test draws one frame and reads it back.
class SampleWorldUndo : public ::testing::Test {
protected:
    // The order matters: the sample files are on disk before the archives and the world open, and
    // the old render world is copied before the services are installed over it. The master file
    // has to be selected before LoadSelectedFiles, and the jump to a position needs the loaded
    // cells.
    void SetUp() override {
        ASSERT_TRUE(WriteSampleModels(registry_.dir().path()));
        ASSERT_TRUE(WriteSampleRecords(registry_.dir().path()));
        quiet_ = WarningsQuiet;
        WarningsQuiet = true;
        InitArchives();
        SetEditorSettingDefaults();
        previous_ = GetRenderWorld();
        InstallRenderWorldServices();
        CreateEditorSceneRoots(&roots_);
        world_ = std::make_unique<VRK>("Data Files\\", roots_.objectRoot, nullptr, roots_.landscapeRoot,
                                       roots_.directionalLight, roots_.fog);
        VRK3File* master = world_->GetDataHandler()->FindFile("Quenlith.qvm");
        ASSERT_NE(master, nullptr);
        master->SetSelected(true);
        ASSERT_TRUE(world_->GetDataHandler()->LoadSelectedFiles());
        world_->JumpToExteriorPosition({4096.0f, 4096.0f, 0.0f}, true);
        world_->UpdateLighting(nullptr);
        roots_.sceneRoot->UpdateProperties();
        roots_.sceneRoot->UpdateEffects();
        roots_.sceneRoot->Update(0.0f);
        // Undo selects the objects it restores through this global, which is how the first test
        // can read the result from selection_.
        objectCollection = &selection_;
    }
    // Undo entries and the selection hold pointers to the world's references, so both are emptied
    // while the world still exists. The world was built on nodes from roots_, so it goes before
    // they are released.
    void TearDown() override {
        undo_.Clear();
        selection_.Clear(false);
        objectCollection = nullptr;
        world_.reset();
        ReleaseSceneRootParts(&roots_);
        ReleaseSceneRoots(&roots_);
        SetRenderWorld(previous_);
        ShutdownArchives();
        WarningsQuiet = quiet_;
    }

    VRK3Cell* Cell(int x, int y) {
        return static_cast<VRK3Cell*>(world_->GetDataHandler()->FindExteriorCell(x, y));
    }
    // The cell's first `count` references, in list order.
    std::vector<VRK3Object*> References(VRK3Cell* cell, std::size_t count) {
        std::vector<VRK3Object*> all = GetRenderWorld().cellReferences(cell);
        // The min keeps resize from padding a short list with null pointers. A cell with fewer
        // references gives a shorter list, so callers check the size.
        all.resize(std::min(all.size(), count));
        return all;
    }
    static Point3 At(VRK3Object* reference) {
        return static_cast<VRK3Reference*>(reference)->GetStoredPosition();
    }
    // Records the state before, moves each reference by `by`, and records the state after.
    void MoveRecorded(const std::vector<VRK3Object*>& references, const Point3& by) {
        // Each call adds one entry per reference, so a move of three makes six entries: three
        // before and three after.
        undo_.RecordObjects(UndoList::State, &references);
        const RenderWorld& world = GetRenderWorld();
        for (VRK3Object* reference : references) {
            Point3 rotation, position;
            ASSERT_TRUE(world.getPlacement(reference, &rotation, &position));
            const Point3 to = position + by;
            // The cell is looked up from the target position, not the present one. A crate at x
            // 1000 moved by -1500 lands at -500, so it changes cell before its placement is set.
            VRK3Cell* cell = world.exteriorCellAt(reference, to);
            if (cell != static_cast<VRK3Reference*>(reference)->GetCell())
                world.moveReferenceToCell(reference, cell);
            world.setPlacement(reference, rotation, to);
        }
        undo_.RecordObjects(UndoList::State, &references);
    }

    // Declared first and so destroyed last, which keeps the sample directory in place until the
    // other members are gone.
    rendertest::RegistryScope registry_;
    bool quiet_ = false;
    RenderWorld previous_;
    EditorSceneRoots roots_;
    std::unique_ptr<VRK> world_;
    ObjectCollection selection_;
    UndoList undo_;
};

TEST_F(SampleWorldUndo, AMovedGroupOfThreeComesBackAsOneAndGoesAgainOnRedo) {
    const std::vector<VRK3Object*> group = References(Cell(0, 0), 3);
    ASSERT_EQ(group.size(), 3u);
    std::vector<Point3> before;
    for (VRK3Object* reference : group)
        before.push_back(At(reference));
    MoveRecorded(group, Point3(150, -80, 20));
    ASSERT_EQ(undo_.GetEntries().size(), 6u);

    undo_.Undo();
    // One Undo takes the cursor from 6 to 0, past the after group and the before group together.
    EXPECT_EQ(undo_.GetCurrent(), 0u) << "both groups of the move are undone as one";
    for (std::size_t i = 0; i < group.size(); ++i) {
        EXPECT_EQ(At(group[i]), before[i]) << i;
        NiAVObject* node = static_cast<VRK3Reference*>(group[i])->GetSceneNodeIfAny();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetTranslate(), before[i]) << "the scene follows " << i;
    }
    // The test itself selects nothing, so these three can only come from Undo.
    EXPECT_EQ(selection_.GetObjects().size(), 3u) << "the group is selected again";

    undo_.Redo();
    EXPECT_EQ(undo_.GetCurrent(), 6u);
    for (std::size_t i = 0; i < group.size(); ++i)
        EXPECT_EQ(At(group[i]), before[i] + Point3(150, -80, 20)) << i;
}

TEST_F(SampleWorldUndo, AMoveAcrossACellBorderIsUndoneIntoTheCellItLeft) {
    VRK3Cell* crossing = Cell(0, 0);
    VRK3Cell* west = Cell(-1, 0);
    ASSERT_NE(west, nullptr);
    VRK3Reference* crate = crossing->FindReferenceByObjectID("sample_crate", true);
    ASSERT_NE(crate, nullptr);
    const Point3 before = crate->GetStoredPosition();
    // Pins the start so the arithmetic holds: 1000 - 1500 = -500, just west of the border at x =
    // 0.
    ASSERT_EQ(before, Point3(1000, 1000, 0));
    MoveRecorded({crate}, Point3(-1500, 0, 0));
    // Without this check the test could pass on a move that never left the cell.
    ASSERT_EQ(crate->GetCell(), west);

    undo_.Undo();
    EXPECT_EQ(crate->GetCell(), crossing);
    EXPECT_EQ(crate->GetStoredPosition(), before);
    undo_.Redo();
    EXPECT_EQ(crate->GetCell(), west);
    EXPECT_EQ(crate->GetStoredPosition(), Point3(-500, 1000, 0));
}

TEST_F(SampleWorldUndo, ALandSquareOverTheFourCellsAtTheOriginIsUndoneInEveryLand) {
    const RenderWorld& world = GetRenderWorld();
    VRK3Land* lands[4] = {world.exteriorLand(-1, -1), world.exteriorLand(0, -1), world.exteriorLand(-1, 0),
                          world.exteriorLand(0, 0)};
    for (VRK3Land* land : lands) {
        ASSERT_NE(land, nullptr);
        ASSERT_TRUE(land->LoadData());
    }
    // Five by five vertices around the corner the four cells share.
    LandChange change;
    change.centre = Point3(0, 0, 0);
    // A radius of 2 reaches two vertices either way on both axes, giving 5 x 5 = 25 heights.
    change.radius = 2;
    undo_.RecordLandChange(UndoList::LandHeights, &change);
    // A copy, because the next recording may reallocate the entry list.
    const std::vector<float> before = undo_.GetEntries().back().land.heights;
    ASSERT_EQ(before.size(), 25u);
    EXPECT_FLOAT_EQ(before[0], world.heightAt(-256, -256));
    std::vector<Point3> points;
    // The points must follow the order of the recorded heights: x outside, y inside, index (dx +
    // 2) * 5 + (dy + 2). Index 0 is (-256, -256) and the origin is index 12.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            points.push_back(Point3(128.0f * dx, 128.0f * dy, 0));

    LandChange raised = change;
    raised.heights.assign(25, 1234.0f);
    // These heights have not been put into the land by the test; the Undo and Redo that follow
    // bring them there.
    undo_.RecordLandChange(UndoList::LandHeights, &raised);
    // Back to the state before and on to the raised one, as a stroke's redo does.
    undo_.Undo();
    undo_.Redo();
    ASSERT_EQ(undo_.GetCurrent(), 2u);
    for (const Point3& p : points)
        ASSERT_FLOAT_EQ(world.heightAt(p.x, p.y), 1234.0f);
    // Clears the flags the first round may have set, so the later IsModified check proves that the
    // next Undo marks each land.
    for (VRK3Land* land : lands)
        land->SetModified(false);

    undo_.Undo();
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_FLOAT_EQ(world.heightAt(points[i].x, points[i].y), before[i]) << i;
        // The vertex each land holds of a shared corner or edge is put back too.
        for (VRK3Land* land : lands) {
            float height = 0;
            // A land that has no height for the point returns false and is skipped. The origin is
            // a corner of all four, so its copies are compared with the same before[12].
            if (land->GetLandHeight(points[i], height)) {
                EXPECT_FLOAT_EQ(height, before[i]) << i;
            }
        }
    }
    for (VRK3Land* land : lands)
        EXPECT_TRUE(land->IsModified()) << land->GetGridX() << "," << land->GetGridY();

    undo_.Redo();
    for (VRK3Land* land : lands)
        for (const Point3& p : points) {
            float height = 0;
            if (land->GetLandHeight(p, height)) {
                EXPECT_FLOAT_EQ(height, 1234.0f);
            }
        }
}

TEST_F(SampleWorldUndo, ARecordingAfterAnUndoFreesTheRedoTail) {
    VRK3Reference* crate = Cell(0, 0)->FindReferenceByObjectID("sample_crate", true);
    VRK3Reference* lever = Cell(0, 0)->FindReferenceByObjectID("sample_lever", true);
    ASSERT_TRUE(crate && lever);
    MoveRecorded({crate}, Point3(10, 0, 0));
    MoveRecorded({crate}, Point3(20, 0, 0));
    // Leaves two of the four entries behind the cursor and the crate's second move as the redo
    // tail.
    undo_.Undo();
    ASSERT_TRUE(undo_.CanRedo());
    ASSERT_EQ(undo_.GetEntries().size(), 4u);
    MoveRecorded({lever}, Point3(0, 30, 0));
    EXPECT_FALSE(undo_.CanRedo());
    ASSERT_EQ(undo_.GetEntries().size(), 4u) << "the crate's second move is gone";
    // Two entries were dropped and two added, so the count is 4 again and proves little alone; the
    // lever at index 2 shows the tail was replaced.
    EXPECT_EQ(undo_.GetEntries()[2].object, lever);
    // The first Undo takes back the lever's move, the second the crate's first one, from 1010 to
    // 1000.
    undo_.Undo();
    undo_.Undo();
    EXPECT_EQ(crate->GetStoredPosition(), Point3(1000, 1000, 0));
    EXPECT_FALSE(undo_.CanUndo());
}

TEST_F(SampleWorldUndo, TheViewDrawsTheSampleExteriorAndPicksAReferenceAtItsCentre) {
    win::HWND frame = rendertest::MakeWindow(400, 300);
    win::HWND window = rendertest::MakeWindow(200, 150);
    RenderView view;
    ASSERT_TRUE(CreateRenderView(&roots_, &view, frame, window));
    ASSERT_NE(view.renderer->GetRenderer(), nullptr) << RendererErrorText;
    // Straight down onto the crossing's house from 5000 units up: the node's
    // look (+y) turns to -z, its up (+z) to +y.
    Matrix3 down;
    // The images of the axes are the matrix columns: (0, 1, 0) gives (0, 0, -1) and (0, 0, 1)
    // gives (0, 1, 0). The determinant is 1, so the view is not mirrored.
    down.SetRow(0, {1, 0, 0});
    down.SetRow(1, {0, 0, 1});
    down.SetRow(2, {0, -1, 0});
    view.cameraNode->SetRotate(down);
    view.cameraNode->SetTranslate({4096.0f, 4096.0f, 5000.0f});
    view.cameraNode->Update(0.0f);

    NiGLRenderer* renderer = view.renderer->GetRenderer();
    // BeginFrame may not succeed at once on a new window, so it is retried until the time limit.
    ASSERT_TRUE(platform::ui::test::WaitUntil([&] { return renderer->BeginFrame(); }, 5000));
    // Magenta reads back as 0xFF00FF whether red or blue comes first, so the pixel checks don't
    // depend on channel order.
    view.renderer->SetBackgroundColor(1, 0, 1);
    view.renderer->DrawFrame(view.camera);
    std::vector<std::uint32_t> pixels;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    const auto pixelAt = [&](int x, int y) {
        // Rows are w pixels long as ReadPixels reported, and the mask drops the top byte so alpha
        // plays no part.
        return pixels[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] & 0xFFFFFF;
    };

    VRK3Reference* house = Cell(0, 0)->FindReferenceByObjectID("sample_house", true);
    ASSERT_NE(house, nullptr);
    NiAVObject* node = house->GetSceneNodeIfAny();
    ASSERT_NE(node, nullptr);
    float px = 0, py = 0;
    ASSERT_TRUE(view.camera->WorldPtToScreenPt(node->GetWorldBound().center, px, py));
    const int x = static_cast<int>(std::lround(px)), y = static_cast<int>(std::lround(py));
    // Guards the pixelAt index below, which has no bounds check of its own.
    ASSERT_TRUE(x >= 0 && x < static_cast<int>(w) && y >= 0 && y < static_cast<int>(h)) << x << "," << y;
    EXPECT_EQ(PickVRK3Object(&roots_, &view, x, y), house);

    // Land fills the view around it: no background shows at the corners, and
    // a pick on bare land names nothing.
    for (int cx : {1, static_cast<int>(w) - 2})
        for (int cy : {1, static_cast<int>(h) - 2})
            EXPECT_NE(pixelAt(cx, cy), 0xFF00FFu) << cx << "," << cy;
    EXPECT_NE(pixelAt(x, y), 0xFF00FFu);
    EXPECT_EQ(PickVRK3Object(&roots_, &view, 1, 1), nullptr);

    // The view draws into these windows, so it is released before they are destroyed.
    ReleaseRenderView(&view);
    DestroyWindow(window);
    DestroyWindow(frame);
}

} // namespace
