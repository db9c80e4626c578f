/*
 * Casts rays at small scenes of flat squares and checks which are hit, in what order and at what
 * distance. Picking works on world transforms, so a scene is updated before the first ray and
 * again after a change to its transforms. A new pick replaces the results of the one before, and
 * by default it skips back faces and hidden objects.
 */
#include "engine/NiPick.h"

#include <gtest/gtest.h>

#include "EngineTestScenes.h"

using enginetest::MakeSquare;

namespace {

struct Scene {
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiTriShape> near_ = MakeSquare("near", {0, 0, 10});
    RefPtr<NiTriShape> far_ = MakeSquare("far", {0, 0, 0});
    Scene() {
        root->AttachChild(far_);  // traversal meets the far one first
        root->AttachChild(near_);
        root->Update(0.0f);
    }
};

}  // namespace

TEST(NiPick, RayHitsTheNearestTriangleFirst) {
    Scene s;
    NiPick pick;
    pick.SetTarget(s.root);
    ASSERT_TRUE(pick.Pick({0.1f, 0.2f, 100}, {0, 0, -1}));
    ASSERT_EQ(pick.GetSize(), 2u);
    EXPECT_EQ(pick.GetResults()[0].GetAVObject(), s.near_.Get());
    // The ray starts at z = 100 and meets the near square at z = 10, so the distance is 100 - 10 =
    // 90.
    EXPECT_NEAR(pick.GetResults()[0].GetDistance(), 90.0f, 1e-3f);
    EXPECT_NEAR(pick.GetResults()[0].GetIntersection().z, 10.0f, 1e-4f);
    EXPECT_NEAR(pick.GetResults()[0].GetNormal().z, 1.0f, 1e-5f);
    EXPECT_EQ(pick.GetResults()[1].GetAVObject(), s.far_.Get());

    // FIND_FIRST still gives the nearest hit, not the first one met while walking the tree, which
    // would be far_.
    pick.SetPickType(NiPick::FIND_FIRST);
    ASSERT_TRUE(pick.Pick({0.1f, 0.2f, 100}, {0, 0, -1}));
    ASSERT_EQ(pick.GetSize(), 1u);
    EXPECT_EQ(pick.GetFirst()->GetAVObject(), s.near_.Get());
}

TEST(NiPick, RayBesideTheGeometryMisses) {
    Scene s;
    NiPick pick;
    pick.SetTarget(s.root);
    EXPECT_FALSE(pick.Pick({0.6f, 0.0f, 100}, {0, 0, -1}));  // just off the squares' edge
    EXPECT_FALSE(pick.Pick({0, 0, 100}, {0, 0, 1}));          // pointing away
    EXPECT_EQ(pick.GetSize(), 0u);
}

TEST(NiPick, HiddenSubtreeIsNotPicked) {
    Scene s;
    NiPick pick;
    pick.SetTarget(s.root);
    s.near_->SetAppCulled(true);
    ASSERT_TRUE(pick.Pick({0, 0, 100}, {0, 0, -1}));
    ASSERT_EQ(pick.GetSize(), 1u);
    EXPECT_EQ(pick.GetFirst()->GetAVObject(), s.far_.Get());
    s.root->SetAppCulled(true);
    EXPECT_FALSE(pick.Pick({0, 0, 100}, {0, 0, -1}));
    pick.SetObserveAppCullFlag(false);
    EXPECT_TRUE(pick.Pick({0, 0, 100}, {0, 0, -1}));
}

TEST(NiPick, FrontOnlySkipsBackFacesAndMaxDistanceCuts) {
    Scene s;
    NiPick pick;
    pick.SetTarget(s.root);
    EXPECT_FALSE(pick.Pick({0, 0, -100}, {0, 0, 1}));  // from below: back faces
    pick.SetFrontOnly(false);
    EXPECT_TRUE(pick.Pick({0, 0, -100}, {0, 0, 1}));
    // Seen from below the order turns round: far_ is 100 away and near_ 110.
    EXPECT_EQ(pick.GetFirst()->GetAVObject(), s.far_.Get());
    pick.SetFrontOnly(true);
    // The limit of 95 lies between the two hits, at 90 and 100, so one remains.
    ASSERT_TRUE(pick.Pick({0, 0, 100}, {0, 0, -1}, false, 95.0f));
    EXPECT_EQ(pick.GetSize(), 1u);
}

TEST(NiPick, TransformedAndMirroredGeometryIsHitWhereItIsDrawn) {
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiTriShape> shape = MakeSquare("s", {});
    root->AttachChild(shape);
    root->SetTranslate(50, 0, 0);
    root->SetScale(4.0f);
    root->SetRotate(Matrix3::XRotation(3.14159265f));  // facing down now
    root->Update(0.0f);
    NiPick pick;
    pick.SetTarget(root);
    // Undoing the shift and scale, 51.5 becomes (51.5 - 50) / 4 = 0.375, inside the square; 52.5
    // below becomes 0.625, outside it.
    EXPECT_FALSE(pick.Pick({51.5f, 0, 100}, {0, 0, -1}));  // seen from above: its back
    ASSERT_TRUE(pick.Pick({51.5f, 0, -100}, {0, 0, 1}));
    EXPECT_NEAR(pick.GetFirst()->GetIntersection().x, 51.5f, 1e-4f);
    EXPECT_FALSE(pick.Pick({52.5f, 0, -100}, {0, 0, 1}));  // outside the scaled square

    // A point reflection keeps the winding's side: the square faces up again.
    root->SetRotate(Matrix3::IDENTITY * -1.0f);
    root->Update(0.0f);
    // Negating both edges of a triangle leaves their cross product unchanged, so the front still
    // faces +z.
    EXPECT_TRUE(pick.Pick({50.5f, 0.5f, 100}, {0, 0, -1}));
    EXPECT_FALSE(pick.Pick({50.5f, 0.5f, -100}, {0, 0, 1}));
}
