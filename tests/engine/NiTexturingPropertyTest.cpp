/*
 * Covers the texturing property as a value and as part of a node, plus the text dump of a node. A
 * clone gets slots of its own that point at the same images, and a node holds one property per
 * type.
 */
#include "engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

#include "engine/NiNode.h"

TEST(NiTexturingProperty, CloneCopiesTheSlotsAndSharesTheImages) {
    RefPtr<NiTexturingProperty> tex = new NiTexturingProperty("textures\\tx_wood.dds");
    // GetDecalMap(0) reads the slot filled here, so the coordinate set 1 has to come back through
    // the clone.
    tex->SetMap(NiTexturingProperty::DECAL_0_INDEX,
                std::make_unique<NiTexturingProperty::Map>(NiSourceTexture::Create("decal.tga"), 1));
    RefPtr<NiObject> copyObj = tex->Clone();
    auto* copy = NiDynamicCast<NiTexturingProperty>(copyObj.Get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetBaseMap(), nullptr);
    EXPECT_NE(copy->GetBaseMap(), tex->GetBaseMap());                             // own slot
    EXPECT_EQ(copy->GetBaseMap()->GetTexture(), tex->GetBaseMap()->GetTexture());  // shared image
    EXPECT_EQ(copy->GetDecalMap(0)->m_uiTexCoord, 1u);
    EXPECT_TRUE(copy->IsEqualTo(tex));
    // Equality looks at slot settings too, not just images: one changed clamp mode breaks it. The
    // original keeps its mode because the slots are separate.
    copy->GetMap(NiTexturingProperty::BASE_INDEX)->m_eClamp = NiTexturingProperty::CLAMP_S_CLAMP_T;
    EXPECT_FALSE(copy->IsEqualTo(tex));
    EXPECT_EQ(tex->GetBaseMap()->m_eClamp, NiTexturingProperty::WRAP_S_WRAP_T);
}

TEST(NiTexturingProperty, AttachingReplacesAPropertyOfTheSameType) {
    RefPtr<NiNode> node = new NiNode;
    RefPtr<NiTexturingProperty> a = new NiTexturingProperty, b = new NiTexturingProperty;
    // Both properties report TEXTURING, so the second attach displaces the first instead of
    // growing the list to 2.
    node->AttachProperty(a);
    node->AttachProperty(b);
    EXPECT_EQ(node->GetPropertyList().size(), 1u);
    EXPECT_EQ(node->GetProperty(NiProperty::TEXTURING), b.Get());
    EXPECT_EQ(node->RemoveProperty(NiProperty::TEXTURING).Get(), b.Get());
    EXPECT_EQ(node->GetProperty(NiProperty::TEXTURING), nullptr);
}

TEST(NiObject, ViewerStringsEndWithEachClassHeader) {
    RefPtr<NiNode> node = new NiNode;
    node->SetName("Scene Root");
    std::vector<std::string> lines;
    node->GetViewerStrings(lines);
    ASSERT_FALSE(lines.empty());
    // Base class lines come first, so a derived class appends its header and fields after those of
    // its parent.
    EXPECT_EQ(lines.front(), "--- NiObject ---");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "m_kName = Scene Root"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "--- NiNode ---"), lines.end());
}
