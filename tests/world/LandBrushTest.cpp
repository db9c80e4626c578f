// The landscape brush: raising and lowering with a falloff and its refusals,
// flattening, softening, snapping, vertex colours, strokes across land
// borders, and the land check's edge test.
#include "LandTestSupport.h"

#include <cmath>

using namespace land_test;

namespace {

// A level land at height 0 makes the height read after a raise equal to the brush's own
// contribution.
float Flat(float, float) {
    return 0.0f;
}

// The height of the world's land at a vertex.
float HeightAt(float x, float y) {
    // Floor, not a plain cast, picks the cell, so x = -128 gives cell -1 instead of 0. A point on
    // a border, such as x = 0, is read from the land to its east or north, which tells the callers
    // whose copy of the vertex they compare.
    VRK3Land* land = VRK3Land::FindLandAt(static_cast<std::int32_t>(std::floor(x / 8192.0f)),
                                          static_cast<std::int32_t>(std::floor(y / 8192.0f)));
    // This value comes back when no land lies at the point. It matches no height the tests expect,
    // so a missing land fails the comparison instead of passing as 0.
    float h = -99999.0f;
    if (land) land->GetLandHeight(Point3(x, y, 0), h);
    return h;
}

// The falloff share at distance d of radius R with falloff f percent.
float Share(float d, float R, float f) {
    // A falloff of 50 gives the exponent 1.5. With R = 384 the share is 1 at the centre, 1 -
    // (1/3)^1.5 = 0.81 at 128, 0.46 at 256 and 0 at R. Beyond R the formula turns negative, so it
    // holds for d up to R.
    const float e = f * 0.01f + 1.0f;
    return (std::pow(R, e) - std::pow(d, e)) / std::pow(R, e);
}

// Adds nothing to the shared fixture; it gives the brush tests a suite name of their own.
class LandBrushTest : public LandTest {};

} // namespace

TEST_F(LandBrushTest, ARadiusOfZeroChangesNothing) {
    // The arguments are the radius in vertices, the falloff in percent and the landscape flags.
    BrushSettings brush(0, 50, 0);
    VRK3Land* land = AddLand(0, 0, Flat);
    const Point3 p(4096, 4096, 0);
    EXPECT_FALSE(land->HeightBrushFalloffPass(p, 100.0f)) << "raise";
    EXPECT_FALSE(land->SoftenPass(p));
    EXPECT_FALSE(land->ColorBrushPass(p, PackedColor(0xFF000000)));
    // The same pass raises or flattens depending on this global, so the radius check is tried in
    // both modes.
    LandscapeFlags = LandscapeFlag::Flatten;
    EXPECT_FALSE(land->HeightBrushFalloffPass(p, 100.0f)) << "flatten";
    // No result is tested here; the height and the modified mark below show whether the pass did
    // anything.
    land->SnapHeightsPass(p);
    EXPECT_EQ(HeightAt(4096, 4096), 0.0f);
    EXPECT_EQ(land->GetBlockVertexColor(0, 0).argb, 0xFFFFFFFFu);
    EXPECT_FALSE(land->IsModified());
}

TEST_F(LandBrushTest, RaisingAndLoweringFollowTheFalloffAndStopAtTheBrushVertex) {
    // Vertices lie 128 units apart, so a radius of 3 reaches 384 units.
    BrushSettings brush(3, 50, 0);
    VRK3Land* land = AddLand(0, 0, Flat);
    // Off the vertex: the brush starts at the nearest one.
    ASSERT_TRUE(land->HeightBrushFalloffPass(Point3(4100, 4090, 0), 100.0f));
    EXPECT_FLOAT_EQ(HeightAt(4096, 4096), 100.0f);
    EXPECT_FLOAT_EQ(HeightAt(4096 + 128, 4096), 100.0f * Share(128, 384, 50));
    EXPECT_FLOAT_EQ(HeightAt(4096, 4096 - 256), 100.0f * Share(256, 384, 50));
    EXPECT_EQ(HeightAt(4096 + 384, 4096), 0.0f) << "at the radius";
    // This vertex is sqrt(384² + 128²) = 405 units away, though its column is at the radius: the
    // reach is a circle, not a square.
    EXPECT_EQ(HeightAt(4096 + 384, 4096 + 128), 0.0f) << "outside the circle";
    EXPECT_GT(HeightAt(4096 + 256, 4096 + 256), 0.0f) << "inside it, d = 362";
    EXPECT_TRUE(land->IsModified());
    EXPECT_TRUE(land->GetDataFlags() & VRK3Land::DataHeights);

    // A vertex already above the brush vertex plus its share is not raised.
    ASSERT_TRUE(land->HeightBrushFalloffPass(Point3(4096 + 128, 4096, 0), 10.0f));
    // The brush now sits at x = 4224, where the land is about 80.8 high. Even the full 10 on top
    // gives 90.8, so the neighbour at 100 is left alone rather than pushed further up.
    EXPECT_FLOAT_EQ(HeightAt(4096, 4096), 100.0f) << "100 > the brush vertex's height plus its share";
    // Lowering works the other way.
    ASSERT_TRUE(land->HeightBrushFalloffPass(Point3(4096, 4096, 0), -60.0f));
    // 100 - 60 = 40: the sign of the value picks the direction, and the cap on neighbours is
    // mirrored.
    EXPECT_FLOAT_EQ(HeightAt(4096, 4096), 40.0f);
}

TEST_F(LandBrushTest, AValueOfZeroChangesNothing) {
    BrushSettings brush(3, 50, 0);
    VRK3Land* land = AddLand(0, 0, Flat);
    // The pass reports success even though nothing moves, so a true result doesn't mean the land
    // was modified.
    EXPECT_TRUE(land->HeightBrushFalloffPass(Point3(4096, 4096, 0), 0.0f));
    EXPECT_EQ(HeightAt(4096, 4096), 0.0f);
    EXPECT_FALSE(land->IsModified());
}

TEST_F(LandBrushTest, ARaiseThatWouldMakeAStepOf1024OrMoreChangesNothingAtAll) {
    struct Case {
        std::int32_t radius;
        // The raise at the brush vertex; the vertices round it get their falloff share.
        float value;
        bool applied;
    };
    // Radius 2 at falloff 50: the ring at 128 gets 35.4 % less than the centre.
    const Case cases[] = {
        {1, 1016.0f, true}, {1, 1023.0f, true},  {1, 1024.0f, false}, {1, 1100.0f, false},
        {2, 1500.0f, true}, {2, 1700.0f, false}, // the ring's outer step is 1099, the inner one 601
    };
    for (const Case& c : cases) {
        BrushSettings brush(c.radius, 50, 0);
        VRK3Land* land = AddLand(0, 0, Flat);
        EXPECT_EQ(land->HeightBrushFalloffPass(Point3(4096, 4096, 0), c.value), c.applied) << c.value;
        // The height must equal the value exactly when the case is applied, so a refusal that
        // still wrote the centre fails here too.
        EXPECT_EQ(HeightAt(4096, 4096) == c.value, c.applied) << c.value;
        if (!c.applied) {
            // With radius 2 this vertex lies inside the brush and would have gained 1099. It shows
            // that the steps are checked before the first height is written.
            EXPECT_EQ(HeightAt(4096 - 128, 4096), 0.0f)
                << c.value << ": not even the vertices that were fine";
            EXPECT_FALSE(land->IsModified());
        }
        // Each case adds its land at (0, 0) again, so the previous one has to go first.
        handler_.ClearData();
    }
}

TEST_F(LandBrushTest, FlatteningSetsTheTargetInsideAndBlendsTheRingAndRefusesAFarTarget) {
    BrushSettings brush(2, 50, LandscapeFlag::Flatten);
    VRK3Land* land = AddLand(0, 0, Flat);
    // Here the value is the target height, not an amount to add. The blending ring is 640 units
    // wide, or 5 vertex steps, and 5 steps of 1016 make 5080; a target 5081 away is refused and
    // the land stays as it was.
    EXPECT_FALSE(land->HeightBrushFalloffPass(Point3(4096, 4096, 0), 5081.0f));
    EXPECT_EQ(HeightAt(4096, 4096), 0.0f);
    EXPECT_FALSE(land->IsModified());

    ASSERT_TRUE(land->HeightBrushFalloffPass(Point3(4096, 4096, 0), 400.0f));
    EXPECT_EQ(HeightAt(4096, 4096), 400.0f);
    EXPECT_EQ(HeightAt(4096 + 128, 4096 + 128), 400.0f) << "d = 181 < 256";
    // In the ring, linear from the land at R + 640 to the target at R, as stored heights.
    const float d = 512.0f, t = (896.0f - d) * 400.0f / 640.0f;
    // Clearing the low three bits rounds down to a multiple of 8, the step of stored heights. 240
    // is one already and stays.
    EXPECT_EQ(HeightAt(4096 + 512, 4096), static_cast<float>(static_cast<int>(std::lround(t)) & ~7));
    EXPECT_EQ(HeightAt(4096 + 896, 4096), 0.0f) << "outside the ring";
    EXPECT_TRUE(land->IsModified());
}

TEST_F(LandBrushTest, SofteningASpikeOf72AmongZerosGivesIt8) {
    BrushSettings brush(1, 50, LandscapeFlag::Soften);
    // One vertex at 72 with zeros round it: the mean over it and its eight neighbours is 72 / 9 =
    // 8.
    VRK3Land* land = AddLand(0, 0, [](float x, float y) { return x == 4096 && y == 4096 ? 72.0f : 0.0f; });
    ASSERT_TRUE(land->SoftenPass(Point3(4096, 4096, 0)));
    EXPECT_FLOAT_EQ(HeightAt(4096, 4096), 8.0f);
    // The neighbour is exactly 128 units away, which is the radius, and the radius itself is not
    // part of the brush. Its own mean would also be 8, so a pass that reached it would show.
    EXPECT_EQ(HeightAt(4096 - 128, 4096), 0.0f) << "outside a radius of one vertex";
}

TEST_F(LandBrushTest, SnappingLeavesMultiplesOf8WithinTheRadiusOnly) {
    BrushSettings brush(3, 50, LandscapeFlag::Flatten);
    // A slope that misses the multiples of 8 almost everywhere; at the brush vertex it gives about
    // 101.2. Snapping therefore has something to change inside the radius and something to leave
    // alone outside.
    VRK3Land* land = AddLand(0, 0, [](float x, float y) { return x * 0.0137f + y * 0.011f; });
    const Point3 p(4096, 4096, 0);
    land->SnapHeightsPass(p);
    // Runs one vertex past the radius on each side, so both branches below are reached.
    for (float x = 4096 - 512; x <= 4096 + 512; x += 128)
        for (float y = 4096 - 512; y <= 4096 + 512; y += 128) {
            const float before = x * 0.0137f + y * 0.011f, after = HeightAt(x, y);
            // Strictly less: a vertex exactly 384 units out keeps its height.
            if (std::hypot(x - p.x, y - p.y) < 384.0f) {
                EXPECT_EQ(std::fmod(after, 8.0f), 0.0f) << x << ", " << y;
                // The limit of a whole unit allows rounding down as well as rounding to the
                // nearest multiple.
                EXPECT_LE(std::fabs(after - before), 8.0f) << x << ", " << y;
            } else {
                EXPECT_FLOAT_EQ(after, before) << x << ", " << y;
            }
        }
}

TEST_F(LandBrushTest, ColoursTakeTheBrushAtTheCentreAndTheMeanHalfWayOut) {
    BrushSettings brush(2, 50, LandscapeFlag::EditColors);
    VRK3Land* land = AddLand(0, 0, Flat);
    // Each block holds its own copy of the border vertices, so the loop goes block by block to
    // give every copy the same grey, 200 in each channel.
    for (int b = 0; b < LandGrid::BlockCount; ++b)
        for (int v = 0; v < LandGrid::BlockVertices; ++v)
            land->GetBlockColors(b)[v] = PackedColor(0xFFC8C8C8);
    // The brush colour is red 100, green 50, blue 100 with alpha 0. The alpha shows whether the
    // pass leaves the land's own alpha alone.
    ASSERT_TRUE(land->ColorBrushPass(Point3(4096, 4096, 0), PackedColor(0x00643264)));
    PackedColor centre, half, out;
    ASSERT_TRUE(land->GetVertexColor(Point3(4096, 4096, 0), centre));
    ASSERT_TRUE(land->GetVertexColor(Point3(4096, 4096 + 128, 0), half));
    ASSERT_TRUE(land->GetVertexColor(Point3(4096 + 256, 4096, 0), out));
    EXPECT_EQ(centre.argb, 0xFF643264u) << "the brush colour, alpha kept";
    // Red and blue become (200 + 100) / 2 = 150 or 0x96, green (200 + 50) / 2 = 125 or 0x7D. The
    // blend is linear in the distance: the height falloff of 50 would give a share of 0.65 here
    // instead of a half.
    EXPECT_EQ(half.argb, 0xFF967D96u) << "the mean of 200 and 100 or 50";
    // At 256 units, the radius itself, the colour is unchanged.
    EXPECT_EQ(out.argb, 0xFFC8C8C8u);
    EXPECT_TRUE(land->GetDataFlags() & VRK3Land::DataColors);
    EXPECT_TRUE(land->IsModified());
}

TEST_F(LandBrushTest, AStrokeAtACellCornerEditsTheLandsThatMeetThereAndMarksEach) {
    BrushSettings brush(4, 50, 0);
    // Index i stands for cell i - 1, so lands[1][1] is the land at (0, 0) with neighbours on all
    // sides.
    VRK3Land* lands[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            lands[i][j] = AddLand(i - 1, j - 1, Flat);
    // The point snaps to the vertex (0, 0), the corner where four lands meet. The radius is 512
    // units, far short of the next borders at 8192, so the lands with index 2 stay out of reach.
    ASSERT_TRUE(lands[1][1]->HeightBrushFalloffPass(Point3(20, 30, 0), 200.0f));
    EXPECT_FLOAT_EQ(HeightAt(0, 0), 200.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const bool touched = i <= 1 && j <= 1; // the four lands round the corner
            // The pass was called on one land but has to mark each land it changed, and no other.
            EXPECT_EQ(lands[i][j]->IsModified(), touched) << i - 1 << ", " << j - 1;
        }
    // Each land's own vertices near the corner were raised, and the shared ones agree.
    EXPECT_GT(HeightAt(-128, -128), 0.0f);
    // HeightAt picks the land by floor, so these points read lands other than the one the pass was
    // called on.
    EXPECT_GT(HeightAt(128, -128), 0.0f);
    EXPECT_GT(HeightAt(-128, 128), 0.0f);
    EXPECT_TRUE(lands[1][1]->CheckEdgeVertices(lands[1][1]->GetNeighbourLands()));
    EXPECT_TRUE(lands[0][0]->CheckEdgeVertices(lands[0][0]->GetNeighbourLands()))
        << "no land beyond its south and west edges: nothing to meet there";

    // Softening and colouring across the corner keep the shared vertices joined too.
    LandscapeFlags = LandscapeFlag::Soften;
    ASSERT_TRUE(lands[1][1]->SoftenPass(Point3(0, 0, 0)));
    EXPECT_TRUE(lands[1][1]->CheckEdgeVertices(lands[1][1]->GetNeighbourLands()));
    // Called on the land at (-1, 0) this time, for which the point is its south-east corner. The
    // results are read from two other lands, so the colour must have travelled across the borders.
    ASSERT_TRUE(lands[0][1]->ColorBrushPass(Point3(0, 0, 0), PackedColor(0)));
    PackedColor a, b;
    ASSERT_TRUE(lands[1][1]->GetVertexColor(Point3(0, 0, 0), a));
    ASSERT_TRUE(lands[0][0]->GetVertexColor(Point3(0, 0, 0), b));
    // The brush has alpha 0, yet the alpha stays at 0xFF: only the colour channels are painted.
    EXPECT_EQ(a.argb, 0xFF000000u);
    EXPECT_EQ(b.argb, 0xFF000000u);
}

TEST_F(LandBrushTest, TheEdgeTestFindsABrokenEdgeAMissingNeighbourAndATooSteepStep) {
    VRK3Land* lands[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            lands[i][j] = AddLand(i - 1, j - 1, Flat);
    VRK3Land* centre = lands[1][1];
    EXPECT_TRUE(centre->CheckEdgeVertices(centre->GetNeighbourLands()));
    // One copy of an edge vertex written alone.
    ASSERT_TRUE(centre->SetHeightAt(false, Point3(8192, 4224, 0), 16.0f, true));
    EXPECT_FALSE(centre->CheckEdgeVertices(centre->GetNeighbourLands()));
    // Put back to 0, so that the checks below start from matching edges again.
    ASSERT_TRUE(centre->SetHeightAt(false, Point3(8192, 4224, 0), 0.0f, true));
    // No land with heights beyond an edge: nothing to compare there.
    VRK3Land::Neighbours neighbours = centre->GetNeighbourLands();
    // An empty slot in the table means there is no neighbour on that side.
    neighbours[VRK3Land::North] = nullptr;
    EXPECT_TRUE(centre->CheckEdgeVertices(neighbours));
    // This land has its place in the grid but no heights loaded; it must be treated like an empty
    // slot and not compared by whatever its arrays hold.
    VRK3Land bare;
    bare.SetGrid(0, 1);
    neighbours[VRK3Land::North] = &bare;
    EXPECT_TRUE(centre->CheckEdgeVertices(neighbours));
    neighbours[VRK3Land::North] = lands[1][2];
    // The point is the middle of the northern land, far from the shared edge at y = 8192.
    lands[1][2]->SetHeightAt(false, Point3(4096, 8192 + 4096, 0), 8.0f, false);
    EXPECT_TRUE(centre->CheckEdgeVertices(neighbours)) << "only the edge counts";
    // A step of more than 127 storable units inside the land.
    ASSERT_TRUE(centre->SetHeightAt(false, Point3(4096, 4096, 0), 1100.0f, false));
    EXPECT_FALSE(centre->CheckEdgeVertices(centre->GetNeighbourLands()));
    // A land without heights counts as good.
    centre->SetDataFlags(VRK3Land::DataColors);
    EXPECT_TRUE(centre->CheckEdgeVertices(neighbours));
}
