/*
 * Checks the node that shows a mirrored copy of another object. The constructor copies a node's
 * contents, or wraps a copy of a geometry, and adds a shared stencil property that draws clockwise
 * faces unless the source brings its own. Updating then reflects what hangs below the node through
 * its origin. The tests compare the copy with its source to see that links stay inside the copy
 * and the source is unchanged, and the last ones cover the viewer strings and saving.
 */
#include "engine/ZVMirroredNode.h"

#include <gtest/gtest.h>

#include "EngineTestScenes.h"
#include "engine/NiParticleSystemController.h"
#include "engine/NiPointLight.h"
#include "engine/NiStencilProperty.h"
#include "engine/NiStream.h"

using enginetest::MakeSquare;

namespace {

// The cast is unchecked and relies on the type asked for. An object without such a property gives
// null.
NiStencilProperty* StencilOf(const NiAVObject* object) {
    return static_cast<NiStencilProperty*>(object->GetProperty(NiProperty::STENCIL));
}

// Walks the whole list, because GetProperty returns a single property and would not reveal a
// second one of the same type.
unsigned StencilCount(const NiAVObject* object) {
    unsigned count = 0;
    for (NiProperty* property : object->GetPropertyList())
        count += property->Type() == NiProperty::STENCIL;
    return count;
}

} // namespace

// The light is both a child and an effect, and its controller emits from its sibling, the hand.
// This gives two kinds of link that a copy made child by child could leave pointing into the
// source.
TEST(ZVMirroredNode, MirroredCopyOfANodeOwnsCopiesWhoseLinksPointIntoTheCopy) {
    RefPtr<NiNode> source = new NiNode;
    source->SetName("Arm");
    source->SetTranslate({1, 2, 3});
    RefPtr<NiTriShape> hand = MakeSquare("Hand", {0, 0, 0});
    RefPtr<NiPointLight> light = new NiPointLight;
    source->AttachChild(hand);
    source->AttachChild(light);
    source->AttachEffect(light);
    RefPtr<NiParticleSystemController> sparks = new NiParticleSystemController;
    sparks->SetEmitter(hand);
    sparks->SetTarget(light);

    RefPtr<ZVMirroredNode> mirror = new ZVMirroredNode(source.Get());
    EXPECT_EQ(mirror->GetName(), "Arm");
    EXPECT_EQ(mirror->GetTranslate(), Point3(1, 2, 3));
    ASSERT_EQ(mirror->GetArrayCount(), 2u);
    EXPECT_NE(mirror->GetAt(0), hand.Get());
    EXPECT_EQ(mirror->GetAt(0)->GetName(), "Hand");
    ASSERT_EQ(mirror->GetEffectList().size(), 1u);
    // The effect must be the very light that was copied as child 1, not a second copy and not the
    // source's light.
    EXPECT_EQ(mirror->GetEffectList()[0].Get(), mirror->GetAt(1));
    EXPECT_EQ(source->GetEffectList()[0].Get(), light.Get());
    auto* copied = mirror->GetAt(1)->GetControllerOfType<NiParticleSystemController>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetEmitter(), mirror->GetAt(0));
    EXPECT_EQ(sparks->GetEmitter(), hand.Get());
    // The engine's clone map slot is free again.
    EXPECT_EQ(NiObject::GetCloneMap(), nullptr);

    ASSERT_EQ(StencilCount(mirror), 1u);
    EXPECT_EQ(StencilOf(mirror), ZVMirroredNode::GetSharedStencilProperty());
    EXPECT_EQ(StencilOf(mirror)->GetDrawMode(), NiStencilProperty::DRAW_CW);
    EXPECT_FALSE(StencilOf(mirror)->GetStencilOn());
    // The shared property belongs to the mirror alone; the source must not gain one from being
    // copied.
    EXPECT_EQ(StencilOf(source), nullptr);
}

// The source's property is taken over by pointer, not copied, and takes the place of the shared
// one. The count of one shows that both are never attached together, even after cloning the
// mirror.
TEST(ZVMirroredNode, KeepsTheSourcesOwnStencilProperty) {
    RefPtr<NiNode> source = new NiNode;
    RefPtr<NiStencilProperty> own = new NiStencilProperty;
    source->AttachProperty(own);
    RefPtr<ZVMirroredNode> mirror = new ZVMirroredNode(source.Get());
    EXPECT_EQ(StencilCount(mirror), 1u);
    EXPECT_EQ(StencilOf(mirror), own.Get());
    // A clone of a mirrored node is mirrored too, with the same rule.
    RefPtr<NiObject> clone = mirror->Clone();
    ASSERT_TRUE(NiIsExactKindOf<ZVMirroredNode>(clone.Get()));
    EXPECT_EQ(StencilCount(static_cast<ZVMirroredNode*>(clone.Get())), 1u);
    EXPECT_EQ(StencilOf(static_cast<ZVMirroredNode*>(clone.Get())), own.Get());
}

TEST(ZVMirroredNode, WrapsACopyOfGeometryAsItsOnlyChild) {
    RefPtr<NiTriShape> shape = MakeSquare("Foot", {5, 0, 0});
    RefPtr<ZVMirroredNode> mirror = new ZVMirroredNode(shape.Get());
    ASSERT_EQ(mirror->GetChildCount(), 1u);
    NiAVObject* child = mirror->GetAt(0);
    EXPECT_NE(child, shape.Get());
    EXPECT_EQ(child->GetName(), "Foot");
    // The shape is copied but its model data stays shared, so a change to the vertices through one
    // shows in the other.
    EXPECT_EQ(static_cast<NiTriShape*>(child)->GetModelData(), shape->GetModelData());
    EXPECT_EQ(StencilOf(mirror), ZVMirroredNode::GetSharedStencilProperty());
}

// Without a parent the world rotation is the identity times -1, which turns each axis round.
TEST(ZVMirroredNode, ReflectsItsSubtreeThroughItsOrigin) {
    RefPtr<ZVMirroredNode> root = new ZVMirroredNode;
    root->Update(0.0f);
    EXPECT_EQ(root->GetWorldRotate(), Matrix3::IDENTITY * -1.0f);

    RefPtr<NiNode> parent = new NiNode;
    parent->SetTranslate({100, 0, 0});
    parent->SetScale(2.0f);
    RefPtr<ZVMirroredNode> mirror = new ZVMirroredNode;
    mirror->SetTranslate({10, 0, 0});
    RefPtr<NiNode> point = new NiNode;
    point->SetTranslate({1, 2, 3});
    mirror->AttachChild(point);
    parent->AttachChild(mirror);
    parent->Update(0.0f);
    // The node sits where a plain node would; what hangs below it is reflected.
    EXPECT_EQ(mirror->GetWorldTranslate(), Point3(120, 0, 0));
    EXPECT_FLOAT_EQ(mirror->GetWorldScale(), 2.0f);
    // The offset (1, 2, 3) is doubled by the parent's scale and negated: 120 - 2 = 118, then -4
    // and -6. Below a plain node it would be (122, 4, 6).
    EXPECT_EQ(point->GetWorldTranslate(), Point3(118, -4, -6));
}

TEST(ZVMirroredNode, EndsItsViewerLinesWithItsClassHeader) {
    RefPtr<ZVMirroredNode> mirror = new ZVMirroredNode;
    std::vector<std::string> lines;
    mirror->GetViewerStrings(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "--- ZVMirroredNode ---");
    // The base class writes its header too, and it has to come earlier, since the last line is
    // already taken.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "--- NiNode ---"), lines.end());
}

TEST(ZVMirroredNode, IsSavedAsAPlainNodeWithItsStencilProperty) {
    // Model files cannot name the class: it is written as the node it is built on.
    RefPtr<ZVMirroredNode> mirror = new ZVMirroredNode(MakeSquare("Hand", {0, 0, 0}).Get());
    NiStream out;
    out.InsertObject(mirror);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(out.Save(bytes)) << out.GetLastErrorMessage();
    EXPECT_FALSE(NiStream::IsRegistered("ZVMirroredNode"));
    NiStream in;
    ASSERT_TRUE(in.Load(bytes.data(), bytes.size())) << in.GetLastErrorMessage();
    NiObject* loaded = in.GetObjectAt(0);
    // The exact type is checked, because a cast to NiNode would also accept a class derived from
    // it.
    ASSERT_TRUE(NiIsExactKindOf<NiNode>(loaded));
    auto* node = static_cast<NiNode*>(loaded);
    EXPECT_EQ(node->GetChildCount(), 1u);
    // The stencil property is saved like any other, so the clockwise draw mode survives loading
    // although the class does not.
    ASSERT_NE(StencilOf(node), nullptr);
    EXPECT_EQ(StencilOf(node)->GetDrawMode(), NiStencilProperty::DRAW_CW);
}
