/*
 * Checks the AI location marker, a flat X-shaped mesh placed at a point in the world. The first
 * test creates one and reads its position, geometry, colours and draw state back from the shape
 * and the properties attached to it. The second follows it through a scene: created without a
 * parent, attached under a root and detached again, while the test's own reference keeps it alive.
 */
#include "render/AILocationMarker.h"

#include "engine/NiNode.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/NiVertexColorProperty.h"
#include "engine/NiZBufferProperty.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

TEST(AILocationMarker, IsARedTwoSidedXAtItsPoint) {
    RefPtr<NiTriShape> marker = CreateAILocationMarker(100.0f, -50.0f, 12.5f);
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->GetName(), "AIloc X");
    EXPECT_TRUE(IsAILocationMarker(marker));
    EXPECT_EQ(marker->GetTranslate(), Point3(100.0f, -50.0f, 12.5f));
    auto* data = static_cast<NiTriShapeData*>(marker->GetModelData());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->m_vertices.size(), 12u);
    EXPECT_EQ(data->GetTriangleCount(), 20u);
    EXPECT_EQ(data->m_vertices[0], Point3(-30, 30, 0));
    // The corners lie 30 units out on x and y, about 42.43 from the centre (the root of 30 x 30 +
    // 30 x 30), hence the least radius of 42 expected of the bound.
    EXPECT_EQ(data->m_vertices[11], Point3(30, -30, 0));
    for (const Point3& v : data->m_vertices)
        EXPECT_EQ(v.z, 0.0f);
    // The bound holds the corners, so the render window's pick can find it.
    EXPECT_GE(data->GetBound().radius, 42.0f);
    ASSERT_EQ(data->m_colors.size(), 12u);
    for (const NiColorA& c : data->m_colors)
        EXPECT_EQ(c, (NiColorA{1.0f, 0.0f, 0.0f, 1.0f}));
    // The second ten are the first ten turned over.
    for (unsigned i = 0; i < 10; ++i) {
        std::uint16_t a, b, c, d, e, f;
        data->GetTriangle(i, a, b, c);
        data->GetTriangle(i + 10, d, e, f);
        // Swapping the last two indices reverses the winding, so triangle i + 10 covers the same
        // area as triangle i and faces the other way.
        EXPECT_EQ(std::tie(a, b, c), std::tie(d, f, e)) << i;
    }
    std::uint16_t a, b, c;
    data->GetTriangle(4, a, b, c);
    // Compared as a set, so the corner this triangle starts from is left open.
    EXPECT_EQ(std::set<std::uint16_t>({a, b, c}), std::set<std::uint16_t>({5, 2, 6}));

    auto* depth = static_cast<NiZBufferProperty*>(marker->GetProperty(NiProperty::ZBUFFER));
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetName(), "water ZBufferProperty");
    EXPECT_TRUE(depth->GetZBufferTest());
    EXPECT_TRUE(depth->GetZBufferWrite());
    EXPECT_EQ(depth->GetTestFunction(), NiZBufferProperty::TEST_LESSEQUAL);
    auto* colours = static_cast<NiVertexColorProperty*>(marker->GetProperty(NiProperty::VERTEX_COLOR));
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->GetSourceMode(), NiVertexColorProperty::SOURCE_EMISSIVE);
    EXPECT_EQ(colours->GetLightingMode(), NiVertexColorProperty::LIGHTING_E);
}

TEST(AILocationMarker, HangsUnderARootAndComesOffAgain) {
    RefPtr<NiNode> root = new NiNode();
    RefPtr<NiTriShape> marker = CreateAILocationMarker(0, 0, 0);
    AttachAILocationMarker(nullptr, marker); // no world: nothing
    EXPECT_EQ(marker->GetParent(), nullptr);
    AttachAILocationMarker(root, marker);
    EXPECT_EQ(marker->GetParent(), root.Get());
    DetachAILocationMarker(marker);
    EXPECT_EQ(marker->GetParent(), nullptr);
    // Detaching has to clear both ends of the link, the marker's parent pointer and the root's
    // child.
    EXPECT_EQ(root->GetChildCount(), 0u);
    RefPtr<NiNode> other = new NiNode();
    other->SetName("AIloc X");
    EXPECT_FALSE(IsAILocationMarker(other)); // only the shape counts
}

} // namespace
