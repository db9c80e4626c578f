// Locating world points on a land, the queries built on it, and vertex
// writes that reach every copy of a border vertex.
#include "LandTestSupport.h"

#include <cmath>
#include <random>

using namespace land_test;

namespace {

// Uneven in both directions, so a point placed on the wrong block, vertex or triangle gives a
// different height. Rounding down to a multiple of 8 keeps the heights storable.
float Rough(float x, float y) {
    return std::floor((std::sin(x * 0.0031f) * 400.0f + std::cos(y * 0.0047f) * 300.0f + x * 0.01f) / 8.0f) *
           8.0f;
}

} // namespace

TEST_F(LandTest, LocatesPointsOnBlocksQuadsTrianglesAndVertices) {
    // A land away from the origin, with a negative row, shows that positions are taken relative to
    // the land and not to the world.
    VRK3Land* land = AddLand(2, -1, Rough);
    const float ox = 2 * 8192.0f, oy = -8192.0f;
    struct Case {
        const char* what;
        float x, y;
        // Blocks are numbered row by row from the south-west, four to a row, each 2048 units wide:
        // block = row * 4 + column.
        int block;
        float blockX;
        // The square is (quadRow / 4) * 4 + quadColumn / 4 in whole numbers, and the vertex is the
        // nearest one, counted as row * 17 + column.
        int quadColumn, quadRow, square, vertex;
        // The diagonal is 0 where quadColumn + quadRow is even and 1 where it is odd. The side is
        // 0 for the southern triangle and 1 for the northern one.
        int diagonal, side;
    };
    // A point on a border belongs to the part west or south of it: x = 384 is the end of column 2,
    // not the start of column 3, and x = 2048 stays in block 0. On the land's own west and south
    // edges nothing lies further out, so column 0 and row 0 take the point.
    const Case cases[] = {
        {"the north-east corner", ox + 8192, oy + 8192, 15, 2048, 15, 15, 15, 288, 0, 0},
        {"on the first block border", ox + 2048, oy + 100, 0, 2048, 15, 0, 3, 33, 1, 1},
        {"just past it (not the whole-number part)", ox + 2048.5f, oy + 100, 1, 0.5f, 0, 0, 0, 17, 0, 1},
        {"exactly on a vertex", ox + 128 * 3, oy + 128 * 5, 0, 384, 2, 4, 4, 5 * 17 + 3, 0, 0},
        {"the south-west corner", ox, oy, 0, 0, 0, 0, 0, 0, 0, 0},
        {"south-east triangle of an even quad", ox + 100, oy + 20, 0, 100, 0, 0, 0, 1, 0, 0},
        {"north-west triangle of an even quad", ox + 20, oy + 100, 0, 20, 0, 0, 0, 17, 0, 1},
        {"south-west triangle of an odd quad", ox + 130, oy + 10, 0, 130, 1, 0, 0, 1, 1, 0},
        {"north-east triangle of an odd quad", ox + 250, oy + 120, 0, 250, 1, 0, 0, 19, 1, 1},
    };
    for (const Case& c : cases) {
        LandLocation l;
        ASSERT_TRUE(land->LocatePoint(l, Point3(c.x, c.y, 0), false)) << c.what;
        EXPECT_EQ(l.block, c.block) << c.what;
        EXPECT_EQ(l.blockX, c.blockX) << c.what;
        EXPECT_EQ(l.quadColumn, c.quadColumn) << c.what;
        EXPECT_EQ(l.quadRow, c.quadRow) << c.what;
        EXPECT_EQ(l.square, c.square) << c.what;
        EXPECT_EQ(l.vertex, c.vertex) << c.what;
        EXPECT_EQ(l.diagonal, c.diagonal) << c.what;
        EXPECT_EQ(l.side, c.side) << c.what;
        // 128 itself is allowed, since a point on a quad's east border is counted to that quad.
        EXPECT_LE(l.quadX, 128.0f) << c.what;
        // Just z is compared, because the block's vertices are stored relative to the block's
        // centre in x and y.
        EXPECT_EQ(l.vertexPosition.z, land->GetBlockVertexPosition(l.block, l.vertex).z) << c.what;
    }
    LandLocation l;
    // Points exactly on the edges were accepted above; half a unit beyond them is refused.
    EXPECT_FALSE(land->LocatePoint(l, Point3(ox - 0.5f, oy + 10, 0), false));
    EXPECT_FALSE(land->LocatePoint(l, Point3(ox + 10, oy + 8192.5f, 0), false));
    // With snapping the location is that of the nearest vertex.
    ASSERT_TRUE(land->LocatePoint(l, Point3(ox + 200, oy + 60, 0), true));
    EXPECT_EQ(l.vertexPosition.x, ox + 256);
    EXPECT_EQ(l.quadX, 128.0f) << "the vertex lies on the corner of the quad west of it";
}

TEST_F(LandTest, TheInterpolatedHeightLiesOnTheTriangleTheMeshDraws) {
    VRK3Land* land = AddLand(0, 0, Rough);
    const LandMeshTables& tables = *GetLandMeshTables();
    // A fixed seed, so a failing point comes up again on the next run.
    std::mt19937 random(23);
    std::uniform_real_distribution<float> coordinate(0.0f, 8192.0f);
    for (int n = 0; n < 2000; ++n) {
        const Point3 point(coordinate(random), coordinate(random), 0);
        float height = 0;
        ASSERT_TRUE(land->GetLandHeight(point, height));
        LandLocation l;
        ASSERT_TRUE(land->LocatePoint(l, point, false));
        // The triangle of the block's own list that holds the point, in x and y.
        const Point3 centre(float(l.block % 4) * 2048 + 1024, float(l.block / 4) * 2048 + 1024, 0);
        bool found = false;
        for (int t = 0; t < LandMeshTables::BlockTriangles && !found; ++t) {
            Point3 p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = land->GetBlockVertexPosition(
                           l.block, tables.blockTriangles[static_cast<std::size_t>(t * 3 + k)]) +
                       centre;
            // Positive when the point lies to the left of the line from a to b. The triangles run
            // counter-clockwise, so a point inside has three values that are not negative.
            const auto edge = [&](const Point3& a, const Point3& b) {
                return (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
            };
            const float e0 = edge(p[0], p[1]), e1 = edge(p[1], p[2]), e2 = edge(p[2], p[0]);
            // The small tolerance keeps a point on a shared edge from being rejected by both
            // triangles through rounding.
            if (e0 < -1e-3f || e1 < -1e-3f || e2 < -1e-3f) continue;
            found = true;
            const Point3 normal = (p[1] - p[0]).Cross(p[2] - p[0]);
            // Solves the plane through p[0] for z at the point. The division works because the
            // triangles face up, so normal.z is above zero.
            const float onPlane =
                p[0].z - (normal.x * (point.x - p[0].x) + normal.y * (point.y - p[0].y)) / normal.z;
            EXPECT_NEAR(height, onPlane, 0.05f) << point.x << ", " << point.y;
        }
        // Without this a point that no triangle holds would skip the height comparison and pass
        // unnoticed.
        EXPECT_TRUE(found) << point.x << ", " << point.y;
    }
}

TEST_F(LandTest, QueriesGiveTheNearestVertexAndTheFaceUnderThePoint) {
    VRK3Land* land = AddLand(0, 0, [](float x, float) { return x; }); // a ramp rising east
    land->RecalculateNormals();
    PackedColor color;
    // Row 1, column 1 of block 0 is the vertex at (128, 128), the nearest one to the point asked
    // for below.
    land->GetBlockColors(0)[17 + 1] = PackedColor(0xFF00FF00);
    ASSERT_TRUE(land->GetVertexColor(Point3(140, 120, 0), color));
    EXPECT_EQ(color.argb, 0xFF00FF00u);

    Point3 normal;
    ASSERT_TRUE(land->GetNormalAt(Point3(300, 300, 0), normal));
    // The ramp climbs one unit per unit of x, so its normal is (-1, 0, 1) divided by the root of
    // 2.
    EXPECT_NEAR(normal.x, -0.7071f, 1e-3f);
    EXPECT_NEAR(normal.z, 0.7071f, 1e-3f);
    // A normal that the ramp could not produce, placed on the vertex at (256, 256). It tells a
    // stored normal apart from one worked out from the face.
    land->GetBlockNormals(0)[2 * 17 + 2] = Point3(0, 1, 0);
    ASSERT_TRUE(land->GetNormalAt(Point3(256, 256, 0), normal));
    EXPECT_EQ(normal, Point3(0, 1, 0)) << "on a vertex: its stored normal";
    EXPECT_FALSE(land->GetNormalAt(Point3(-1, 0, 0), normal));

    float height = 0;
    EXPECT_FALSE(land->GetLandHeight(Point3(9000, 0, 0), height));
    // The point asked for lies inside this cell, so the refusal comes from the missing data and
    // not from the position.
    VRK3Land* empty = AddCell(4, 4)->Land();
    EXPECT_FALSE(empty->GetLandHeight(Point3(4 * 8192 + 10, 4 * 8192 + 10, 0), height))
        << "no data in memory";
}

TEST_F(LandTest, TheTextureUnderAPointIsNullForNoneAndForADeletedTexture) {
    VRK3Land* land = AddLand(0, 0);
    LandTexture* grass = AddTexture("grass", "grass.dds");
    LandTexture* gone = AddTexture("gone", "gone.dds");
    // The deleted texture keeps its index 1, so the square can still refer to it and the lookup
    // has to turn it down.
    gone->SetDeleted(true);
    // The first number is the square within the land, each 512 units wide; the second is the
    // texture's index in the order of adding. Squares 0 and 1 cover x = 100 and x = 600; square 2,
    // under x = 1100, is left unset.
    land->SetTextureIndex(0, 0);
    land->SetTextureIndex(1, 1);
    EXPECT_EQ(land->GetTextureAtPoint(Point3(100, 100, 0)), grass);
    EXPECT_EQ(land->GetTextureAtPoint(Point3(600, 100, 0)), nullptr) << "deleted";
    EXPECT_EQ(land->GetTextureAtPoint(Point3(1100, 100, 0)), nullptr) << "none";
    EXPECT_EQ(land->GetTextureAtPoint(Point3(-100, 100, 0)), nullptr) << "not on the land";
}

TEST_F(LandTest, AVertexWriteReachesEveryBlockAndLandThatHoldsThePoint) {
    VRK3Land* land = AddLand(0, 0, [](float, float) { return 0.0f; });
    VRK3Land* west = AddLand(-1, 0, [](float, float) { return 0.0f; });
    VRK3Land* south = AddLand(0, -1, [](float, float) { return 0.0f; });
    VRK3Land* southWest = AddLand(-1, -1, [](float, float) { return 0.0f; });
    ASSERT_TRUE(land->SetHeightAt(false, Point3(3, 2, 0), 64.0f, false)) << "snaps to the corner vertex";
    EXPECT_EQ(land->GetBlockVertexPosition(0, 0).z, 64.0f);
    // The same corner as each land numbers it: the south-east vertex 16 of block 3, the north-west
    // vertex 272 of block 12 and the north-east vertex 288 of block 15.
    EXPECT_EQ(west->GetBlockVertexPosition(3, 16).z, 64.0f);
    EXPECT_EQ(south->GetBlockVertexPosition(12, 272).z, 64.0f);
    EXPECT_EQ(southWest->GetBlockVertexPosition(15, 288).z, 64.0f);
    // Vertex 16 of block 2 has the same number but lies at x = -2048, so it must not be written.
    EXPECT_EQ(west->GetBlockVertexPosition(2, 16).z, 0.0f) << "one block in each land";

    // A corner of four blocks inside the land; added, not set.
    ASSERT_TRUE(land->SetHeightAt(true, Point3(2048, 2048, 0), 8.0f, false));
    ASSERT_TRUE(land->SetHeightAt(true, Point3(2048, 2048, 0), 8.0f, false));
    for (auto [block, vertex] : {std::pair{0, 288}, {1, 272}, {4, 16}, {5, 0}})
        EXPECT_EQ(land->GetBlockVertexPosition(block, vertex).z, 16.0f) << block;

    // The east edge of the west land reaches into this land; without propagation it does not.
    ASSERT_TRUE(west->SetColorAt(Point3(0, 1024, 0), PackedColor(0xFF112233), false));
    EXPECT_EQ(land->GetBlockVertexColor(0, 8 * 17).argb, 0xFF112233u);
    // With the last argument true the write stays in the land it was called on, so the two copies
    // at row 10 differ afterwards.
    ASSERT_TRUE(west->SetColorAt(Point3(0, 1280, 0), PackedColor(0xFF445566), true));
    EXPECT_EQ(west->GetBlockVertexColor(3, 10 * 17 + 16).argb, 0xFF445566u);
    EXPECT_NE(land->GetBlockVertexColor(0, 10 * 17).argb, 0xFF445566u);
}
