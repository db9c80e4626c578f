// The animation node and its manager: who advances a node and when.
#include "engine/NiZVAnimationNode.h"

#include <gtest/gtest.h>

#include "EngineTestScenes.h"
#include "engine/NiCamera.h"
#include "engine/NiCullingProcess.h"
#include "engine/NiKeyframeController.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiStream.h"
#include "engine/NiVisController.h"
#include "engine/NiZVAnimationManager.h"

namespace {

// Counts its updates; loops unless told otherwise.
class CountingController : public NiTimeController {
public:
    // Looping matters to the phase test: a first update rewrites the phase of looping controllers
    // and leaves clamped ones alone.
    CountingController() { SetCycleType(LOOP); }
    // Never touches the target, so any movement seen in these tests comes from their own
    // SetTranslate calls.
    void Update(float) override { ++updates; }
    int updates = 0;
};

// The node comes back before its first update, with FIRST_TIME still set and no manager.
// Registration waits until an Update reaches it below one.
RefPtr<NiZVAnimationNode> AnimatedNode() {
    RefPtr<NiZVAnimationNode> node = new NiZVAnimationNode;
    node->SetAnimated(true);
    return node;
}

} // namespace

// The manager need not be the direct parent: the update passes down through a plain node, and the
// animated node finds the manager further up. Its FIRST_TIME bit is cleared in the same update.
TEST(NiZVAnimationNode, HandsItselfToTheManagerAboveAtItsFirstUpdate) {
    RefPtr<NiZVAnimationManager> manager = new NiZVAnimationManager;
    RefPtr<NiNode> middle = new NiNode;
    RefPtr<NiZVAnimationNode> node = AnimatedNode();
    RefPtr<NiZVAnimationNode> still = new NiZVAnimationNode; // not animated
    middle->AttachChild(node);
    middle->AttachChild(still);
    manager->AttachChild(middle);
    EXPECT_TRUE(node->HasRuntimeFlag(NiZVAnimationNode::FIRST_TIME));
    manager->Update(0.0f);
    EXPECT_TRUE(manager->IsManaged(node));
    EXPECT_TRUE(node->HasRuntimeFlag(NiZVAnimationNode::MANAGED));
    EXPECT_FALSE(node->HasRuntimeFlag(NiZVAnimationNode::FIRST_TIME));
    EXPECT_FALSE(manager->IsManaged(still));
    EXPECT_EQ(manager->GetManagedCount(), 1u);
    // Without a manager above, registering fails.
    EXPECT_FALSE(AnimatedNode()->RegisterWithManager());
}

// Once registered, a node is skipped by the normal downward pass, for its transform as well as its
// controllers. Only UpdateManagedNodes brings it up to date.
TEST(NiZVAnimationNode, AManagedNodeMovesOnlyInItsManagersPass) {
    RefPtr<NiZVAnimationManager> manager = new NiZVAnimationManager;
    RefPtr<NiZVAnimationNode> node = AnimatedNode();
    RefPtr<CountingController> counter = new CountingController;
    counter->SetTarget(node);
    manager->AttachChild(node);
    manager->Update(0.0f);
    // Nothing draws the node here, and an undrawn node without this flag would not run its
    // controllers, so the count could not rise in the manager's pass.
    NiZVAnimationNode::SetAlwaysUpdate(node, true);
    // Counts are compared with this value, so the test does not depend on whether the first update
    // ran the controller.
    const int afterFirst = counter->updates;

    node->SetTranslate({50, 0, 0});
    manager->Update(1.0f);
    // The local translation is already 50, but the world position stays stale until the manager's
    // pass.
    EXPECT_EQ(node->GetWorldTranslate(), Point3(0, 0, 0));
    EXPECT_EQ(counter->updates, afterFirst);

    // A null camera is accepted, and the node gets its full update: world position and
    // controllers.
    manager->UpdateManagedNodes(2.0f, nullptr);
    EXPECT_EQ(node->GetWorldTranslate(), Point3(50, 0, 0));
    EXPECT_EQ(counter->updates, afterFirst + 1);
    // The pass marker is static and thus shared by all nodes, so it has to be down again when the
    // pass returns.
    EXPECT_FALSE(NiZVAnimationNode::IsManagerPassRunning());
}

TEST(NiZVAnimationNode, RunsControllersOnlyWhenDrawnOrAlwaysUpdated) {
    RefPtr<NiZVAnimationNode> node = AnimatedNode(); // no manager: the normal pass advances it
    node->AttachChild(enginetest::MakeSquare("Square", {0, 0, 0}));
    RefPtr<CountingController> counter = new CountingController;
    counter->SetTarget(node);
    node->Update(0.0f);
    const int afterFirst = counter->updates;
    node->Update(1.0f);
    EXPECT_EQ(counter->updates, afterFirst); // not drawn since

    NiCullingProcess culler;
    // Culling marks the node as displayed and the next Update consumes the mark, so one draw pays
    // for one controller run.
    culler.ProcessAll(*node);
    EXPECT_TRUE(node->HasRuntimeFlag(NiZVAnimationNode::DISPLAYED_SINCE_UPDATE));
    node->Update(2.0f);
    EXPECT_EQ(counter->updates, afterFirst + 1);
    EXPECT_FALSE(node->HasRuntimeFlag(NiZVAnimationNode::DISPLAYED_SINCE_UPDATE));
}

// The keyframe controller sits on the bone, not on the node itself. It therefore counts only when
// the search goes below the node, which takes Animated set and NotRandom clear.
TEST(NiZVAnimationNode, FirstUpdateDecidesAlwaysUpdateFromTheControllersBelow) {
    struct Case {
        const char* name;
        bool animated, notRandom, keyframesBelow, ownVisController;
        bool alwaysUpdate;
    } cases[] = {
        {"animated, keyframes below", true, false, true, false, true},
        {"animated, nothing below", true, false, false, false, false},
        {"keeps phases: only its own controllers count", true, true, true, false, false},
        {"not animated: only its own controllers count", false, false, true, false, false},
        {"not animated, own visibility controller", false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<NiZVAnimationNode> node = new NiZVAnimationNode;
        node->SetAnimated(c.animated);
        node->SetNotRandom(c.notRandom);
        RefPtr<NiNode> bone = new NiNode;
        node->AttachChild(bone);
        // No local reference is needed: the target's controller list holds the new controller and
        // frees it along with the target.
        if (c.keyframesBelow) (new NiKeyframeController)->SetTarget(bone);
        if (c.ownVisController) (new NiVisController)->SetTarget(node);
        node->Update(0.0f);
        EXPECT_EQ(node->HasRuntimeFlag(NiZVAnimationNode::ALWAYS_UPDATE), c.alwaysUpdate);
    }
}

// The search from an outer node does not count what lies under a nested node that is past its
// first update. The bone's controller therefore marks inner and leaves outer unmarked, although it
// lies below both.
TEST(NiZVAnimationNode, NestedNodesAfterTheirFirstUpdateAnswerOnlyForThemselves) {
    RefPtr<NiZVAnimationNode> outer = AnimatedNode();
    RefPtr<NiZVAnimationNode> inner = AnimatedNode();
    RefPtr<NiNode> bone = new NiNode;
    inner->AttachChild(bone);
    (new NiKeyframeController)->SetTarget(bone);
    inner->Update(0.0f); // its first update is behind it
    outer->AttachChild(inner);
    outer->Update(0.0f);
    EXPECT_TRUE(inner->HasRuntimeFlag(NiZVAnimationNode::ALWAYS_UPDATE));
    EXPECT_FALSE(outer->HasRuntimeFlag(NiZVAnimationNode::ALWAYS_UPDATE));
}

TEST(NiZVAnimationNode, FirstUpdateGivesLoopingControllersTheirPhase) {
    RefPtr<NiZVAnimationNode> node = AnimatedNode();
    RefPtr<NiNode> child = new NiNode;
    node->AttachChild(child);
    RefPtr<CountingController> looping = new CountingController, clamped = new CountingController;
    clamped->SetCycleType(NiTimeController::CLAMP); // cycle bits read 4: keeps its phase
    // Phases handed out are never negative, so -1 serves as a marker: a controller that still
    // reads -1 was not touched.
    looping->SetPhase(-1.0f);
    clamped->SetPhase(-1.0f);
    looping->SetTarget(child);
    clamped->SetTarget(child);
    RefPtr<NiMaterialProperty> material = new NiMaterialProperty;
    // Controllers can hang on properties as well as on nodes, and the walk that sets phases has to
    // reach both.
    RefPtr<CountingController> onProperty = new CountingController;
    onProperty->SetTarget(material);
    child->AttachProperty(material);
    node->Update(0.0f);
    // The phase is a static value, not one kept per node, so it is read here before another node
    // has its first update.
    const float phase = NiZVAnimationNode::GetPhaseInit();
    EXPECT_GE(phase, 0.0f);
    EXPECT_LE(phase, 10485.75f);
    EXPECT_FLOAT_EQ(looping->GetPhase(), phase);
    EXPECT_FLOAT_EQ(onProperty->GetPhase(), phase);
    EXPECT_FLOAT_EQ(clamped->GetPhase(), -1.0f);

    RefPtr<NiZVAnimationNode> steady = AnimatedNode();
    // NotRandom leaves even a looping controller with the phase it had.
    steady->SetNotRandom(true);
    RefPtr<CountingController> kept = new CountingController;
    kept->SetPhase(-1.0f);
    kept->SetTarget(steady);
    steady->Update(0.0f);
    EXPECT_FLOAT_EQ(kept->GetPhase(), -1.0f);
}

// The minimum changes between updates: the same square reads 128 after the first and 20 after the
// second, so a check after a single update would miss one of them.
TEST(NiZVAnimationNode, KeepsAMinimumWorldBoundRadius) {
    RefPtr<NiZVAnimationNode> node = AnimatedNode();
    node->AttachChild(enginetest::MakeSquare("Square", {0, 0, 0}));
    node->Update(0.0f);
    EXPECT_FLOAT_EQ(node->GetWorldBound().radius, 128.0f);
    node->Update(1.0f);
    EXPECT_FLOAT_EQ(node->GetWorldBound().radius, 20.0f);
}

// A managed pass also tidies the array. Of the three entries, one has no other holder and one has
// lost its Animated setting, so only kept survives.
TEST(NiZVAnimationManager, DropsNodesHeldOnlyByItsArrayOrNoLongerAnimated) {
    RefPtr<NiZVAnimationManager> manager = new NiZVAnimationManager;
    RefPtr<NiZVAnimationNode> orphan = AnimatedNode(), stopped = AnimatedNode(), kept = AnimatedNode();
    for (NiZVAnimationNode* n : {orphan.Get(), stopped.Get(), kept.Get()})
        manager->AttachChild(n);
    manager->Update(0.0f);
    ASSERT_EQ(manager->GetManagedCount(), 3u);
    NiZVAnimationNode* orphanNode = orphan;
    // Index 0 is orphan, the first child attached. Detaching also drops the parent's reference,
    // which would otherwise keep the node in use.
    manager->DetachChildAt(0); // takes it out of the array too
    EXPECT_FALSE(orphanNode->HasRuntimeFlag(NiZVAnimationNode::MANAGED));
    // Adding it by hand makes an array entry that is no longer a child of the manager.
    manager->AddManagedNode(orphanNode);
    // The coming pass releases the last reference and destroys the node, so orphanNode must not be
    // used after it.
    orphan.Reset(); // now only the array holds it
    stopped->SetAnimated(false);
    manager->UpdateManagedNodes(1.0f, nullptr);
    EXPECT_EQ(manager->GetManagedCount(), 1u);
    EXPECT_TRUE(manager->IsManaged(kept));
    EXPECT_FALSE(stopped->HasRuntimeFlag(NiZVAnimationNode::MANAGED));
}

TEST(NiZVAnimationManager, BeyondTheFarDistanceAnUndrawnNodeOnlyRunsItsControllers) {
    RefPtr<NiCamera> camera = new NiCamera;
    // The far distance is set to 1000 so that nodes at 500 and 5000 from the camera fall on either
    // side of it.
    NiFrustum frustum = camera->GetViewFrustum();
    frustum.m_fFar = 1000.0f;
    camera->SetViewFrustum(frustum);
    camera->Update(0.0f);
    RefPtr<NiZVAnimationManager> manager = new NiZVAnimationManager;
    RefPtr<NiZVAnimationNode> near = AnimatedNode(), far = AnimatedNode(), drawn = AnimatedNode();
    near->SetTranslate({500, 0, 0});
    far->SetTranslate({5000, 0, 0});
    drawn->SetTranslate({5000, 0, 0});
    for (NiZVAnimationNode* n : {near.Get(), far.Get(), drawn.Get()}) {
        manager->AttachChild(n);
        NiZVAnimationNode::SetAlwaysUpdate(n, true);
    }
    manager->Update(0.0f);
    // Attached after the first update, so the count of 1 at the end belongs to the managed pass
    // alone.
    RefPtr<CountingController> farCounter = new CountingController;
    farCounter->SetTarget(far);
    // The new local positions are not in the world data yet. The pass judges distance by the old
    // world position, so near still counts as 500 away and gets updated, although it ends up at
    // 6000.
    for (NiZVAnimationNode* n : {near.Get(), far.Get(), drawn.Get()})
        n->SetTranslate({6000, 0, 0});
    // Set by hand in place of a real draw. The pass uses the bit up, as the last check shows.
    drawn->SetFlagBits(NiAVObject::DISPLAYED, true);

    manager->UpdateManagedNodes(1.0f, camera);
    EXPECT_EQ(near->GetWorldTranslate(), Point3(6000, 0, 0));
    EXPECT_EQ(drawn->GetWorldTranslate(), Point3(6000, 0, 0)); // drawn: updated at any distance
    // The world position is the old one even though the local translation says 6000: beyond the
    // far distance the transform is left alone.
    EXPECT_EQ(far->GetWorldTranslate(), Point3(5000, 0, 0));   // controllers only
    EXPECT_EQ(farCounter->updates, 1);
    EXPECT_FALSE(drawn->GetFlags() & NiAVObject::DISPLAYED);
}

TEST(NiZVAnimationManager, DetachingAChildTakesItsAnimatedSubtreeOutOfTheArray) {
    RefPtr<NiZVAnimationManager> manager = new NiZVAnimationManager;
    RefPtr<NiNode> group = new NiNode;
    RefPtr<NiZVAnimationNode> top = AnimatedNode(), deep = AnimatedNode(), other = AnimatedNode();
    RefPtr<NiNode> between = new NiNode;
    between->AttachChild(deep);
    group->AttachChild(top);
    group->AttachChild(between);
    manager->AttachChild(group);
    manager->AttachChild(other);
    manager->Update(0.0f);
    ASSERT_EQ(manager->GetManagedCount(), 3u);
    // Both top, directly below group, and deep, one plain node further down, must leave the array:
    // 3 - 2 = 1. Nodes left behind would still be advanced by a manager they no longer belong to.
    RefPtr<NiAVObject> detached = manager->DetachChild(group);
    EXPECT_EQ(detached.Get(), group.Get());
    EXPECT_EQ(manager->GetManagedCount(), 1u);
    EXPECT_TRUE(manager->IsManaged(other));
    EXPECT_FALSE(deep->HasRuntimeFlag(NiZVAnimationNode::MANAGED));
    // Moving a child to another parent detaches it the same way.
    RefPtr<NiNode> elsewhere = new NiNode;
    elsewhere->AttachChild(other);
    EXPECT_EQ(manager->GetManagedCount(), 0u);
}

TEST(NiZVAnimationManager, ClearsTheManagedBitOfItsNodesWhenDestroyed) {
    RefPtr<NiZVAnimationNode> node = AnimatedNode();
    {
        RefPtr<NiZVAnimationManager> manager = new NiZVAnimationManager;
        manager->AttachChild(node);
        manager->Update(0.0f);
        // Detaching removes the node from the array, so the add has to come after it. The array is
        // then the only link between the two, and the manager's destructor itself has to clear the
        // bit.
        manager->DetachChild(node);
        manager->AddManagedNode(node);
    }
    EXPECT_FALSE(node->HasRuntimeFlag(NiZVAnimationNode::MANAGED));
}

TEST(NiZVAnimationNode, ViewerStringsShowEverySetting) {
    RefPtr<NiZVAnimationManager> manager = new NiZVAnimationManager;
    RefPtr<NiZVAnimationNode> node = AnimatedNode();
    manager->AttachChild(node);
    manager->Update(0.0f);
    std::vector<std::string> lines;
    node->GetViewerStrings(lines);
    const std::vector<std::string> expected = {
        "--- NiZVAnimationNode ---", "Animated = true", "NotRandom = false",
        "FirstTime = false",         "Managed = true",  "Displayed = false",
        "AlwaysUpdate = false"};
    // The extra one is the phase line. This check also keeps the iterators below inside the
    // vector.
    ASSERT_GE(lines.size(), expected.size() + 1);
    // Takes the seven lines before the last one; their order counts.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 8, lines.end() - 1), expected);
    // The phase varies from run to run, so only the start of the line is compared.
    EXPECT_EQ(lines.back().rfind("Phase Init = ", 0), 0u);
    lines.clear();
    manager->GetViewerStrings(lines);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"--- NiZVAnimationManager ---", "Managed Nodes = 1"}));
}

TEST(NiZVAnimationNode, BothClassesSurviveTheModelStreamAndACloneWithoutTheirRunTimeState) {
    RefPtr<NiZVAnimationManager> manager = new NiZVAnimationManager;
    RefPtr<NiZVAnimationNode> node = AnimatedNode();
    node->SetNotRandom(true);
    node->SetName("Flag");
    manager->AttachChild(node);
    // Gives the originals run-time state, MANAGED set and FIRST_TIME cleared, so the checks below
    // can tell a reset from a plain copy.
    manager->Update(0.0f);

    NiStream out;
    out.InsertObject(manager);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(out.Save(bytes)) << out.GetLastErrorMessage();
    NiStream in;
    ASSERT_TRUE(in.Load(bytes.data(), bytes.size())) << in.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<NiZVAnimationManager>(in.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetManagedCount(), 0u);
    auto* loadedNode = NiDynamicCast<NiZVAnimationNode>(loaded->GetAt(0));
    ASSERT_NE(loadedNode, nullptr);
    EXPECT_TRUE(loadedNode->GetAnimated());
    EXPECT_TRUE(loadedNode->GetNotRandom());
    // Compares the whole flag word: FIRST_TIME must be the only bit. A carried-over MANAGED bit
    // would make the normal pass skip a node that sits in no array.
    EXPECT_EQ(loadedNode->GetRuntimeFlags(), NiZVAnimationNode::FIRST_TIME);

    RefPtr<NiObject> clone = manager->Clone();
    auto* copy = NiDynamicCast<NiZVAnimationManager>(clone.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetManagedCount(), 0u);
    auto* copyNode = NiDynamicCast<NiZVAnimationNode>(copy->GetAt(0));
    ASSERT_NE(copyNode, nullptr);
    EXPECT_EQ(copyNode->GetRuntimeFlags(), NiZVAnimationNode::FIRST_TIME);
    EXPECT_EQ(copyNode->GetName(), "Flag");
    // With FIRST_TIME back on, the copied node registers with the copied manager as a new one
    // would.
    copy->Update(0.0f);
    EXPECT_TRUE(copy->IsManaged(copyNode));
}
