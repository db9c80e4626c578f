/*
 * Builds small scene trees by hand and checks what nodes derive from their place in them: world
 * transforms, bounds, inherited properties and lights, and lookup by name. Derived state is
 * refreshed on request, so the tests call Update, UpdateProperties or UpdateEffects after changing
 * a tree and before reading results. Other tests cover links that must agree at both ends, such as
 * parent and child or node and light, when objects are moved, cloned or destroyed.
 */
#include "engine/NiNode.h"

#include <gtest/gtest.h>

#include "EngineTestScenes.h"
#include "engine/NiDirectionalLight.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiPointLight.h"
#include "engine/NiWireframeProperty.h"

using enginetest::MakeSquare;

TEST(NiNode, ChildWorldPointIsParentWorldTimesLocal) {
    RefPtr<NiNode> root = new NiNode, arm = new NiNode;
    root->SetTranslate(100, 0, 0);
    root->SetRotate(Matrix3::ZRotation(0.5f));
    root->SetScale(2.0f);
    arm->SetTranslate(0, 10, 0);
    arm->SetRotate(Matrix3::XRotation(-0.3f));
    arm->SetScale(0.5f);
    root->AttachChild(arm);
    root->Update(0.0f);

    // The root has no parent, so its local transform is also its world transform and the product
    // of the two locals is what the arm must get.
    NiTransform expected = root->GetLocalTransform() * arm->GetLocalTransform();
    Point3 p(1, 2, 3);
    Point3 got = arm->GetWorldTransform() * p, want = expected * p;
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
    // Scales multiply down the tree: 2.0 * 0.5 = 1.0.
    EXPECT_FLOAT_EQ(arm->GetWorldScale(), 1.0f);
}

TEST(NiNode, BoundGrowsToContainEveryChild) {
    RefPtr<NiNode> root = new NiNode, group = new NiNode;
    root->AttachChild(group);
    group->AttachChild(MakeSquare("a", {-50, 0, 0}));
    root->Update(0.0f);
    // Copied by value, so the later update cannot change the radius it is compared with.
    BoundingSphere small = root->GetWorldBound();

    // Updating only the new child must still regrow every ancestor's bound.
    RefPtr<NiTriShape> far = MakeSquare("b", {300, 40, 0});
    group->AttachChild(far);
    far->Update(0.0f);
    const BoundingSphere& b = root->GetWorldBound();
    EXPECT_GT(b.radius, small.radius);
    // One sphere contains another when the centre distance plus the inner radius is at most the
    // outer radius; 1e-3 allows for float rounding.
    for (NiAVObject* o : {group->GetAt(0), group->GetAt(1)}) {
        const BoundingSphere& c = o->GetWorldBound();
        EXPECT_LE((c.center - b.center).Length() + c.radius, b.radius + 1e-3f) << o->GetName();
    }
}

TEST(NiNode, AttachingAChildTakesItFromItsOldParent) {
    RefPtr<NiNode> a = new NiNode, b = new NiNode;
    RefPtr<NiNode> child = new NiNode;
    a->AttachChild(child);
    b->AttachChild(child);
    EXPECT_EQ(child->GetParent(), b.Get());
    EXPECT_EQ(a->GetChildCount(), 0u);
    EXPECT_EQ(a->GetArrayCount(), 1u);  // the slot stays, empty
    a->AttachChild(new NiNode, true);
    EXPECT_EQ(a->GetArrayCount(), 1u);  // first free slot reused
    // Detaching hands the child back and clears its parent; detaching again finds nothing and
    // returns null.
    RefPtr<NiAVObject> gone = b->DetachChild(child);
    EXPECT_EQ(gone.Get(), child.Get());
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(b->DetachChild(child), nullptr);
}

TEST(NiNode, PropertiesAndLightsReachTheGeometryBelow) {
    RefPtr<NiNode> root = new NiNode, mid = new NiNode;
    RefPtr<NiTriShape> shape = MakeSquare("s", {});
    root->AttachChild(mid);
    mid->AttachChild(shape);
    RefPtr<NiMaterialProperty> outer = new NiMaterialProperty, inner = new NiMaterialProperty;
    RefPtr<NiWireframeProperty> wire = new NiWireframeProperty;
    root->AttachProperty(outer);
    root->AttachProperty(wire);
    mid->AttachProperty(inner);
    RefPtr<NiDirectionalLight> sun = new NiDirectionalLight;
    // Being a child gives the light a place in the tree; the separate AttachEffect call puts it in
    // the list that UpdateEffects passes down.
    root->AttachChild(sun);
    root->AttachEffect(sun);
    root->UpdateProperties();
    root->UpdateEffects();
    EXPECT_EQ(shape->GetPropertyState().GetMaterial(), inner.Get());  // nearest wins
    EXPECT_EQ(shape->GetPropertyState().GetWireframe(), wire.Get());
    ASSERT_EQ(shape->GetEffectState().GetEffects().size(), 1u);
    EXPECT_EQ(shape->GetEffectState().GetEffects()[0].Get(), sun.Get());

    // Updating a subtree alone still sees what its ancestors carry.
    mid->DetachProperty(inner);
    mid->UpdateProperties();
    EXPECT_EQ(shape->GetPropertyState().GetMaterial(), outer.Get());
}

TEST(NiNode, FindsObjectsByName) {
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiNode> mid = new NiNode;
    mid->SetName("Bip01 Head");
    root->AttachChild(mid);
    mid->AttachChild(MakeSquare("Tri Shadow", {}));
    EXPECT_EQ(root->GetObjectByName("Bip01 Head"), mid.Get());
    ASSERT_NE(root->GetObjectByName("Tri Shadow"), nullptr);
    EXPECT_EQ(root->GetObjectByName("missing"), nullptr);
}

TEST(NiNode, RefusesToAttachItselfOrAnAncestor) {
    RefPtr<NiNode> root = new NiNode, mid = new NiNode, leaf = new NiNode;
    root->AttachChild(mid);
    mid->AttachChild(leaf);
    // Root is above leaf, so this link would close the loop root, mid, leaf, root.
    leaf->AttachChild(root);
    leaf->AttachChild(leaf);
    // SetAt applies the same rule and refuses without growing the array, so mid keeps its one slot
    // instead of getting four.
    mid->SetAt(3, root);
    EXPECT_EQ(leaf->GetChildCount(), 0u);
    EXPECT_EQ(mid->GetArrayCount(), 1u);
    EXPECT_EQ(root->GetParent(), nullptr);
    root->Update(0.0f);  // still a tree: returns
}

TEST(NiNode, AnEffectKnowsTheNodesWhoseListsHoldIt) {
    RefPtr<NiNode> a = new NiNode, b = new NiNode;
    RefPtr<NiPointLight> lamp = new NiPointLight, torch = new NiPointLight, candle = new NiPointLight;
    a->AttachEffect(lamp);
    a->AttachEffect(lamp); // listed once
    // Starting from {lamp}, inserting torch at 0 gives {torch, lamp}, then candle at 1 gives
    // {torch, candle, lamp}.
    a->InsertEffect(0, torch);
    a->InsertEffect(1, candle);
    a->InsertEffect(99, candle); // already there: stays where it is
    b->AttachEffect(lamp);
    ASSERT_EQ(a->GetEffectList().size(), 3u);
    EXPECT_EQ(a->GetEffectList()[0].Get(), torch.Get());
    EXPECT_EQ(a->GetEffectList()[1].Get(), candle.Get());
    EXPECT_EQ(a->GetEffectList()[2].Get(), lamp.Get());
    EXPECT_EQ(lamp->GetAffectedNodes(), (std::vector<NiNode*>{a.Get(), b.Get()}));

    EXPECT_TRUE(a->DetachEffect(lamp));
    EXPECT_FALSE(a->DetachEffect(lamp));
    EXPECT_EQ(lamp->GetAffectedNodes(), (std::vector<NiNode*>{b.Get()}));
    a->DetachAllEffects();
    EXPECT_TRUE(torch->GetAffectedNodes().empty());
    EXPECT_TRUE(candle->GetAffectedNodes().empty());

    // A node that goes away leaves no dangling entry behind.
    b = nullptr;
    // b held the sole reference to that node, so clearing it destroyed the node, which took itself
    // off the light's list of plain pointers.
    EXPECT_TRUE(lamp->GetAffectedNodes().empty());
}

TEST(NiNode, AClonedNodeListsItsLightsOnBothSides) {
    RefPtr<NiNode> room = new NiNode, lit = new NiNode;
    room->AttachChild(lit);
    RefPtr<NiPointLight> outside = new NiPointLight; // not part of the cloned tree
    lit->AttachEffect(outside);
    RefPtr<NiPointLight> inside = new NiPointLight;
    room->AttachChild(inside);
    room->AttachEffect(inside);
    // outside hangs under no cloned node, so the copy lists the same light; inside is a child of
    // room, so it is copied and the copied room lists the copy.
    RefPtr<NiObject> copyObject = room->Clone();
    auto* copy = static_cast<NiNode*>(copyObject.Get());
    auto* copyLit = static_cast<NiNode*>(copy->GetAt(0));
    auto* copyInside = static_cast<NiPointLight*>(copy->GetAt(1));
    EXPECT_EQ(outside->GetAffectedNodes(), (std::vector<NiNode*>{lit.Get(), copyLit}));
    EXPECT_EQ(inside->GetAffectedNodes(), (std::vector<NiNode*>{room.Get()}));
    EXPECT_EQ(copyInside->GetAffectedNodes(), (std::vector<NiNode*>{copy}));
    // Releasing the copy leaves copy, copyLit and copyInside dangling, so none of them is used
    // after this.
    copyObject = nullptr;
    EXPECT_EQ(outside->GetAffectedNodes(), (std::vector<NiNode*>{lit.Get()}));
}
