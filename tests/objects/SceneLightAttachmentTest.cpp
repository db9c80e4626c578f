/*
 * Attaches lights to single nodes, node trees, references and whole cells, and checks the result
 * through two lists that have to agree: the effect list of a node and the affected nodes of a
 * light. Scenes are built from real nodes by the support helpers, which update transforms before a
 * light is measured against them. A FakeWorld answers whether the scene is indoors, so a test that
 * attaches lights keeps one alive for its whole scope. LitCellTest adds cell services whose
 * callbacks read the test's own Cell.
 */
#include "objects/SceneLightAttachment.h"

#include "SceneLightTestSupport.h"
#include "records/CellServices.h"
#include "records/ObjectList.h"
#include "records/RootCollisionNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace light_test;

// The pointers come out in list order, so comparing the result with an expected vector checks
// order and repeats as well as membership. They own nothing: the test's RefPtrs keep the lights
// alive.
std::vector<NiDynamicEffect*> LightsOf(NiNode* node) {
    std::vector<NiDynamicEffect*> lights;
    for (const auto& effect : node->GetEffectList())
        lights.push_back(effect.Get());
    return lights;
}

TEST(SceneLightAttachment, TheRadiusLivesInTheSpecularColour) {
    RefPtr<NiPointLight> light = new NiPointLight;
    SetLightRadius(light, 300.0f);
    // The radius is stored unscaled in the three channels, so 300 is kept as 300 and not clamped
    // to a colour range of 0 to 1.
    EXPECT_EQ(light->GetSpecularColor(), (NiColor{300, 300, 300}));
    EXPECT_FLOAT_EQ(GetLightRadius(light), 300.0f);
    EXPECT_FLOAT_EQ(GetLightRadius(nullptr), 0.0f);
    SetLightRadius(nullptr, 1.0f); // nothing to do, no crash
}

TEST(SceneLightAttachment, ALightAttachedTwiceIsListedOnce) {
    FakeWorld world;
    RefPtr<NiNode> crate = GeometryAt({100, 0, 0});
    RefPtr<NiPointLight> lamp = LightAt({0, 0, 0});
    AttachLightToNode(lamp, crate, 200, 0, false, false);
    // The second call differs in its priority argument, so a repeat has to be recognised by the
    // light itself, in the node's list and in the light's own list.
    AttachLightToNode(lamp, crate, 200, 0, false, true);
    EXPECT_EQ(LightsOf(crate), (std::vector<NiDynamicEffect*>{lamp.Get()}));
    EXPECT_EQ(lamp->GetAffectedNodes(), (std::vector<NiNode*>{crate.Get()}));
}

TEST(SceneLightAttachment, ANodeKeepsItsLightsNearestFirstWithPriorityLightsAhead) {
    FakeWorld world;
    RefPtr<NiNode> crate = GeometryAt({0, 0, 0});
    RefPtr<NiPointLight> far = LightAt({300, 0, 0});
    RefPtr<NiPointLight> near = LightAt({100, 0, 0});
    RefPtr<NiPointLight> alsoNear = LightAt({0, 100, 0}); // same distance: goes after the first
    RefPtr<NiPointLight> farPriority = LightAt({0, 0, 350});
    RefPtr<NiPointLight> nearPriority = LightAt({0, 0, 120});
    AttachLightToNode(far, crate, 400, 0, false, false);
    AttachLightToNode(near, crate, 400, 0, false, false);
    AttachLightToNode(alsoNear, crate, 400, 0, false, false);
    // The farthest light was attached first, so this order can come from distance alone: 100, 100,
    // then 300. The two at 100 keep the order in which they were attached.
    EXPECT_EQ(LightsOf(crate), (std::vector<NiDynamicEffect*>{near.Get(), alsoNear.Get(), far.Get()}));
    AttachLightToNode(farPriority, crate, 400, 0, false, true);
    AttachLightToNode(nearPriority, crate, 400, 0, false, true);
    // Priority outranks distance: the light at 350 stands ahead of the one at 100. Inside the
    // priority group distance counts again, so 120 comes before 350 although it was attached
    // later.
    EXPECT_EQ(LightsOf(crate), (std::vector<NiDynamicEffect*>{nearPriority.Get(), farPriority.Get(),
                                                              near.Get(), alsoNear.Get(), far.Get()}));
    // The priority argument ends up as a flag on the light itself, not on its place in one node's
    // list.
    EXPECT_TRUE(farPriority->GetFlags() & SceneLightFlags::Priority);
    EXPECT_FALSE(near->GetFlags() & SceneLightFlags::Priority);
    // A light attached without priority never goes ahead of a priority light.
    RefPtr<NiPointLight> nearest = LightAt({0, 0, 1});
    AttachLightToNode(nearest, crate, 400, 0, false, false);
    // Index 2 is the first place behind the two priority lights. Being 1 unit away does not carry
    // the light past them.
    EXPECT_EQ(LightsOf(crate)[2], nearest.Get());
    // A larger radius brings a light's sphere nearer to the node.
    RefPtr<NiPointLight> wide = LightAt({250, 0, 0});
    AttachLightToNode(wide, crate, 2000, 0, false, false);
    // Measured as distance less radius, this light scores 250 - 2000 = -1750 and the one before it
    // 1 - 400 = -399, so the more distant light goes first among those without priority.
    EXPECT_EQ(LightsOf(crate)[2], wide.Get());
}

TEST(SceneLightAttachment, AReferenceIsLitWhenAnyOfItsGeometryLiesWithinTheRadius) {
    FakeWorld world;
    RefPtr<NiNode> wall = new NiNode;
    RefPtr<NiNode> nearPart = GeometryAt({150, 0, 0});
    RefPtr<NiNode> farPart = GeometryAt({-900, 0, 0});
    wall->AttachChild(nearPart);
    wall->AttachChild(farPart);
    // The parts were updated on their own before they had a parent. Updating from the wall brings
    // the transforms and bounds of the whole tree into line before distances are taken.
    wall->Update(0.0f);
    RefPtr<NiPointLight> lamp = LightAt({0, 0, 0});
    AttachLightToNode(lamp, wall, 100, 0, false, false);
    // A light out of range is left out of the list altogether, not merely sorted last.
    EXPECT_TRUE(LightsOf(wall).empty()) << "nearest geometry is 150 away";
    AttachLightToNode(lamp, wall, 200, 0, false, false);
    EXPECT_EQ(LightsOf(wall), (std::vector<NiDynamicEffect*>{lamp.Get()}));
    // The value passed in is the limit to beat, and on success it is overwritten with the distance
    // found.
    float best = 1000.0f;
    EXPECT_TRUE(ClosestGeometryDistance(wall, Point3(0, 0, 0), best));
    // Distance runs to the surface of the bounding sphere, not to its centre. A square of half
    // side 0.5 has a sphere of radius 0.5 * sqrt(2), about 0.707, which leaves 150 - 0.707 =
    // 149.293.
    EXPECT_NEAR(best, 150.0f - 0.5f * std::sqrt(2.0f), 1e-3f);
    // The limit is now 149.293, and the same geometry at the same distance does not count as
    // nearer: the comparison is strict.
    EXPECT_FALSE(ClosestGeometryDistance(wall, Point3(0, 0, 0), best)) << "nothing nearer than best";
}

TEST(SceneLightAttachment, CollisionGeometryNeverBringsALightToANode) {
    FakeWorld world;
    RefPtr<NiNode> wall = new NiNode;
    RefPtr<RootCollisionNode> collision = new RootCollisionNode;
    RefPtr<NiNode> nearBox = GeometryAt({10, 0, 0});
    // The box lies 10 units from the lamp, well within the radius of 100, while the ordinary
    // geometry is 500 away. An empty list therefore shows that the search skipped what hangs below
    // the collision node.
    collision->AttachChild(nearBox);
    wall->AttachChild(collision);
    wall->AttachChild(GeometryAt({500, 0, 0}));
    wall->Update(0.0f);
    RefPtr<NiPointLight> lamp = LightAt({0, 0, 0});
    AttachLightToNode(lamp, wall, 100, 0, false, false);
    EXPECT_TRUE(LightsOf(wall).empty());
}

TEST(SceneLightAttachment, OutdoorsALandBlockIsLitOnlyFromInsideItsBound) {
    FakeWorld world;
    RefPtr<NiNode> land = new NiNode;
    RefPtr<NiNode> block = GeometryAt({0, 0, 0}, 1024.0f);
    RefPtr<NiNode> otherBlock = GeometryAt({4096, 0, 0}, 1024.0f);
    land->AttachChild(block);
    land->AttachChild(otherBlock);
    land->Update(0.0f);
    RefPtr<NiPointLight> lamp = LightAt({1500, 0, 0}); // outside both blocks' spheres (radius ~1448)
    // A half side of 1024 gives a sphere of about 1448, and the lamp stands 1500 from the first
    // block. Its radius of 2000 would easily bridge the gap of 52, so the empty lists show that
    // the light's own reach does not count here.
    AttachLightToNodeTree(lamp, land, 2000, 0, false);
    EXPECT_TRUE(LightsOf(block).empty());
    EXPECT_TRUE(LightsOf(otherBlock).empty());
    EXPECT_TRUE(LightsOf(land).empty()) << "a node whose first child is a node is walked, not lit";
    RefPtr<NiPointLight> inside = LightAt({1000, 0, 0});
    // At 1000 the light is inside the first block's sphere of 1448 but 3096 from the centre of the
    // other block.
    AttachLightToNodeTree(inside, land, 100, 0, false);
    EXPECT_EQ(LightsOf(block), (std::vector<NiDynamicEffect*>{inside.Get()}));
    EXPECT_TRUE(LightsOf(otherBlock).empty());
    // Indoors the geometry rule holds for every node.
    world.indoors = true;
    // The same lamp and radius now reach the other block: 4096 - 1500 = 2596 to its centre, less
    // 1448, leaves about 1148, which is under 2000.
    AttachLightToNodeTree(lamp, land, 2000, 0, false);
    EXPECT_EQ(LightsOf(otherBlock), (std::vector<NiDynamicEffect*>{lamp.Get()}));
}

// A cell with its two reference lists and its land, with the cell services for a test's scope.
class LitCellTest : public ::testing::Test {
protected:
    // Deriving from VRK3Form lets the cell pass through the service signatures. The callbacks cast
    // back without a check, so the form given to AttachLightToCell has to be a Cell.
    struct Cell : VRK3Form {
        bool interior = false;
        ObjectList references[2]; // 0 the objects, 1 the actors
        VRK3Form land;
        RefPtr<NiNode> landNode;
    };
    void SetUp() override {
        CellServices services;
        services.isInterior = [](VRK3Form* cell) { return static_cast<Cell*>(cell)->interior; };
        services.references = [](VRK3Form* cell, int list) {
            return &static_cast<Cell*>(cell)->references[list];
        };
        services.getLand = [](VRK3Form* cell) { return &static_cast<Cell*>(cell)->land; };
        // This callback receives a form that does not lead back to the Cell, so it takes the
        // land's node from the running fixture through current_.
        services.landSceneNode = [](VRK3Form*) -> NiAVObject* { return current_->cell_.landNode; };
        current_ = this;
        SetCellServices(services);
    }
    // Installing an empty set drops the callbacks, so none of them can reach a fixture that has
    // ended.
    void TearDown() override { SetCellServices({}); }
    // The cell's list owns the reference.
    FakeReference* Place(VRK3Object* base, const Point3& at, int list) {
        auto* reference = new FakeReference(base);
        reference->SetSceneNode(GeometryAt(at));
        cell_.references[list].Append(reference);
        return reference;
    }

    // Set before the services are installed, because a callback without captures has no other way
    // to the fixture.
    static inline LitCellTest* current_ = nullptr;
    // Members are destroyed in reverse order, so the cell and its references go while the world's
    // light services are still installed.
    FakeWorld world_;
    Cell cell_;
};

TEST_F(LitCellTest, ALightThatIsNotDynamicLightsDoorsAndContainersButNoCreatureOrNpc) {
    FakeBase door("DOOR"), chest("CONT"), rat("CREA"), guard("NPC_");
    FakeReference* doorway = Place(&door, {10, 0, 0}, 0);
    FakeReference* box = Place(&chest, {0, 10, 0}, 0);
    FakeReference* vermin = Place(&rat, {0, 0, 10}, 1);
    FakeReference* watch = Place(&guard, {10, 10, 0}, 1);
    RefPtr<NiPointLight> lamp = LightAt({0, 0, 0});
    // The cast holds because Place gives its references a NiNode from GeometryAt.
    const auto lit = [](FakeReference* reference) {
        return !static_cast<NiNode*>(reference->GetSceneNode())->GetEffectList().empty();
    };
    // The four references stand within 15 units of a lamp with radius 500, so distance cannot
    // explain a difference. What separates them is the tag of the base object.
    AttachLightToCell(lamp, &cell_, 500, 0, false);
    EXPECT_TRUE(lit(doorway));
    EXPECT_TRUE(lit(box));
    EXPECT_FALSE(lit(vermin));
    EXPECT_FALSE(lit(watch));
    RefPtr<NiPointLight> dynamic = LightAt({0, 0, 0});
    AttachLightToCell(dynamic, &cell_, 500, SceneLightFlags::Dynamic, false);
    EXPECT_TRUE(lit(vermin));
    EXPECT_TRUE(lit(watch));
    // The actors' list is lit first.
    EXPECT_EQ(dynamic->GetAffectedNodes().front(), vermin->GetSceneNode());
}

TEST_F(LitCellTest, AnExteriorLightsItsLandAndAnInteriorDoesNot) {
    cell_.landNode = new NiNode;
    RefPtr<NiNode> block = GeometryAt({0, 0, 0}, 1024.0f);
    cell_.landNode->AttachChild(block);
    cell_.landNode->Update(0.0f);
    RefPtr<NiPointLight> lamp = LightAt({0, 0, 0});
    cell_.interior = true;
    // The land node is present and in range, so the cell being an interior is what keeps it dark.
    // The world's own indoors flag stays false throughout this test.
    AttachLightToCell(lamp, &cell_, 500, 0, true);
    EXPECT_TRUE(block->GetEffectList().empty());
    cell_.interior = false;
    AttachLightToCell(lamp, &cell_, 500, 0, true);
    ASSERT_EQ(block->GetEffectList().size(), 1u);
    EXPECT_TRUE(lamp->GetFlags() & SceneLightFlags::Priority) << "the land takes the caller's priority";
}

TEST(SceneLightAttachment, AfterDetachingNoNodeListsTheLightAndTheLightListsNoNode) {
    FakeWorld world;
    RefPtr<NiNode> a = GeometryAt({10, 0, 0}), b = GeometryAt({-10, 0, 0});
    RefPtr<NiPointLight> lamp = LightAt({0, 0, 0});
    RefPtr<NiPointLight> other = LightAt({0, 5, 0});
    for (NiNode* node : {a.Get(), b.Get()}) {
        AttachLightToNode(lamp, node, 100, 0, false, false);
        AttachLightToNode(other, node, 100, 0, false, false);
    }
    ASSERT_EQ(lamp->GetAffectedNodes().size(), 2u);
    // A second light shares both nodes, so detaching must take out this one light and not empty
    // the nodes' lists.
    DetachAllLights(lamp);
    EXPECT_TRUE(lamp->GetAffectedNodes().empty());
    EXPECT_EQ(LightsOf(a), (std::vector<NiDynamicEffect*>{other.Get()}));
    EXPECT_EQ(LightsOf(b), (std::vector<NiDynamicEffect*>{other.Get()}));
    DetachAllLights(nullptr);
}

TEST(SceneLightAttachment, EveryAttachDoesNothingWithoutALightNodeOrReference) {
    FakeWorld world;
    RefPtr<NiNode> node = GeometryAt({});
    RefPtr<NiPointLight> lamp = LightAt({});
    FakeReference bare; // no scene node
    AttachLightToNode(nullptr, node, 100, 0, false, false);
    AttachLightToNode(lamp, nullptr, 100, 0, false, false);
    AttachLightToReference(lamp, nullptr, 100, 0, false);
    AttachLightToReference(lamp, &bare, 100, 0, false);
    AttachLightToNodeTree(lamp, nullptr, 100, 0, false);
    AttachLightToCell(lamp, nullptr, 100, 0, false);
    EXPECT_TRUE(node->GetEffectList().empty());
    EXPECT_TRUE(lamp->GetAffectedNodes().empty());
}

} // namespace
