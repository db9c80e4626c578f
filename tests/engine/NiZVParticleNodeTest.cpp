/*
 * Checks what the follow flag of a particle node changes, in a small scene of parent, particle
 * node, particles and controller. A node that does not follow keeps the world transform of its
 * first update, so the transform tests update twice and move the parent in between. Loading or
 * cloning such a node also clears m_staticTargetBound on the controller below it, while a
 * following node leaves the flag alone. The remaining tests cover the search for that controller,
 * ray picking and the viewer strings.
 */
#include "engine/NiZVParticleNode.h"

#include <gtest/gtest.h>

#include "EngineTestScenes.h"
#include "engine/NiParticleSystemController.h"
#include "engine/NiParticles.h"
#include "engine/NiPick.h"
#include "engine/NiStream.h"

namespace {

// A particle node with a particle system below it, as model files hold one.
struct ParticleScene {
    RefPtr<NiNode> parent = new NiNode;
    RefPtr<NiZVParticleNode> node;
    RefPtr<NiParticles> particles = new NiParticles;
    RefPtr<NiParticleSystemController> controller = new NiParticleSystemController;

    explicit ParticleScene(bool follow) : node(new NiZVParticleNode(follow)) {
        particles->SetModelData(new NiParticlesData);
        // Starts at 1, so that a test can tell a controller whose flag was cleared from one that
        // was left as it was.
        controller->m_staticTargetBound = 1;
        controller->SetTarget(particles);
        node->AttachChild(particles);
        parent->AttachChild(node);
    }
};

Matrix3 RotationZ(float angle) {
    Matrix3 m;
    m.MakeZRotation(angle);
    return m;
}

} // namespace

// The first update gives 100 + 2 * 10 = 120 along x and a scale of 2. The parent has no rotation
// yet, so the world rotation equals the node's own. The second update changes all three parts of
// the parent's transform, and none may reach the node.
TEST(NiZVParticleNode, ANonFollowingNodeStaysWhereItsFirstUpdatePutIt) {
    ParticleScene scene(false);
    scene.parent->SetTranslate({100, 0, 0});
    scene.parent->SetScale(2.0f);
    scene.node->SetTranslate({10, 0, 0});
    const Matrix3 own = RotationZ(0.5f);
    scene.node->SetRotate(own);
    scene.parent->Update(0.0f);
    EXPECT_EQ(scene.node->GetWorldTranslate(), Point3(120, 0, 0));
    EXPECT_FLOAT_EQ(scene.node->GetWorldScale(), 2.0f);

    scene.parent->SetTranslate({-500, 0, 0});
    scene.parent->SetScale(5.0f);
    scene.parent->SetRotate(RotationZ(1.0f));
    scene.parent->Update(1.0f, false);
    EXPECT_EQ(scene.node->GetWorldTranslate(), Point3(120, 0, 0));
    EXPECT_FLOAT_EQ(scene.node->GetWorldScale(), 2.0f);
    EXPECT_EQ(scene.node->GetWorldRotate(), own);
}

// The counterpart with the flag set: the second update gives -500 + 10 = -490.
TEST(NiZVParticleNode, AFollowingNodeMovesWithItsParent) {
    ParticleScene scene(true);
    scene.node->SetTranslate({10, 0, 0});
    scene.parent->Update(0.0f);
    scene.parent->SetTranslate({-500, 0, 0});
    scene.parent->Update(1.0f, false);
    EXPECT_EQ(scene.node->GetWorldTranslate(), Point3(-490, 0, 0));
}

TEST(NiZVParticleNode, ANonFollowingNodeGivesItsControllerADynamicBoundOnLoadAndClone) {
    for (bool follow : {false, true}) {
        SCOPED_TRACE(follow ? "following" : "not following");
        ParticleScene scene(follow);
        NiStream out;
        out.InsertObject(scene.node);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(out.Save(bytes)) << out.GetLastErrorMessage();
        NiStream in;
        ASSERT_TRUE(in.Load(bytes.data(), bytes.size())) << in.GetLastErrorMessage();
        // The loader's default instance follows; the flag word read decides.
        auto* loaded = NiDynamicCast<NiZVParticleNode>(in.GetObjectAt(0));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetFollow(), follow);
        NiParticleSystemController* found = NiZVParticleNode::FindParticleController(loaded);
        ASSERT_NE(found, nullptr);
        // The value saved was 1 in both rounds, so a 0 here was set after reading.
        EXPECT_EQ(found->m_staticTargetBound, follow ? 1 : 0);

        RefPtr<NiObject> clone = scene.node->Clone();
        auto* copy = NiDynamicCast<NiZVParticleNode>(clone.Get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetFollow(), follow);
        // The copy holds this flag and no other, so its own first update is still to come.
        EXPECT_EQ(copy->GetRuntimeFlags(), NiZVAnimationNode::FIRST_TIME);
        EXPECT_EQ(NiZVParticleNode::FindParticleController(copy)->m_staticTargetBound, follow ? 1 : 0);
        // The source's controller must keep its value; it would not if the clone shared the
        // controller or changed the wrong one.
        EXPECT_EQ(scene.controller->m_staticTargetBound, 1);
    }
}

// The search looks at the node's own controllers before it goes down to the children, so attaching
// one to the node hides the one on the particles.
TEST(NiZVParticleNode, FindsTheControllerOnTheNodeBeforeTheOnesBelow) {
    ParticleScene scene(true);
    EXPECT_EQ(NiZVParticleNode::FindParticleController(scene.node), scene.controller.Get());
    RefPtr<NiParticleSystemController> own = new NiParticleSystemController;
    own->SetTarget(scene.node);
    EXPECT_EQ(NiZVParticleNode::FindParticleController(scene.node), own.Get());
    // The argument is the inverse of the stored flag: false leaves m_staticTargetBound at 1. The
    // return value tells whether a controller was found, hence false for a bare node.
    EXPECT_TRUE(NiZVParticleNode::SetDynamicBound(scene.node, false));
    EXPECT_EQ(own->m_staticTargetBound, 1);
    EXPECT_FALSE(NiZVParticleNode::SetDynamicBound(MakeRef<NiNode>().Get(), true));
}

// The ray comes down from z = 100 and would meet Spark at 0 before Floor at -10. A single hit on
// Floor therefore means that the particle node's subtree was passed over, not that it lay further
// away.
TEST(NiZVParticleNode, IsNeverHitByARay) {
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiZVParticleNode> node = new NiZVParticleNode;
    node->AttachChild(enginetest::MakeSquare("Spark", {0, 0, 0}));
    root->AttachChild(node);
    root->AttachChild(enginetest::MakeSquare("Floor", {0, 0, -10}));
    root->Update(0.0f);
    NiPick pick;
    pick.SetTarget(root);
    pick.SetIntersectType(NiPick::TRIANGLE_INTERSECT);
    ASSERT_TRUE(pick.Pick({0, 0, 100}, {0, 0, -1}));
    ASSERT_EQ(pick.GetSize(), 1u);
    EXPECT_EQ(pick.GetFirst()->GetAVObject()->GetName(), "Floor");
}

TEST(NiZVParticleNode, ViewerStringsEndWithItsFollowSetting) {
    std::vector<std::string> lines;
    NiZVParticleNode(false).GetViewerStrings(lines);
    // Guards the index two from the end, which would wrap around on a shorter list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "--- NiZVParticleNode ---");
    EXPECT_EQ(lines.back(), "bFollow = false");
}
