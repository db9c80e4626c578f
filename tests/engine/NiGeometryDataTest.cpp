/*
 * Checks geometry data on its own and inside a scene: change tracking, optional vertex arrays,
 * normals, the index lists built from strips and lines, packed colours and world-space vertices.
 * Arrays are often written directly through public members, so change tracking depends on the
 * caller reporting the edit with MarkAsChanged.
 */
#include "engine/NiGeometryData.h"

#include <gtest/gtest.h>

#include "EngineTestScenes.h"
#include "engine/NiLines.h"
#include "engine/NiTriStripsData.h"
#include "engine/PackedColor.h"

TEST(NiGeometryData, ChangesMoveTheRevision) {
    RefPtr<NiTriShapeData> data = enginetest::MakeSquareData();
    uint32_t rev = data->GetRevisionID();
    // Building the square already marked changes, so the mask is cleared first to leave just the
    // vertex bit from the edit below.
    data->ClearDirtyMask();
    data->m_vertices[0].z = 1.0f;
    data->MarkAsChanged(NiGeometryData::VERTEX_MASK);
    EXPECT_NE(data->GetRevisionID(), rev);
    EXPECT_EQ(data->GetDirtyMask(), uint32_t(NiGeometryData::VERTEX_MASK));
}

TEST(NiGeometryData, KeepVerticesOnlyDropsTheOtherArrays) {
    Point3 v[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    Point3 n[3] = {Point3::UNIT_Z, Point3::UNIT_Z, Point3::UNIT_Z};
    NiColorA c[3];
    NiPoint2 uv[6];
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    // Two texture sets of 3 vertices each need the 6 entries of uv. The bound is centred on the
    // middle of the longest side, so its radius is sqrt(2) / 2 = 0.7071.
    data->Replace(3, v, n, c, uv, 2);
    ASSERT_NE(data->GetTextureSet(1), nullptr);
    EXPECT_EQ(data->GetTextureSet(2), nullptr);
    EXPECT_NEAR(data->GetBound().radius, 0.7071f, 1e-3f);
    data->KeepVerticesOnly();
    EXPECT_EQ(data->GetNormals(), nullptr);
    EXPECT_EQ(data->GetColors(), nullptr);
    EXPECT_EQ(data->GetTextureSets(), 0u);
    EXPECT_EQ(data->GetVertexCount(), 3);
}

TEST(NiGeometryData, NormalsPointOutOfTheFrontFace) {
    RefPtr<NiTriShapeData> data = enginetest::MakeSquareData();
    data->CalculateNormals();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(data->m_normals[i].z, 1.0f, 1e-6f);
    // The square has 4 vertices, so 7 is out of range. It is appended after six indices, and
    // FindBadIndex returns that position, 6, not the bad value.
    data->m_triangles.push_back(7);
    EXPECT_EQ(data->FindBadIndex(), 6);
}

TEST(NiTriStripsData, StripsTurnIntoATriangleListWithAlternatingWinding) {
    RefPtr<NiTriStripsData> strips = new NiTriStripsData;
    // A strip of n points gives n - 2 triangles, so 3 + 2 = 5. Every second triangle swaps its
    // last two points to keep the winding: 1, 2, 3 becomes 1, 3, 2. The count restarts with each
    // strip, so 4, 5, 6 is unswapped. The triangle 2, 3, 3 is counted but left out of the list.
    strips->m_stripLengths = {5, 4};
    strips->m_points = {0, 1, 2, 3, 3, /* second */ 4, 5, 6, 7};
    EXPECT_EQ(strips->GetTriangleCount(), 5u);  // one degenerate among them
    std::vector<uint16_t> list;
    strips->BuildTriangleList(list);
    EXPECT_EQ(list, (std::vector<uint16_t>{0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6}));
    uint16_t a, b, c;
    EXPECT_TRUE(strips->GetTriangle(1, a, b, c));
    EXPECT_EQ((std::vector<uint16_t>{a, b, c}), (std::vector<uint16_t>{1, 3, 2}));
    EXPECT_FALSE(strips->GetTriangle(2, a, b, c));  // degenerate
    strips->m_stripLengths = {9};                    // longer than the points: no overrun
    strips->BuildTriangleList(list);
    EXPECT_LE(list.size(), 21u);
}

TEST(NiLinesData, ConnectFlagsMakeSegmentsAndTheLastClosesTheLoop) {
    Point3 v[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Flag i joins point i to the next one, and the last flag joins the end to the start. Passing
    // null sets no gaps, so the square closes with 3, 0.
    bool open[4] = {true, true, true, false};
    RefPtr<NiLines> square = new NiLines(4, v, nullptr, nullptr);
    RefPtr<NiLines> path = new NiLines(4, v, nullptr, open);
    std::vector<uint16_t> seg;
    square->GetData()->BuildSegmentList(seg);
    EXPECT_EQ(seg, (std::vector<uint16_t>{0, 1, 1, 2, 2, 3, 3, 0}));
    path->GetData()->BuildSegmentList(seg);
    EXPECT_EQ(seg, (std::vector<uint16_t>{0, 1, 1, 2, 2, 3}));
}

TEST(PackedColor, PacksAlphaRedGreenBlueFromTheTop) {
    PackedColor c = PackedColor::FromARGB(0x80, 0x11, 0x22, 0x33);
    EXPECT_EQ(c.argb, 0x80112233u);
    EXPECT_EQ(c.R(), 0x11);
    NiColorA f = c.ToColorA();
    EXPECT_EQ(PackedColor::FromColorA(f), c);
    EXPECT_EQ(PackedColor::FromColorA({2.0f, -1.0f, 0.0f, 1.0f}).argb, 0xFFFF0000u);  // clamped
}

TEST(NiGeometry, KeepsWorldVerticesOnRequestUntilFreed) {
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiTriShape> shape = enginetest::MakeSquare("s", {10, 0, 5});
    root->AttachChild(shape);
    root->SetScale(2.0f);
    root->Update(0.0f);
    EXPECT_TRUE(shape->GetWorldVertexArray().empty());
    root->UpdateWorldVertices();
    ASSERT_EQ(shape->GetWorldVertexArray().size(), 4u);
    // The first corner (-0.5, -0.5, 0) moves by (10, 0, 5) to (9.5, -0.5, 5), and the root's scale
    // of 2 then gives (19, -1, 10).
    EXPECT_EQ(shape->GetWorldVertexArray()[0], Point3(19, -1, 10));
    root->FreeWorldVertices();
    EXPECT_TRUE(shape->GetWorldVertexArray().empty());
}
