// What a drag step does to the selection and what the camera moves do: grid
// and angle snapping, the angle wrap, the axis locks, the upright-only rule,
// scaling limits, the camera's clamped moves and the orbit, and the small
// helpers the render window names its cells and switches its view with.
#include "engine/NiNode.h"
#include "engine/NiWireframeProperty.h"
#include "records/EditorSettingValues.h"
#include "render/CameraMoves.h"
#include "render/CopyReference.h"
#include "render/RenderHelpers.h"
#include "render/RenderView.h"
#include "render/SceneRoots.h"
#include "render/SelectionMoves.h"
#include "tests/world/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace world_test;

// The float nearest to a full turn in radians. WrapAngle is expected to take exactly this value to
// 0.
constexpr float kTwoPi = 6.2831855f;

TEST(SelectionSnap, GridSnapTakesTheNearestMultipleAndAHalfStepGoesAwayFromZero) {
    // The value is divided by the grid, rounded and multiplied back: 95 / 64 is 1.48 and gives 64,
    // 120 / 64 is 1.88 and gives 128. The pairs at 32 and 31 lie on both sides of the half step,
    // and their negatives must mirror them.
    const struct {
        float value;
        int grid;
        float snapped;
    } cases[] = {
        {120, 64, 128}, {95, 64, 64}, {32, 64, 64},      {-32, 64, -64}, {-95, 64, -64}, {0, 64, 0},
        {31, 64, 0},    {-31, 64, 0}, {1000, 128, 1024}, {77, 0, 77},    {77, -8, 77}, // a snap of 0 or less
                                                                                       // never divides: the
                                                                                       // value stays
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SnapToGrid(c.value, c.grid), c.snapped) << c.value << " by " << c.grid;
}

// The wrapped range includes 0 but not the full turn itself. Values several turns too large come
// back in one call, negative ones are lifted by a turn, and a value that is not a number becomes
// 0, so that it cannot spread into a stored rotation.
TEST(SelectionSnap, AnglesWrapIntoAFullTurnAndAngleSnapCutsTowardZero) {
    EXPECT_NEAR(WrapAngle(6.2f + 0.2f), 6.4f - kTwoPi, 1e-5f);
    EXPECT_NEAR(WrapAngle(6.4f), 0.1168f, 1e-3f);
    EXPECT_NEAR(WrapAngle(-0.5f), kTwoPi - 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(WrapAngle(kTwoPi), 0.0f);
    EXPECT_NEAR(WrapAngle(3 * kTwoPi + 1.0f), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(WrapAngle(std::nanf("")), 0.0f);
    // A step of 45 degrees, about 0.785 radians. 0.3 is 0.38 of a step and drops to 0, while 0.5
    // is 0.64 of a step and becomes a whole one.
    const float q = 45 * 0.017453292f;
    EXPECT_NEAR(SnapToAngle(0.3f, q), 0.0f, 1e-6f);
    EXPECT_NEAR(SnapToAngle(0.5f, q), q, 1e-6f);
    EXPECT_FLOAT_EQ(SnapToAngle(0.5f, 0.0f), 0.5f) << "no step, no division";
}

class SelectionMoveTest : public WorldTest {
protected:
    // Settings, view flags and rotation accumulators are shared by the whole program, so each test
    // starts by putting them back. Otherwise snapping switched on by one test, or a partly
    // collected turn, would carry over into the next.
    SelectionMoveTest() {
        SetEditorSettingDefaults();
        ViewFlags &= ~(ViewFlag::SnapToGrid | ViewFlag::SnapToAngle);
        ResetRotationAccumulators();
        view.cameraNode = new NiNode;
        cell = NewExterior(0, 0);
    }
    // The tag parameter accepts only an array of five characters, which is four letters and the
    // terminator. GetSceneNode is called for its effect and its result dropped: the tests move the
    // reference together with its node and read that node later through GetSceneNodeIfAny.
    VRK3Reference* PlaceOf(const char (&tag)[5], const char* id, const Point3& at) {
        TestObject* object = Add(tag, id);
        VRK3Reference* reference = Place(cell, object, at);
        reference->GetSceneNode();
        return reference;
    }
    RenderView view;
    VRK3Cell* cell = nullptr;
};

TEST_F(SelectionMoveTest, AFreeMoveFollowsTheCameraAndTheLocksPickAnAxis) {
    // The camera 300 units from the reference, with "Obj Move" 1: one unit a pixel.
    VRK3Reference* reference = PlaceOf("STAT", "crate", Point3(0, 300, 0));
    const std::list<VRK3Object*> selection{reference};
    // Camera looking along +y: right is +x, forward +y.
    DragSelection(&view, selection, 2, 5, false, false, false); // up 2, right 5
    // The camera stands at the origin, so the distance is 300 and one pixel is 300 / 300 = 1 unit.
    // The first amount, 2, goes forward along y to 302, and the second, 5, goes right along x.
    EXPECT_NEAR(reference->GetStoredPosition().x, 5, 1e-4f);
    EXPECT_NEAR(reference->GetStoredPosition().y, 302, 1e-4f);
    EXPECT_EQ(reference->GetSceneNodeIfAny()->GetTranslate(), reference->GetStoredPosition());
    EXPECT_TRUE(reference->IsModified());

    // Under a lock the two amounts change places compared with the free move. With a = 7 and b =
    // 3, lockY moves y by 3 and lockX moves x by 7, whereas a free move with this camera would put
    // 3 on x and 7 on y.
    const struct {
        bool lockY, lockX, vertical;
        Point3 step; // in units of k
    } locks[] = {
        {true, false, false, {0, 3, 0}}, // X held: lockY moves along y by b
        {false, true, false, {7, 0, 0}}, // Y held: lockX moves along x by a
        {false, false, true, {0, 0, 7}}, // Z held: up and down
    };
    // Taken by value because the expected step is scaled in place.
    for (auto lock : locks) {
        const Point3 start = reference->GetStoredPosition();
        // The step grows with the distance between camera and reference. Each pass starts where
        // the one before ended, so the factor is worked out anew: at (5, 302, 0) the distance is
        // about 302.04 and the factor about 1.007.
        lock.step = lock.step * ((view.cameraNode->GetTranslate() - start).Length() / 300.0f);
        DragSelection(&view, selection, 7, 3, lock.lockY, lock.lockX, lock.vertical);
        const Point3 moved = reference->GetStoredPosition() - start;
        EXPECT_NEAR(moved.x, lock.step.x, 0.05f);
        EXPECT_NEAR(moved.y, lock.step.y, 0.05f);
        EXPECT_NEAR(moved.z, lock.step.z, 0.05f);
    }
}

TEST_F(SelectionMoveTest, ACameraWithoutAHorizontalRightDirectionLeavesAFreeMoveInPlace) {
    VRK3Reference* reference = PlaceOf("STAT", "crate", Point3(0, 300, 0));
    // Right pointing straight up: no horizontal part.
    view.cameraNode->SetRotate(Matrix3(0, 0, 1, 0, 1, 0, -1, 0, 0));
    // Both amounts are given, yet not even the forward part is applied: a free move needs a
    // horizontal right direction as a whole. The vertical move below does without it.
    DragSelection(&view, {reference}, 10, 10, false, false, false);
    EXPECT_EQ(reference->GetStoredPosition(), Point3(0, 300, 0));
    DragSelection(&view, {reference}, 10, 0, false, false, true);
    EXPECT_GT(reference->GetStoredPosition().z, 0.0f) << "a vertical move still works";
}

TEST_F(SelectionMoveTest, WithGridSnapSmallStepsAddUpUntilTheSnappedPlaceChanges) {
    ViewFlags |= ViewFlag::SnapToGrid;
    SnapGrid = 64;
    VRK3Reference* first = PlaceOf("STAT", "crate", Point3(0, 300, 0));
    VRK3Reference* second = PlaceOf("STAT", "barrel", Point3(10, 300, 0));
    const std::list<VRK3Object*> selection{first, second};
    // 20 / 64 is 0.31 of a step, so the snapped place is still 0. The distance is not lost,
    // though: it stays in the working position, and the next 20 units bring it to about 40, or
    // 0.63 of a step.
    DragSelection(&view, selection, 0, 20, false, false, false); // 20 units right
    EXPECT_FLOAT_EQ(first->GetStoredPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(second->GetStoredPosition().x, 10.0f) << "no snapped step, nothing else moved";
    DragSelection(&view, selection, 0, 20, false, false, false); // 40: snaps to 64
    EXPECT_FLOAT_EQ(first->GetStoredPosition().x, 64.0f);
    // 10 + 64 = 74 is no multiple of the grid. Only the first reference is snapped, and the others
    // take over its step, which keeps the spacing within the selection.
    EXPECT_FLOAT_EQ(second->GetPlacement()->appliedPosition.x, 74.0f) << "the others take the snapped step";
}

TEST_F(SelectionMoveTest, ActorsTurnUprightAndAGroupTurnWaitsForHalfASnapStep) {
    VRK3Reference* npc = PlaceOf("NPC_", "guard", Point3(0, 300, 0));
    EXPECT_FALSE(RotateSelection(&view, {npc}, 0, 1)) << "no amount, no turn";
    // The last argument picks the axis, 1 for x and 3 for z, and one unit of the amount is a tenth
    // of a radian, so 5 asks for 0.5.
    EXPECT_TRUE(RotateSelection(&view, {npc}, 5, 1)); // about x asked
    EXPECT_FLOAT_EQ(npc->GetRotation().x, 0.0f);
    EXPECT_NEAR(npc->GetRotation().z, 0.5f, 1e-5f) << "an NPC turns about z only";

    ViewFlags |= ViewFlag::SnapToAngle;
    SnapAngle = 45;
    // The group turn below is collected over several calls, so it has to start from nothing for
    // its sums to hold.
    ResetRotationAccumulators();
    VRK3Reference* a = PlaceOf("STAT", "a", Point3(0, 300, 0));
    VRK3Reference* b = PlaceOf("STAT", "b", Point3(100, 300, 0));
    const std::list<VRK3Object*> group{a, b};
    // Half a step is 22.5 degrees, about 0.393 radians. The 0.3 collected here stays below that,
    // so the call reports no turn but keeps the amount.
    EXPECT_FALSE(RotateSelection(&view, group, 3, 3)) << "0.3 rad is less than half of 45 degrees";
    EXPECT_FLOAT_EQ(a->GetRotation().z, 0.0f);
    // 0.3 + 0.2 = 0.5 is past 0.393, and the group turns by the whole step of 0.785 radians, not
    // by the 0.5 collected.
    EXPECT_TRUE(RotateSelection(&view, group, 2, 3)) << "0.5 rad passes half a step";
    EXPECT_NEAR(a->GetRotation().z, 45 * 0.017453292f, 1e-5f);
}

TEST_F(SelectionMoveTest, ASingleSnappedTurnNeverReachesAFullTurn) {
    ViewFlags |= ViewFlag::SnapToAngle;
    SnapAngle = 45;
    VRK3Reference* reference = PlaceOf("STAT", "crate", Point3(0, 300, 0));
    // 2pi - 0.25 is nearest to eight snap steps of 45 degrees: a full turn.
    reference->GetPlacement()->appliedRotation = Point3(0, 0, kTwoPi - 0.35f);
    // The working angle goes from about 5.933 to 6.033 radians, which is 7.68 steps and rounds to
    // 8, a full turn.
    EXPECT_TRUE(RotateSelection(&view, {reference}, 1, 3));
    // The working angle keeps the unsnapped sum, so further small turns go on from there; only the
    // stored rotation is snapped and wrapped.
    EXPECT_NEAR(reference->GetPlacement()->appliedRotation.z, kTwoPi - 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(reference->GetRotation().z, 0.0f) << "a full turn is 0 again";
}

TEST_F(SelectionMoveTest, ScaleStopsAtItsLimitsAndOnlyAChangeMarksTheReference) {
    VRK3Reference* reference = PlaceOf("STAT", "crate", Point3(0, 300, 0));
    // The amount is far more than the range allows, so the result is the upper limit itself; -400
    // does the same for the lower one.
    ScaleSelection(&view, {reference}, 300);
    EXPECT_FLOAT_EQ(reference->GetScale(), 2.0f);
    // Clears the mark left by the first call, so that the next check sees only what the second one
    // did.
    reference->SetModified(false);
    ScaleSelection(&view, {reference}, 10);
    EXPECT_FALSE(reference->IsModified()) << "at the limit nothing changed";
    ScaleSelection(&view, {reference}, -400);
    EXPECT_FLOAT_EQ(reference->GetScale(), 0.5f);
    EXPECT_TRUE(reference->IsModified());
}

TEST_F(SelectionMoveTest, ACopyTakesThePlacedValuesScaleAndOwnerButNotTheOtherItemValues) {
    VRK3Reference* source = PlaceOf("STAT", "crate", Point3(10, 20, 30));
    source->GetPlacement()->rotation = Point3(0, 0, 1.5f);
    source->GetPlacement()->appliedPosition = Point3(17, 20, 30); // mid-drag, unsnapped
    source->SetScale(1.5f, true);
    TestObject* faction = Add("FACT", "guild");
    // Owner, rank and count sit in the same item data, but a copy takes over only the first two.
    // Copying the whole structure would fail the check on the count.
    VRK3ItemData* items = source->GetOrCreateItemData();
    items->owner = faction;
    items->rank = 3;
    items->count = 7;
    // With no offset the copy stands exactly on its source and therefore in the same cell.
    const float offset[3] = {0, 0, 0};
    VRK3Reference* copy = CopyReference(&handler_, source, offset);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->GetStoredPosition(), Point3(10, 20, 30)) << "the placed position, not the working one";
    EXPECT_EQ(copy->GetRotation(), Point3(0, 0, 1.5f));
    EXPECT_FLOAT_EQ(copy->GetScale(), 1.5f);
    ASSERT_NE(copy->GetItemData(), nullptr);
    EXPECT_EQ(copy->GetItemData()->owner, faction);
    EXPECT_EQ(copy->GetItemData()->rank, 3);
    EXPECT_NE(copy->GetItemData()->count, 7) << "the count keeps the new item data's default";
    EXPECT_EQ(copy->GetCell(), cell);

    // An exterior cell is 8192 units wide, so x becomes 10 + 24576 = 24586, which falls in grid
    // column 3. No cell was created there beforehand.
    const float far[3] = {8192 * 3, 0, 0};
    VRK3Reference* away = CopyReference(&handler_, source, far);
    ASSERT_NE(away, nullptr);
    ASSERT_NE(away->GetCell(), nullptr);
    EXPECT_EQ(away->GetCell()->GetGridX(), 3) << "a new exterior cell was made for it";

    // A base object without a model cannot be copied: the result is null, and a caller has to be
    // ready for that.
    TestObject* missing = Add("STAT", "ghost");
    missing->hasModel = false;
    VRK3Reference* ghost = Place(cell, missing, Point3());
    EXPECT_EQ(CopyReference(&handler_, ghost, offset), nullptr);
}

// The code chooses a direction or a turn, and the result tells whether the code is known. Moves
// are cut to 4096 units either way, so 10000 gives 4096 and -5000 gives -4096.
TEST(CameraMoves, MovesAreClampedAndFollowTheNodesAxes) {
    RefPtr<NiNode> node = new NiNode;
    EXPECT_TRUE(MoveCamera(node, 4, 10000));
    EXPECT_EQ(node->GetTranslate(), Point3(0, 4096, 0)) << "forward is +y, clamped";
    // Brings the node's world transform up to date with its new local one before the next move.
    node->Update(0.0f);
    EXPECT_TRUE(MoveCamera(node, 0, -5000));
    EXPECT_EQ(node->GetTranslate(), Point3(0, 4096, -4096));
    node->Update(0.0f);
    const Point3 before = node->GetTranslate();
    EXPECT_FALSE(MoveCamera(node, 12, 10)) << "no such code";
    EXPECT_EQ(node->GetTranslate(), before);
    const struct {
        int code;
        Point3 step;
    } table[] = {{1, {0, 0, -5}}, {2, {-5, 0, 0}}, {3, {5, 0, 0}}, {5, {0, -5, 0}},
                 {9, {5, 0, 0}},  {10, {0, 5, 0}}, {11, {0, 0, 5}}};
    for (const auto& row : table) {
        // A new node for every row, so that steps do not add up. It is not turned, so its own axes
        // are the world's and codes 3 and 9 give the same step.
        RefPtr<NiNode> fresh = new NiNode;
        fresh->Update(0.0f);
        MoveCamera(fresh, row.code, 5);
        EXPECT_EQ(fresh->GetTranslate(), row.step) << "code " << row.code;
    }
    RefPtr<NiNode> turned = new NiNode;
    turned->Update(0.0f);
    // For code 8 the amount is an angle in radians about z, not a distance.
    MoveCamera(turned, 8, 0.5f);
    EXPECT_EQ(turned->GetRotate(), Matrix3::ZRotation(0.5f));
}

TEST(CameraMoves, AnOrbitAroundAPivotKeepsItsDistanceAndNoMotionLeavesItAlone) {
    SetEditorSettingDefaults(); // "Camera Rotate" 1
    RefPtr<NiNode> node = new NiNode;
    node->SetTranslate(100, 0, 50);
    node->Update(0.0f);
    // The pivot lies 500 units straight ahead of the node along y, so here the centre of the
    // circle and the pivot are the same point.
    const Point3 pivot(100, 500, 50);
    // Without motion the position and rotation must stay exactly equal, not just close, or a
    // camera at rest would drift.
    OrbitCamera(node, pivot, 0, 0);
    EXPECT_EQ(node->GetTranslate(), Point3(100, 0, 50));
    EXPECT_EQ(node->GetRotate(), Matrix3());
    // The circle's centre: the point straight ahead at the pivot's distance.
    const Point3 centre = node->GetWorldTranslate() + node->GetWorldRotate().GetCol(1) * 500.0f;
    OrbitCamera(node, pivot, 40, -25);
    EXPECT_NEAR((node->GetWorldTranslate() - centre).Length(), 500.0f, 0.01f);
    const Point3 ahead = node->GetWorldTranslate() + node->GetWorldRotate().GetCol(1) * 500.0f;
    EXPECT_NEAR((ahead - centre).Length(), 0.0f, 0.05f) << "it still looks at the same point";

    RefPtr<NiNode> free = new NiNode;
    free->Update(0.0f);
    // A pivot with kNoPivot in its coordinates stands for no pivot at all.
    OrbitCamera(free, Point3(kNoPivot, kNoPivot, kNoPivot), 10, 0);
    EXPECT_EQ(free->GetTranslate(), Point3()) << "without a pivot it turns in place";
    EXPECT_NE(free->GetRotate(), Matrix3());
}

TEST(CameraMoves, ReleasingASceneTreeVisitsEverySlotPastTheGaps) {
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiNode> inner = new NiNode;
    inner->AttachChild(new NiNode);
    root->AttachChild(new NiNode);
    root->AttachChild(inner);
    root->AttachChild(new NiNode);
    // Detaching by index empties the slot without moving the others up, so the inner node stays in
    // slot 1 behind a gap. A walk that stops at the first empty slot would never reach it.
    root->DetachChildAt(0); // a gap
    ReleaseSceneTree(root);
    EXPECT_EQ(root->GetChildCount(), 0u);
    // The inner node has lost its child too, so the release goes down the tree. The reference held
    // by the test keeps the node alive for this check.
    EXPECT_EQ(inner->GetChildCount(), 0u);
    ReleaseSceneTree(nullptr);
}

class RenderHelperTest : public WorldTest {};

// A missing cell gives an empty text, an exterior cell its ID followed by its grid position, and
// an interior cell its ID alone.
TEST_F(RenderHelperTest, CellNamesTheWireframeAndTheMarkersSwitch) {
    EXPECT_STREQ(FormatCellName(nullptr), "");
    VRK3Cell* wild = NewExterior(-3, 7);
    EXPECT_EQ(std::string(FormatCellName(wild)), std::string(wild->GetID()) + " -3,7");
    EXPECT_STREQ(FormatCellName(Interior("Sample Hall")), "Sample Hall");

    EditorSceneRoots roots;
    CreateEditorSceneRoots(&roots);
    // The lowest flag bit says whether wireframe is on. ToggleWireframe returns the new state, so
    // the first call gives the opposite of this value and the second brings it back.
    const bool before = roots.wireframeProperty->GetFlags() & 1;
    EXPECT_EQ(ToggleWireframe(&roots), !before);
    EXPECT_EQ(ToggleWireframe(&roots), before);
    ReleaseSceneRootParts(&roots);
    ReleaseSceneRoots(&roots);

    SetEditorSettingDefaults();
    // Kept to show that two toggles restore the whole flag word, so that no other view setting
    // changes along with the markers.
    const std::uint32_t flags = ViewFlags;
    EXPECT_FALSE(ToggleMarkers()) << "markers start shown";
    EXPECT_TRUE(ToggleMarkers());
    EXPECT_EQ(ViewFlags, flags);
}

} // namespace
