/*
 * Checks bounding volumes for intersection, for following an object's transform, for deep copying
 * and for their wireframes. The helpers hand out each volume as an owning base pointer, so the
 * pair table can mix shapes and run every pair in both orders. The casts back to concrete types
 * rely on the tests knowing which shape they put in.
 */
#include "engine/NiBoundingVolume.h"

#include <gtest/gtest.h>

#include "engine/NiBoxBV.h"
#include "engine/NiCapsuleBV.h"
#include "engine/NiHalfSpaceBV.h"
#include "engine/NiLines.h"
#include "engine/NiNode.h"
#include "engine/NiSphereBV.h"
#include "engine/NiUnionBV.h"

namespace {

std::unique_ptr<NiBoundingVolume> Sphere(Point3 c, float r) { return std::make_unique<NiSphereBV>(BoundingSphere{c, r}); }

std::unique_ptr<NiBoundingVolume> Box(Point3 c, float ex, float ey, float ez, float turnZ = 0.0f) {
    Matrix3 r = Matrix3::ZRotation(turnZ);
    // The columns of the rotation are the box's turned axes. The extents are half lengths along
    // them, so ex = 1 makes a box 2 wide, and turnZ is in radians.
    Point3 axes[3] = {r.GetCol(0), r.GetCol(1), r.GetCol(2)};
    float e[3] = {ex, ey, ez};
    return std::make_unique<NiBoxBV>(c, axes, e);
}

std::unique_ptr<NiBoundingVolume> Floor(float height) {
    // Solid below z = height.
    return std::make_unique<NiHalfSpaceBV>(Point3::UNIT_Z, height, Point3(0, 0, height));
}

}  // namespace

TEST(NiBoundingVolume, IntersectionTableOfVolumePairs) {
    auto unionOf = [](std::unique_ptr<NiBoundingVolume> a, std::unique_ptr<NiBoundingVolume> b) {
        auto u = std::make_unique<NiUnionBV>();
        u->AddBoundingVolume(std::move(a));
        u->AddBoundingVolume(std::move(b));
        return u;
    };
    auto capsule = std::make_unique<NiCapsuleBV>();
    capsule->m_center = {0, 0, 0};
    // The capsule counts as a sphere around its centre: extent 2 plus radius 1 reaches 3. The test
    // sphere at 3.5 with radius 0.6 begins at 2.9, so they meet, and the capsule's direction need
    // not be set.
    capsule->m_extent = 2.0f;
    capsule->m_radius = 1.0f;
    struct Case {
        const char* what;
        std::unique_ptr<NiBoundingVolume> a, b;
        bool hit;
    };
    // A plain array, because Case holds unique_ptrs and a vector could not copy them from a braced
    // list. Touching counts as a hit: centres 2 apart with radii 1 + 1. A box turned by 45 degrees
    // reaches sqrt(2) = 1.414 along x, so it meets the unit box up to a distance of 2.414: 2.3
    // hits, 2.5 misses. The sphere at (3, 3, 3) is sqrt(3) = 1.732 from the box corner, more than
    // its radius of 1.5.
    Case cases[] = {
        {"spheres touching", Sphere({0, 0, 0}, 1), Sphere({2, 0, 0}, 1), true},
        {"spheres apart", Sphere({0, 0, 0}, 1), Sphere({2.1f, 0, 0}, 1), false},
        {"sphere near a box face", Sphere({3, 0, 0}, 1.1f), Box({0, 0, 0}, 2, 2, 2), true},
        {"sphere beyond a box corner", Sphere({3, 3, 3}, 1.5f), Box({0, 0, 0}, 2, 2, 2), false},
        {"boxes overlapping", Box({0, 0, 0}, 1, 1, 1), Box({1.5f, 0, 0}, 1, 1, 1), true},
        {"turned box reaches with its corner", Box({0, 0, 0}, 1, 1, 1), Box({2.3f, 0, 0}, 1, 1, 1, 0.785398f), true},
        {"turned box apart", Box({0, 0, 0}, 1, 1, 1), Box({2.5f, 0, 0}, 1, 1, 1, 0.785398f), false},
        {"sphere resting on the floor", Sphere({0, 0, 1}, 1), Floor(0), true},
        {"sphere above the floor", Sphere({0, 0, 1.01f}, 1), Floor(0), false},
        {"box dipping into the floor", Box({0, 0, 0.9f}, 1, 1, 1), Floor(0), true},
        {"union with one member hit", unionOf(Sphere({10, 0, 0}, 1), Sphere({0, 0, 0}, 1)), Sphere({1.5f, 0, 0}, 1), true},
        {"union missed", unionOf(Sphere({10, 0, 0}, 1), Sphere({0, 0, 0}, 1)), Sphere({5, 0, 0}, 1), false},
        {"capsule as its enclosing sphere", std::move(capsule), Sphere({3.5f, 0, 0}, 0.6f), true},
    };
    for (Case& c : cases) {
        EXPECT_EQ(NiBoundingVolume::TestIntersect(*c.a, *c.b), c.hit) << c.what;
        EXPECT_EQ(NiBoundingVolume::TestIntersect(*c.b, *c.a), c.hit) << c.what << " (swapped)";
    }
}

TEST(NiBoundingVolume, WorldCopyFollowsTheObjectsTransform) {
    RefPtr<NiNode> parent = new NiNode, child = new NiNode;
    parent->AttachChild(child);
    parent->SetTranslate(100, 0, 0);
    parent->SetScale(2.0f);
    child->SetCollisionVolume(Box({1, 0, 0}, 1, 2, 3));
    parent->Update(0.0f);
    auto* world = static_cast<NiBoxBV*>(child->GetWorldCollisionVolume());
    ASSERT_NE(world, nullptr);
    // The parent's scale applies before its translation: 100 + 2 * 1 = 102. Half extents double to
    // 2, 4 and 6, so x = 107 lies 5 from the centre and outside, while 103.9 is 1.9 away and
    // inside.
    EXPECT_EQ(world->m_center, Point3(102, 0, 0));
    EXPECT_FLOAT_EQ(world->m_extent[2], 6.0f);
    EXPECT_TRUE(world->Contains({107, 0, 0}) == false);
    EXPECT_TRUE(world->Contains({103.9f, 3.9f, 5.9f}));
    // The model-space volume is untouched.
    EXPECT_EQ(static_cast<NiBoxBV*>(child->GetModelCollisionVolume())->m_center, Point3(1, 0, 0));
}

TEST(NiBoundingVolume, CloneAndEqualityAreDeep) {
    auto u = std::make_unique<NiUnionBV>();
    u->AddBoundingVolume(Sphere({1, 2, 3}, 4));
    u->AddBoundingVolume(Floor(5));
    std::unique_ptr<NiBoundingVolume> copy = u->Clone();
    EXPECT_TRUE(copy->IsEqualTo(*u));
    // Changes a sphere nested inside the copy. If Clone shared its members, the original would
    // change too and the two would still compare equal.
    static_cast<NiSphereBV*>(static_cast<NiUnionBV*>(copy.get())->m_volumes[0].get())->m_sphere.radius = 9;
    EXPECT_FALSE(copy->IsEqualTo(*u));
}

TEST(NiBoundingVolume, WireframesAreLineGeometry) {
    // The temporary box is destroyed at the end of this statement, so the wireframe must not
    // depend on it.
    RefPtr<NiNode> box = Box({0, 0, 0}, 1, 1, 1)->CreateWireframe({0, 1, 0});
    ASSERT_EQ(box->GetChildCount(), 1u);
    auto* lines = NiDynamicCast<NiLines>(box->GetAt(0));
    ASSERT_NE(lines, nullptr);
    std::vector<uint16_t> segments;
    lines->GetData()->BuildSegmentList(segments);
    EXPECT_EQ(segments.size(), 24u);  // 12 edges
    EXPECT_EQ(lines->GetData()->GetColors()[0].g, 1.0f);
    RefPtr<NiNode> sphere = Sphere({0, 0, 0}, 2)->CreateWireframe({1, 0, 0});
    EXPECT_EQ(sphere->GetChildCount(), 3u);  // three great circles
}
