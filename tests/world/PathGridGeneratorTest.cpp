// The path-grid generator: the candidate grid it lays over a cell, the
// surfaces that carry points, the links between them, and what it refuses.
#include "world/PathGridGenerator.h"

#include "WorldTestSupport.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "world/VRK3PathGrid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace world_test;

// A flat square of the given size at height z, as two upward triangles.
RefPtr<NiNode> Floor(float size, float z) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData();
    data->m_vertices = {{0, 0, z}, {size, 0, z}, {size, size, z}, {0, size, z}};
    // The corners run counter-clockwise seen from above. For 0, 1, 2 the edges (size, 0, 0) and
    // (size, size, 0) have the cross product (0, 0, size * size), so both triangles face +z.
    data->m_triangles = {0, 1, 2, 0, 2, 3};
    data->CalculateNormals();
    data->UpdateBound();
    RefPtr<NiNode> node = new NiNode();
    node->AttachChild(new NiTriShape(data));
    return node;
}

class PathGridGeneratorTest : public WorldTest {
protected:
    // An object of the tag whose model is a floor, placed in the cell.
    VRK3Reference* PlaceFloor(VRK3Cell* cell, const char (&tag)[5], const char* id, float size, float z) {
        TestObject* object = Add(tag, id);
        // The lambda copies size and z because the object keeps it, and it may run after these
        // parameters are gone.
        object->build = [size, z] { return Floor(size, z); };
        VRK3Reference* reference = Place(cell, object);
        NiAVObject* node = reference->GetSceneNode();
        // The floor is hung under the cell's node by hand, and Update then carries the transforms
        // down, so its world position is current before a generator looks at it.
        cell->Get3DNode()->AttachChild(node);
        cell->Get3DNode()->Update(0.0f);
        return reference;
    }
};

TEST_F(PathGridGeneratorTest, CandidatesCoverTheArea) {
    PathGridBounds exterior;
    exterior.minimum = Point3(8192, -8192, -40);
    exterior.maximum = Point3(16384, 0, 600);
    exterior.valid = true;
    // Both edges of the area count: 8192 / 1024 + 1 = 9 places a side, 81 in all. The height is
    // 600 + 1024 = 1624, well above the bounds.
    const auto outside = BuildCandidateList(exterior, false, 1024);
    ASSERT_EQ(outside.size(), 81u);
    EXPECT_EQ(outside.front(), Point3(8192, -8192, 1624));
    // y runs fastest: the second candidate is one spacing further in y, with x unchanged.
    EXPECT_EQ(outside[1], Point3(8192, -7168, 1624));
    EXPECT_EQ(outside.back(), Point3(16384, 0, 1624));

    PathGridBounds interior;
    interior.minimum = Point3(-300, 0, 0);
    interior.maximum = Point3(900, 300, 250);
    interior.valid = true;
    const auto inside = BuildCandidateList(interior, true, 128);
    // 9 columns of 2 rows, from the multiple of 128 after the one below -300.
    ASSERT_EQ(inside.size(), 18u);
    // An interior's candidates start inside the edges (y at 128, not 0) and stay within the
    // maximum: the last column is 896 of 900, the last row 256 of 300. Their height is the top of
    // the bounds, with nothing added.
    EXPECT_EQ(inside.front(), Point3(-128, 128, 250));
    EXPECT_EQ(inside.back(), Point3(-128 + 8 * 128, 256, 250));

    EXPECT_TRUE(BuildCandidateList(exterior, false, 0).empty());
    EXPECT_TRUE(BuildCandidateList(PathGridBounds(), true, 128).empty());
}

TEST_F(PathGridGeneratorTest, NothingIsGeneratedWithoutASpacingOrAnArea) {
    VRK3Cell* empty = Interior("Empty");
    VRK3PathGrid grid;
    grid.SetCell(empty);
    auto* kept = new VRK3PathPoint();
    grid.AddPoint(kept, false);
    const char* message = nullptr;
    EXPECT_FALSE(GeneratePathGrid(&grid, false, &message));
    EXPECT_STREQ(message, "Error: point list empty!");
    grid.SetGranularity(0);
    // The cell is still empty, yet now the granularity is reported, so that check comes before the
    // one on the list. It also shows that the default granularity used by the first call is not 0.
    EXPECT_FALSE(GeneratePathGrid(&grid, false, &message));
    EXPECT_STREQ(message, "Error: the path grid's granularity is 0.");
    // Both refusals leave the grid as it was: the point added beforehand is still there, and
    // nothing has joined it.
    ASSERT_EQ(grid.GetPointCount(), 1u);
    EXPECT_EQ(grid.GetPoint(0), kept);
}

TEST_F(PathGridGeneratorTest, WalkableObjectsCarryLinkedPoints) {
    struct Case {
        // A reference to an array of five chars takes only a four-letter tag with its terminator.
        const char (&tag)[5];
        bool teleport;
        bool carries;
    } cases[] = {{"STAT", false, true}, {"ACTI", false, true},  {"DOOR", false, false},
                 {"DOOR", true, true},  {"MISC", false, false}, {"WEAP", false, false}};
    int n = 0;
    for (const Case& c : cases) {
        // The counter keeps the names apart, as DOOR comes twice in the table.
        const std::string name = "Room" + std::to_string(n++);
        VRK3Cell* cell = Interior(name.c_str());
        VRK3Reference* floor = PlaceFloor(cell, c.tag, (name + "floor").c_str(), 1024, 0);
        // The destination is the only difference between the two DOOR cases, so it alone decides
        // whether a door carries points.
        if (c.teleport) floor->LoadDoorDestination(Point3(0, 0, 0), Point3(0, 0, 0));
        VRK3PathGrid grid;
        grid.SetCell(cell);
        grid.SetGranularity(256);
        auto* user = new VRK3PathPoint();
        // Far off the floor, which spans 0 to 1024, so this point cannot be mistaken for a
        // generated one.
        user->SetPosition(-5000, 0, 0);
        user->SetUserPoint(true);
        grid.AddPoint(user, false);
        // Generation succeeds even where no surface carries a point. Only a missing spacing or
        // area is an error.
        ASSERT_TRUE(GeneratePathGrid(&grid, true)) << c.tag;
        // The user's point stays, linked or not.
        EXPECT_EQ(grid.GetPoint(0), user) << c.tag;
        // The user's point counts as one, so anything above 1 was generated.
        EXPECT_EQ(grid.GetPointCount() > 1, c.carries) << c.tag;
        for (LinkListNode* node = grid.GetPoints().Head(); node; node = node->next) {
            VRK3PathPoint* point = node->As<VRK3PathPoint>();
            if (point == user) continue;
            EXPECT_EQ(point->GetZ(), 0) << c.tag;
            // A generated point without a link would be useless for walking, so none may be left.
            // The loop below checks that each link is held from both ends.
            EXPECT_GT(point->GetConnectionCount(), 0u) << c.tag;
            for (LinkListNode* link = point->GetConnections().Head(); link; link = link->next)
                EXPECT_TRUE(link->As<VRK3PathPoint>()->IsConnectedTo(point)) << c.tag;
        }
    }
}

// A table top above the floor carries points of its own; a second surface
// less than 128 above a point is not another point.
TEST_F(PathGridGeneratorTest, StackedSurfacesGivePointsOnEachLevel) {
    VRK3Cell* cell = Interior("Hall");
    PlaceFloor(cell, "STAT", "floor", 1024, 0);
    PlaceFloor(cell, "STAT", "table", 1024, 300);
    PlaceFloor(cell, "STAT", "rug", 1024, 40);
    VRK3PathGrid grid;
    grid.SetCell(cell);
    grid.SetGranularity(256);
    ASSERT_TRUE(GeneratePathGrid(&grid, false));
    // floor counts the points at 40, on the rug. The surface at 0 lies only 40 below it and gives
    // none, while the table at 300 is 260 above the rug and keeps its own. A point at 0 would land
    // in other.
    int floor = 0, table = 0, other = 0;
    for (LinkListNode* node = grid.GetPoints().Head(); node; node = node->next) {
        const int32_t z = node->As<VRK3PathPoint>()->GetZ();
        if (z == 300)
            ++table;
        else if (z == 40)
            ++floor;
        else
            ++other;
    }
    EXPECT_GT(table, 0);
    EXPECT_GT(floor, 0);
    EXPECT_EQ(other, 0);
}

} // namespace
