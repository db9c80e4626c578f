/*
 * Checks what cloning a scene tree copies, what it shares, and where links inside the copy lead.
 * The tests build a tree, clone its root and compare both trees slot by slot: nodes, shapes, extra
 * data and controllers are new objects, while geometry data and properties stay shared. Type tests
 * on the runtime class records, which the casts here rely on, are checked last.
 */
#include "engine/NiObject.h"

#include <gtest/gtest.h>

#include "EngineTestScenes.h"
#include "engine/NiKeyframeController.h"
#include "engine/NiPointLight.h"
#include "engine/NiStringExtraData.h"
#include "engine/NiVertexColorProperty.h"

using enginetest::MakeSquare;

TEST(NiObjectClone, GivesAnIndependentSubtreeSharingGeometryData) {
    RefPtr<NiNode> root = new NiNode;
    root->SetName("root");
    RefPtr<NiTriShape> shape = MakeSquare("shape", {5, 0, 0});
    root->AttachChild(shape);
    RefPtr<NiVertexColorProperty> vc = new NiVertexColorProperty;
    shape->AttachProperty(vc);
    root->AddExtraData(new NiStringExtraData("tag"));

    RefPtr<NiObject> copyObj = root->Clone();
    auto* copy = NiDynamicCast<NiNode>(copyObj.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "root");
    auto* copyShape = NiDynamicCast<NiTriShape>(copy->GetAt(0));
    ASSERT_NE(copyShape, nullptr);
    EXPECT_NE(copyShape, shape.Get());
    EXPECT_EQ(copyShape->GetParent(), copy);
    EXPECT_EQ(copyShape->GetModelData(), shape->GetModelData());  // shared
    EXPECT_EQ(copyShape->GetProperty(NiProperty::VERTEX_COLOR), vc.Get());
    ASSERT_NE(copy->GetExtraData(), nullptr);
    EXPECT_NE(copy->GetExtraData(), root->GetExtraData());  // extra data is copied
    // Equality goes by content, since the two roots are different objects; it is checked before
    // the copy is changed below.
    EXPECT_TRUE(copy->IsEqualTo(root));

    // Independent: moving or detaching in the copy leaves the original alone.
    copyShape->SetTranslate(0, 0, 99);
    copy->DetachChildAt(0);
    EXPECT_EQ(shape->GetTranslate(), Point3(5, 0, 0));
    EXPECT_EQ(root->GetAt(0), shape.Get());
    EXPECT_EQ(NiObject::GetCloneMap(), nullptr);
}

TEST(NiObjectClone, RedirectsControllersAndEffectsIntoTheCopy) {
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiNode> arm = new NiNode;
    root->AttachChild(arm);
    RefPtr<NiKeyframeController> kf = new NiKeyframeController;
    // SetTarget also puts the controller on arm, as the lookup on the copied arm relies on; it is
    // not appended separately.
    kf->SetTarget(arm);
    RefPtr<NiPointLight> lamp = new NiPointLight;
    root->AttachChild(lamp);
    root->AttachEffect(lamp);

    RefPtr<NiObject> copyObj = root->Clone();
    auto* copy = static_cast<NiNode*>(copyObj.Get());
    auto* copyArm = static_cast<NiNode*>(copy->GetAt(0));
    NiKeyframeController* copyKf = copyArm->GetControllerOfType<NiKeyframeController>();
    ASSERT_NE(copyKf, nullptr);
    EXPECT_NE(copyKf, kf.Get());
    EXPECT_EQ(copyKf->GetTarget(), copyArm);
    ASSERT_EQ(copy->GetEffectList().size(), 1u);
    // The light is reached as a child and as an effect, yet it must be copied once, so both links
    // lead to the same object.
    EXPECT_EQ(copy->GetEffectList()[0].Get(), copy->GetAt(1));
}

TEST(NiObjectClone, NamesFollowTheCopyType) {
    RefPtr<NiNode> node = new NiNode;
    node->SetName("Door");
    // The copy type is a static setting that outlives the test, so it is left at COPY_EXACT below;
    // otherwise later clones would get names ending in $.
    NiObjectNET::SetDefaultCopyType(NiObjectNET::COPY_UNIQUE);
    RefPtr<NiObject> unique = node->Clone();
    NiObjectNET::SetDefaultCopyType(NiObjectNET::COPY_EXACT);
    RefPtr<NiObject> exact = node->Clone();
    EXPECT_EQ(static_cast<NiNode*>(unique.Get())->GetName(), "Door$");
    EXPECT_EQ(static_cast<NiNode*>(exact.Get())->GetName(), "Door");
}

TEST(NiObjectClone, TypeTestsFollowTheRecordChain) {
    RefPtr<NiTriShape> shape = new NiTriShape;
    NiObject* o = shape;
    EXPECT_TRUE(NiIsKindOf<NiGeometry>(o));
    EXPECT_TRUE(NiIsKindOf<NiAVObject>(o));
    EXPECT_FALSE(NiIsKindOf<NiNode>(o));
    EXPECT_TRUE(NiIsExactKindOf<NiTriShape>(o));
    EXPECT_STREQ(o->GetClassName(), "NiTriShape");
    EXPECT_EQ(NiDynamicCast<NiNode>(o), nullptr);
    // A null pointer is of no kind, so the test gives false instead of reading a class record.
    EXPECT_FALSE(NiIsKindOf<NiNode>(static_cast<NiObject*>(nullptr)));
}
