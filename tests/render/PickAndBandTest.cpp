// Picking the record under a pixel and the rubber band's pyramid, on engine
// geometry seen through a render view that looks straight down.
#include "render/PickObject.h"

#include "engine/NiStringExtraData.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "records/ObjectCollection.h"
#include "records/VRK3Object.h"
#include "records/VRK3ObjectExtraData.h"
#include "render/RenderView.h"
#include "render/RenderWorld.h"
#include "render/SceneRoots.h"
#include "render/VRK3Band.h"
#include "render/WindowRenderer.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace win;

namespace {

constexpr int kSize = 200;

// A square of 200 units facing up, centred on (x, y) at height z.
RefPtr<NiTriShape> Square(float x, float y, float z, float half = 100.0f) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    const Point3 v[4] = {
        {x - half, y - half, z}, {x + half, y - half, z}, {x + half, y + half, z}, {x - half, y + half, z}};
    data->Replace(4, v);
    data->m_triangles = {0, 1, 2, 0, 2, 3};
    data->MarkAsChanged(NiGeometryData::INDEX_MASK);
    return new NiTriShape(data);
}

// A node tied to its record as a placed reference's node is.
RefPtr<NiNode> Tied(VRK3Object* record) {
    RefPtr<NiNode> node = new NiNode;
    node->AddExtraData(new VRK3ObjectExtraData(record));
    return node;
}

class PickTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = rendertest::MakeWindow(kSize, kSize);
        CreateEditorSceneRoots(&roots_);
        CreateRenderView(&roots_, &view_, nullptr, window_);
        // 1000 units up, looking down with north at the top.
        Matrix3 down;
        down.SetRow(0, {1, 0, 0});
        down.SetRow(1, {0, 0, 1});
        down.SetRow(2, {0, -1, 0});
        view_.cameraNode->SetRotate(down);
        view_.cameraNode->SetTranslate(0, 0, 1000);
        view_.cameraNode->Update(0.0f);
        RECT client{};
        GetClientRect(window_, &client);
        width_ = client.right - client.left;
        height_ = client.bottom - client.top;
    }
    void TearDown() override {
        ReleaseRenderView(&view_);
        ReleaseSceneRootParts(&roots_);
        ReleaseSceneRoots(&roots_);
        DestroyWindow(window_);
    }
    void Place(NiNode* under, NiAVObject* child) {
        under->AttachChild(child);
        roots_.sceneRoot->Update(0.0f);
    }
    VRK3Object* PickCentre() { return PickVRK3Object(&roots_, &view_, width_ / 2, height_ / 2); }

    rendertest::AdapterScope adapters_;
    HWND window_ = nullptr;
    EditorSceneRoots roots_;
    RenderView view_;
    int width_ = 0, height_ = 0;
    VRK3Object a_, b_;
};

} // namespace

TEST_F(PickTest, SkyAndLandscapeGiveNothing) {
    EXPECT_EQ(PickCentre(), nullptr) << "empty sky";
    RefPtr<NiNode> land = Tied(&a_); // even a tie does not make land pickable
    land->AttachChild(Square(0, 0, 0));
    Place(roots_.landscapeRoot, land);
    EXPECT_EQ(PickCentre(), nullptr) << "land lies under the landscape root";
}

TEST_F(PickTest, TheNearerOfTwoOverlappingReferencesWins) {
    RefPtr<NiNode> low = Tied(&a_), high = Tied(&b_);
    low->AttachChild(Square(0, 0, 0));
    high->AttachChild(Square(50, 0, 200));
    Place(roots_.objectRoot, high);
    Place(roots_.objectRoot, low);
    EXPECT_EQ(PickCentre(), &b_);
    EXPECT_EQ(PickVRK3Object(&roots_, &view_, 1, 1), nullptr) << "a corner pixel misses both";
}

TEST_F(PickTest, ANestedReferenceGivesTheInnermostAboveTheGeometry) {
    RefPtr<NiNode> outer = Tied(&a_), inner = Tied(&b_);
    RefPtr<NiNode> part = new NiNode;
    part->AttachChild(Square(0, 0, 0));
    inner->AttachChild(part);
    outer->AttachChild(inner);
    outer->AttachChild(Square(300, 0, 0));
    Place(roots_.objectRoot, outer);
    EXPECT_EQ(PickCentre(), &b_);
}

TEST_F(PickTest, OnlyATieOnAnAncestorAndFirstInItsListCounts) {
    // The geometry itself carries a tie: it is not looked at.
    RefPtr<NiTriShape> shape = Square(0, 0, 0);
    shape->AddExtraData(new VRK3ObjectExtraData(&a_));
    Place(roots_.objectRoot, shape);
    EXPECT_EQ(PickCentre(), nullptr);

    // A node whose first extra data is something else is passed over, even
    // with a tie behind it; the tie further up names the record.
    RefPtr<NiNode> top = Tied(&b_);
    RefPtr<NiNode> named = new NiNode;
    named->AddExtraData(new VRK3ObjectExtraData(&a_));
    named->AddExtraData(new NiStringExtraData("note")); // now first
    shape->SetName("part");
    roots_.objectRoot->DetachChild(shape);
    named->AttachChild(shape);
    top->AttachChild(named);
    Place(roots_.objectRoot, top);
    EXPECT_EQ(PickCentre(), &b_);
}

TEST_F(PickTest, TheBandTestsPointsAgainstThePyramidOfItsRectangle) {
    VRK3Band band(roots_.sceneRoot, view_.camera);
    band.SetStart(width_ / 4, height_ / 4);
    band.Update(3 * width_ / 4, 3 * height_ / 4);
    EXPECT_FALSE(band.IsValid()) << "a hidden band is not updated";
    band.Show();
    EXPECT_EQ(band.GetOutline()->GetParent(), roots_.sceneRoot.Get());
    band.Update(3 * width_ / 4, 3 * height_ / 4);
    EXPECT_TRUE(band.IsValid());
    // The view spans 1000 units of the ground at 1000 up; the band the middle half.
    EXPECT_TRUE(band.Contains({0, 0, 0}));
    EXPECT_TRUE(band.Contains({200, -200, 0}));
    EXPECT_FALSE(band.Contains({300, 0, 0}));
    EXPECT_FALSE(band.Contains({0, -300, 0}));
    EXPECT_TRUE(band.Contains({0, 0, -5000})) << "however far";
    // The outline's corners lie 60 units from the eye along their rays.
    const Point3* outline = band.GetOutline()->GetModelData()->GetVertices();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR((outline[i] - band.GetEye()).Length(), 60.0f, 1e-3f) << i;
    EXPECT_NEAR(band.GetEye().z, 1000.0f, 1e-3f);

    struct Case {
        int x, y;
        bool valid;
    };
    const Case cases[] = {
        {width_ / 4 + 1, 3 * height_ / 4, true}, // one pixel wide
        {width_ / 4, 3 * height_ / 4, false},    // no width
        {3 * width_ / 4, height_ / 4, false},    // no height
    };
    for (const Case& c : cases) {
        band.Update(c.x, c.y);
        EXPECT_EQ(band.IsValid(), c.valid) << c.x << "," << c.y;
    }
    EXPECT_EQ(band.SelectInCell(nullptr), nullptr) << "a band of no height selects nothing";

    // Dragging past the window's edges keeps the band inside it.
    band.Update(10 * width_, -50);
    EXPECT_TRUE(band.IsValid());
    Point3 origin, corner;
    view_.camera->WindowPointToRay(width_ - 1, 0, origin, corner);
    EXPECT_NEAR(outline[1].x, (origin + corner * 60.0f).x, 1e-3f);
    EXPECT_NEAR(outline[1].y, (origin + corner * 60.0f).y, 1e-3f);
    band.Hide();
    EXPECT_EQ(band.GetOutline()->GetParent(), nullptr);
}

TEST_F(PickTest, TheBandTakesAReferenceByItsOriginNotItsBound) {
    VRK3Band band(roots_.sceneRoot, view_.camera);
    band.SetStart(width_ / 4, height_ / 4);
    band.Show();
    band.Update(3 * width_ / 4, 3 * height_ / 4);
    VRK3Object inside, overlapping, nodeless;
    RefPtr<NiNode> in = new NiNode, over = new NiNode;
    in->SetTranslate(20, 20, 0);
    over->SetTranslate(350, 0, 0); // its square reaches into the band
    over->AttachChild(Square(0, 0, 0, 150));
    inside.SetSceneNode(in);
    overlapping.SetSceneNode(over);
    Place(roots_.objectRoot, in);
    Place(roots_.objectRoot, over);
    band.Collect(&inside);
    band.Collect(&overlapping);
    band.Collect(&nodeless);
    band.Collect(&inside);
    ASSERT_EQ(band.GetResult()->GetObjects().size(), 1u);
    EXPECT_EQ(band.GetResult()->GetObjects().front(), &inside);
    band.ClearSelection();
    EXPECT_TRUE(band.GetResult()->IsEmpty());
}

TEST_F(PickTest, TheBandGathersTheReferencesOfEveryCellItIsGiven) {
    // Two cells of the world, each a list of references; the cells stand for
    // themselves by their list.
    static std::vector<VRK3Object*> near, far;
    RenderWorld world;
    world.cellReferences = [](VRK3Cell* cell) { return *reinterpret_cast<std::vector<VRK3Object*>*>(cell); };
    const RenderWorld previous = SetRenderWorld(world);
    VRK3Object close, deep, aside;
    RefPtr<NiNode> nodes[3] = {new NiNode, new NiNode, new NiNode};
    nodes[0]->SetTranslate(-100, 50, 0);
    nodes[1]->SetTranslate(-1000, 1000, -30000); // far below, still inside the pyramid
    nodes[2]->SetTranslate(5000, 0, 0);
    VRK3Object* records[3] = {&close, &deep, &aside};
    for (int i = 0; i < 3; ++i) {
        records[i]->SetSceneNode(nodes[i]);
        Place(roots_.objectRoot, nodes[i]);
    }
    near = {&close, &aside};
    far = {&deep};
    auto* nearCell = reinterpret_cast<VRK3Cell*>(&near);
    auto* farCell = reinterpret_cast<VRK3Cell*>(&far);

    VRK3Band band(roots_.sceneRoot, view_.camera);
    band.SetStart(width_ / 4, height_ / 4);
    band.Show();
    band.Update(3 * width_ / 4, 3 * height_ / 4);
    ASSERT_NE(band.SelectInCell(nearCell), nullptr);
    ObjectCollection* result = band.SelectInCell(farCell);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::vector<VRK3Object*>(result->begin(), result->end()),
              (std::vector<VRK3Object*>{&close, &deep}))
        << "the result grows over the cells";
    band.ClearSelection();
    band.Update(width_ / 4, 3 * height_ / 4); // no width: a plain click
    EXPECT_EQ(band.SelectInCell(nearCell), nullptr);
    EXPECT_TRUE(band.GetResult()->IsEmpty());
    SetRenderWorld(previous);
}
