// The landscape mesh: the triangle rule, the scene nodes, split blocks,
// normals across block and land borders, and the bound lines.
#include "LandTestSupport.h"
#include "engine/NiLines.h"
#include "engine/NiTexturingProperty.h"

#include <algorithm>
#include <cmath>

using namespace land_test;

namespace {

// The triangle is three vertex indices in a row. Any two corners of a triangle are joined, so
// holding both ends is enough to have the edge.
bool HasEdge(const std::uint16_t* triangle, int a, int b) {
    const auto has = [&](int v) { return std::find(triangle, triangle + 3, v) != triangle + 3; };
    return has(a) && has(b);
}

// Depends on world coordinates alone, so two neighbouring lands built from it get equal heights
// along their shared edge.
float Hills(float x, float y) {
    return std::floor((std::sin(x / 900.0f) * 300.0f + std::cos(y / 700.0f) * 200.0f) / 8.0f) * 8.0f;
}

} // namespace

TEST(LandMeshTables, CutEachQuadAlongTheDiagonalOfItsParity) {
    struct Case {
        int quadRow, quadColumn;
        int diagonalA, diagonalB;
    };
    // Where row + column is even the cut runs from south-west to north-east, as 0 to 18 in the
    // first quad; where it is odd it runs from south-east to north-west, as 2 to 18 in the second.
    // The last case checks the far corner: 15 * 17 + 15 = 270.
    const Case cases[] = {{0, 0, 0, 18}, {0, 1, 2, 18}, {1, 0, 18, 34}, {1, 1, 18, 36}, {15, 15, 270, 288}};
    std::uint16_t triangles[16 * 16 * 6];
    BuildGridTriangles(17, triangles);
    for (const Case& c : cases) {
        // Each quad takes six indices, three for each of its two triangles. Both must contain the
        // diagonal, as it is the edge they share.
        const std::uint16_t* quad = &triangles[(c.quadRow * 16 + c.quadColumn) * 6];
        EXPECT_TRUE(HasEdge(quad, c.diagonalA, c.diagonalB)) << c.quadRow << ", " << c.quadColumn;
        EXPECT_TRUE(HasEdge(quad + 3, c.diagonalA, c.diagonalB)) << c.quadRow << ", " << c.quadColumn;
    }
    // Both triangles face up (counter-clockwise seen from above).
    for (int t = 0; t < 512; ++t) {
        const std::uint16_t* tri = &triangles[t * 3];
        // Turns a vertex number into column and row; the spacing doesn't matter for the sign of
        // the cross product.
        const auto at = [](int v) { return Point3(float(v % 17), float(v / 17), 0); };
        EXPECT_GT((at(tri[1]) - at(tri[0])).Cross(at(tri[2]) - at(tri[1])).z, 0.0f) << t;
    }
}

TEST_F(LandTest, BuildsOneNodePerBlockWithItsShapeAndFinishesAColourlessLandWhite) {
    // The land comes from a bare cell without data, so the values below are the ones the mesh
    // itself starts with.
    VRK3Land* land = AddCell(-1, 2)->Land();
    ASSERT_TRUE(land->CreateMesh());
    EXPECT_FALSE(land->CreateMesh()) << "the arrays exist already";
    NiNode* node = land->GetLandNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetName(), "LAND (-1, 2)");
    EXPECT_EQ(node->GetTranslate(), Point3(-8192, 16384, 0));
    NiNode* block6 = land->GetBlockNode(6);
    ASSERT_NE(block6, nullptr);
    EXPECT_EQ(block6->GetName(), "Landscape Mesh Node (1, 2)") << "row, then column";
    // Block nodes sit at the centre of their block, which is why the first vertex below is at
    // -1024, -1024.
    EXPECT_EQ(block6->GetTranslate(), Point3(2 * 2048 + 1024, 2048 + 1024, 0));
    auto* shape = NiDynamicCast<NiTriShape>(block6->GetAt(0));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetName(), "Landscape Mesh (1, 2)");
    EXPECT_EQ(shape->GetData()->GetVertexCount(), 289u);
    EXPECT_EQ(shape->GetData()->GetTriangleCount(), 512u);
    // Until heights are loaded the vertices lie at -2048.
    EXPECT_EQ(land->GetBlockVertexPosition(6, 0), Point3(-1024, -1024, -2048));
    EXPECT_EQ(land->GetBlockVertexColor(6, 0).argb, 0u) << "black until finished";

    ASSERT_TRUE(land->FinishMesh());
    EXPECT_TRUE(land->IsDataLoaded());
    EXPECT_EQ(land->GetBlockVertexColor(6, 0).argb, 0x00FFFFFFu);
    // The shape draws from colours held as floats, so finishing has to bring these in line with
    // the packed ones. White here comes with alpha 0.
    EXPECT_EQ(shape->GetData()->GetColors()[0], (NiColorA{1, 1, 1, 0}));
}

TEST_F(LandTest, ASplitBlockShowsSixteenSquaresThatFollowItsArraysWhenRefreshed) {
    VRK3Land* land = AddLand(0, 0, Hills);
    land->SplitBlock(9);
    ASSERT_TRUE(land->IsBlockSplit(9));
    NiNode* block = land->GetBlockNode(9);
    // Sixteen children and no more: the shape of the whole block is gone from the node, or it
    // would be drawn together with the squares.
    EXPECT_EQ(block->GetChildCount(), 16u);
    // Square 6 is row 1, column 2. Its name gives the column first, the reverse of the block
    // names.
    NiTriShape* square = land->GetSquareShape(9, 6);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->GetName(), "Block texture square (2, 1)") << "column, then row";
    // A square spans 4 by 4 quads: 5 * 5 vertices and 4 * 4 * 2 triangles.
    EXPECT_EQ(square->GetData()->GetVertexCount(), 25u);
    EXPECT_EQ(square->GetData()->GetTriangleCount(), 32u);
    // Square 6's first vertex is block vertex (row 4, column 8).
    EXPECT_EQ(square->GetData()->GetVertices()[0], land->GetBlockVertexPosition(9, 4 * 17 + 8));

    // Written straight into the block's array, so the square keeps its old height until
    // UpdateSplitBlock copies the arrays over.
    land->GetBlockPositions(9)[4 * 17 + 8].z = 999.0f;
    EXPECT_NE(square->GetData()->GetVertices()[0].z, 999.0f) << "the block arrays are kept apart";
    // Sets the alpha in the square alone. The refresh has to copy the colours without it, or the
    // texture blend would be lost.
    square->GetData()->m_colors[0].a = 0.5f;
    land->UpdateSplitBlock(9, true);
    EXPECT_EQ(square->GetData()->GetVertices()[0].z, 999.0f);
    EXPECT_EQ(square->GetData()->GetColors()[0].a, 0.5f) << "the blend alpha stays";
    // A second split must keep the existing shapes; building new ones would leave the pointer held
    // here out of date.
    land->SplitBlock(9);
    EXPECT_EQ(land->GetSquareShape(9, 6), square) << "split once";
}

TEST_F(LandTest, BorderNormalsAreSharedAndAMissingNeighbourGivesTheInnerNormal) {
    VRK3Land* land = AddLand(0, 0, Hills);
    VRK3Land* east = AddLand(1, 0, Hills);
    // Both lands get their own normals and are marked as loaded before either edge is made final,
    // since each edge is worked out together with the neighbour.
    for (VRK3Land* l : {land, east}) {
        l->RecalculateNormals();
        l->SetDataLoaded(true);
    }
    // Before the edges are made final: the inner normal of the west edge differs.
    const Point3 innerBefore = land->GetBlockVertexNormal(4, 5 * 17 + 1);
    land->RecalculateEdgeNormals(nullptr);
    east->RecalculateEdgeNormals(nullptr);

    // Rows 1 to 15 leave out the block's corners, where more than two blocks meet. Block 4 is the
    // westernmost of the second row, block 5 is next to it and block 7 is the last before the
    // eastern land.
    for (int row = 1; row < 16; ++row) {
        // West edge of the world: the vertex next to it inside the land.
        EXPECT_EQ(land->GetBlockVertexNormal(4, row * 17), land->GetBlockVertexNormal(4, row * 17 + 1))
            << row;
        // A block border inside the land: both copies equal.
        EXPECT_EQ(land->GetBlockVertexNormal(4, row * 17 + 16), land->GetBlockVertexNormal(5, row * 17))
            << row;
        // A land border: both lands' copies equal.
        EXPECT_EQ(land->GetBlockVertexNormal(7, row * 17 + 16), east->GetBlockVertexNormal(4, row * 17))
            << row;
    }
    EXPECT_EQ(land->GetBlockVertexNormal(4, 5 * 17 + 1), innerBefore) << "inner vertices keep theirs";
    const Point3 shared = land->GetBlockVertexNormal(4, 5 * 17 + 16);
    // Joining the two sides must leave a vector of about unit length, not the plain sum of two
    // normals.
    EXPECT_NEAR(shared.Length(), 1.0f, 0.05f);
}

TEST_F(LandTest, BoundLinesRunOnceAroundTheLandFiveUnitsAboveIt) {
    VRK3Land* land = AddLand(0, 0, Hills);
    land->UpdateBoundLines(true);
    NiLines* lines = land->GetBoundLines();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetName(), "land (0, 0) bound");
    EXPECT_EQ(lines->GetParent(), land->GetLandNode());
    const NiGeometryData* data = lines->GetModelData();
    // 64 steps on each of the four sides with no corner counted twice. The line starts in the
    // south-west and runs counter-clockwise, so the corners are vertices 0, 64, 128 and 192, and
    // 255 is the last one before the start.
    ASSERT_EQ(data->GetVertexCount(), 256u);
    EXPECT_EQ(data->GetVertices()[0], Point3(0, 0, Hills(0, 0) + 5));
    EXPECT_EQ(data->GetVertices()[64], Point3(8192, 0, Hills(8192, 0) + 5)) << "the south-east corner";
    EXPECT_EQ(data->GetVertices()[128], Point3(8192, 8192, Hills(8192, 8192) + 5));
    EXPECT_EQ(data->GetVertices()[255], Point3(0, 128, Hills(0, 128) + 5));
    EXPECT_EQ(data->GetColors()[0], (NiColorA{0, 0, 0, 1}));
    // The first vertex is black and the next one yellow.
    EXPECT_EQ(data->GetColors()[1], (NiColorA{1, 1, 0, 1}));
    land->UpdateBoundLines(false);
    EXPECT_EQ(land->GetBoundLines(), nullptr);
    // The 16 block nodes are what remains, so the lines were taken out of the scene and not just
    // forgotten by the land.
    EXPECT_EQ(land->GetLandNode()->GetChildCount(), 16u);
}

TEST_F(LandTest, TexturedSquaresBlendTheirNorthNeighbourAlongTheirNorthEdge) {
    VRK3Land* land = AddLand(0, 0, Hills);
    LandTexture* grass = AddTexture("grass", "grass.dds");
    LandTexture* sand = AddTexture("sand", "sand.dds");
    // Marks the land as having texture data before the mesh is finished, which is when the squares
    // get their textures.
    land->SetDataFlags(land->GetDataFlags() | VRK3Land::DataTextures);
    for (int i = 0; i < 256; ++i)
        land->SetTextureIndex(i, 0);
    land->SetTextureIndex(9, 1); // block 0, square 9: north of square 5
    // Square 3 of block 1 shows no texture. It borders neither of the two squares examined below.
    land->SetTextureIndex(16 + 3, 0xFFFF);
    ASSERT_TRUE(land->FinishMesh());

    NiTriShape* square = land->GetSquareShape(0, 5);
    ASSERT_NE(square, nullptr);
    auto* texturing = static_cast<NiTexturingProperty*>(square->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(texturing, nullptr);
    EXPECT_EQ(texturing->GetBaseMap()->GetTexture(), grass->GetTexture());
    // The decal carries the neighbour's texture over the square's own, and the vertex alpha says
    // how strongly it shows.
    ASSERT_NE(texturing->GetDecalMap(0), nullptr);
    EXPECT_EQ(texturing->GetDecalMap(0)->GetTexture(), sand->GetTexture());
    // The last row is the north edge, where the sand is at full strength; one row further in it is
    // at half, and then it is gone. At the west end it fades out along the edge too, while the
    // east end stays full.
    const std::uint8_t expected[5][5] = {
        {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 127, 127, 127}, {0, 127, 255, 255, 255}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(std::lround(square->GetData()->GetColors()[r * 5 + c].a * 255.0f), expected[r][c])
                << "a[" << r << "][" << c << "]";

    // A square whose neighbours all show its own texture is plain.
    NiTriShape* plain = land->GetSquareShape(5, 5);
    texturing = static_cast<NiTexturingProperty*>(plain->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(texturing, nullptr);
    EXPECT_EQ(texturing->GetDecalMap(0), nullptr);
    // The land has to be listed among the users of a texture that its squares show.
    EXPECT_EQ(std::find(grass->GetUsers().begin(), grass->GetUsers().end(), land) != grass->GetUsers().end(),
              true);
}

TEST_F(LandTest, ASquareWithoutTextureAmongSquaresWithoutTextureHasNoPropertyOfItsOwn) {
    VRK3Land* land = AddLand(0, 0, Hills);
    AddTexture("grass", "grass.dds");
    land->SetDataFlags(land->GetDataFlags() | VRK3Land::DataTextures);
    // 255 = 15 * 16 + 15, the last square of the last block.
    land->SetTextureIndex(255, 0); // only the north-east square shows one
    ASSERT_TRUE(land->FinishMesh());
    EXPECT_TRUE(land->IsBlockSplit(0)) << "every block of a textured land is split";
    // Square 5 of block 0 is far from the textured corner, so neither it nor a neighbour has a
    // texture to show. Splitting the block alone doesn't give a square a property.
    EXPECT_EQ(land->GetSquareShape(0, 5)->GetProperty(NiProperty::TEXTURING), nullptr);
    EXPECT_NE(land->GetSquareShape(15, 15)->GetProperty(NiProperty::TEXTURING), nullptr);
}
