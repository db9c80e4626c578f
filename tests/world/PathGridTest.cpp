// Path grids: the PGRD record as the store reads and writes it, the editing
// operations on points and connections, and the check that repairs a grid.
#include "world/VRK3PathGrid.h"

#include "WorldTestSupport.h"
#include "records/DataHandler.h"
#include "world/LandMeshTables.h"
#include "world/VRK3Land.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace world_test;

// One point as the tests describe it. The links are indices into the same list of points, and
// their order matters because it is the order in which they are written.
struct PointSpec {
    int32_t x, y, z;
    uint8_t flags;
    std::vector<int32_t> links;
};

// The parameter type fixes the width: a plain int literal passed straight to Bytes would come out
// as four bytes instead of two.
std::string U16(uint16_t value) {
    return Bytes(value);
}

// The present DATA is 12 bytes: two four-byte cell coordinates, then two two-byte numbers.
std::string GridData(int32_t x, int32_t y, uint16_t granularity, uint16_t count) {
    return Subrecord("DATA", Bytes(x) + Bytes(y) + U16(granularity) + U16(count));
}

// PGRP and PGRC for the points; `announce` overrides the connection counts.
std::string PointRecords(const std::vector<PointSpec>& points, const std::vector<uint8_t>& announce = {}) {
    // A grid without points has neither PGRP nor PGRC, not empty ones.
    if (points.empty()) return {};
    std::string pgrp, pgrc;
    for (size_t i = 0; i < points.size(); ++i) {
        const PointSpec& p = points[i];
        // When announce is given it needs one entry for each point, since it is indexed by the
        // point's place.
        const uint8_t count = announce.empty() ? static_cast<uint8_t>(p.links.size()) : announce[i];
        // A point takes 16 bytes: three coordinates of 4, the flags, the connection count and 2
        // bytes of padding.
        pgrp += Bytes(p.x) + Bytes(p.y) + Bytes(p.z) + std::string(1, char(p.flags)) +
                std::string(1, char(count)) + std::string(2, '\0');
        // The indices of the points follow each other without a separator, so a reader can only
        // split them by the counts in PGRP.
        for (int32_t link : p.links)
            pgrc += Bytes(link);
    }
    return Subrecord("PGRP", pgrp) + (pgrc.empty() ? "" : Subrecord("PGRC", pgrc));
}

std::string PathGrid(const std::string& cell, int32_t x, int32_t y, const std::vector<PointSpec>& points,
                     uint16_t granularity = 1024) {
    // The count in DATA is taken from the list, so a record built here agrees with its own PGRP.
    // NAME stands between DATA and the points, which is also the order a save must reproduce.
    return Record("PGRD", GridData(x, y, granularity, static_cast<uint16_t>(points.size())) +
                              Subrecord("NAME", Z(cell)) + PointRecords(points));
}

// A triangle of points: 0-1, 1-2, 2-0, with point 2 placed by the user. Each
// point lists the others in the order a two-way read leaves them.
const std::vector<PointSpec> Triangle = {
    {0, 0, 10, 0, {1, 2}}, {512, 0, 20, 0, {0, 2}}, {0, 512, 30, 1, {0, 1}}};

class PathGridTest : public WorldTest {
protected:
    VRK3PathGrid* GridOf(VRK3Cell* cell) {
        // A missing cell gives null, so a test fails on its assertion instead of crashing here.
        return cell ? static_cast<VRK3PathGrid*>(cell->GetPathGrid()) : nullptr;
    }
    // Turns the connections into indices and keeps their order, so that a comparison also notices
    // links that were merely reordered.
    static std::vector<int32_t> Links(VRK3PathPoint* point) {
        std::vector<int32_t> out;
        for (LinkListNode* node = point->GetConnections().Head(); node; node = node->next)
            out.push_back(node->As<VRK3PathPoint>()->GetIndex());
        return out;
    }
    // The record of the first PGRD of a file's bytes.
    static std::string FirstGrid(const std::string& bytes) {
        const std::string records = AfterHeader(bytes);
        // A record is a 16-byte header, with the data size at offset 4, followed by its data. One
        // with 12 bytes of data therefore puts the next at 28. The bound keeps the size field
        // within the string.
        for (size_t at = 0; at + 16 <= records.size(); at += 16 + U32At(records, at + 4))
            if (records.compare(at, 4, "PGRD") == 0) return records.substr(at, 16 + U32At(records, at + 4));
        // Without a PGRD the result is empty and so equals no expected record.
        return {};
    }
};

TEST_F(PathGridTest, AGridOfTheActiveFileRoundTripsWithItsPointsAndConnections) {
    const std::string grid = PathGrid("Hall", 0, 0, Triangle, 256);
    Write("P.qvp", Header(false) + InteriorCell("Hall", "") + grid);
    ASSERT_TRUE(Load({}, "P.qvp"));
    VRK3PathGrid* loaded = GridOf(Cell("Hall"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->ArePointsLoaded());
    EXPECT_EQ(loaded->GetGranularity(), 256);
    ASSERT_EQ(loaded->GetPointCount(), 3u);
    // Reading point 0 links it to 1 and 2 from both sides, so these two already list 0 first.
    // Point 1 then adds 2, and point 2 finds both its links present. The lists come out as they
    // were written.
    EXPECT_EQ(Links(loaded->GetPoint(0)), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Links(loaded->GetPoint(1)), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(Links(loaded->GetPoint(2)), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(loaded->GetPoint(2)->IsUserPoint());
    EXPECT_FALSE(loaded->GetPoint(0)->IsUserPoint());
    // The comparison is byte for byte, so it also covers the flags, the padding and the order of
    // the connections.
    EXPECT_EQ(FirstGrid(Save("P.qvp")), grid);
}

TEST_F(PathGridTest, AnEmptyGridWritesDataAndNameOnly) {
    Write("P.qvp", Header(false) + InteriorCell("Hall", "") + PathGrid("Hall", 0, 0, {}));
    ASSERT_TRUE(Load({}, "P.qvp"));
    ASSERT_NE(GridOf(Cell("Hall")), nullptr);
    const std::string saved = Save("P.qvp");
    EXPECT_EQ(SubrecordsOf(saved, "PGRD"), (std::vector<std::string>{"DATA", "NAME"}));
    EXPECT_EQ(FirstGrid(saved), PathGrid("Hall", 0, 0, {}));
}

// The older DATA holds the cell's name before granularity and count; the
// grid is written back in the present form.
TEST_F(PathGridTest, TheOlderDataFormReadsGranularityAndCountFromItsLastBytes) {
    std::string name(32, '\0');
    // Only the four letters are copied. The terminator comes from the zeros that fill the 32
    // bytes.
    std::memcpy(name.data(), "Hall", 4);
    const std::string old =
        Record("PGRD", Subrecord("DATA", Bytes(int32_t(0)) + Bytes(int32_t(0)) + name + U16(512) + U16(3)) +
                           Subrecord("NAME", Z("Hall")) + PointRecords(Triangle));
    Write("P.qvp", Header(false) + InteriorCell("Hall", "") + old);
    ASSERT_TRUE(Load({}, "P.qvp"));
    VRK3PathGrid* grid = GridOf(Cell("Hall"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetGranularity(), 512);
    // This is the count that DATA announced, as opposed to the number of points in the list. Here
    // DATA has 44 bytes, and the count is its last two.
    EXPECT_EQ(grid->GetPointsRead(), 3);
    EXPECT_EQ(grid->GetPointCount(), 3u);
    // The save has the 12-byte DATA, with the granularity of 512 carried over.
    EXPECT_EQ(FirstGrid(Save("P.qvp")), PathGrid("Hall", 0, 0, Triangle, 512));
}

TEST_F(PathGridTest, AGridFindsItsCellOrIsRefusedWithAWarning) {
    struct Case {
        const char* what;
        std::string grid;
        const char* warning;
    } cases[] = {
        {"no NAME", Record("PGRD", GridData(0, 0, 1024, 0)), "Invalid PathGrid data."},
        {"an unknown cell", PathGrid("Nowhere", 5, 5, {}),
         "Could not locate cell 'Nowhere' ( 5, 5 ) for PathGrid load."},
    };
    for (const Case& c : cases) {
        Write("P.qvp", Header(false) + InteriorCell("Hall", "") + c.grid);
        // The result of the load is not looked at: the cases are about the grid being left out and
        // the warning that names the reason.
        Load({}, "P.qvp");
        EXPECT_EQ(GridOf(Cell("Hall")), nullptr) << c.what;
        EXPECT_NE(Warnings().find(c.warning), std::string::npos) << c.what;
    }
    // An exterior's grid after another cell's record still finds its cell.
    Write("P.qvp", Header(false) + ExteriorCell(2, -1, "") + InteriorCell("Hall", "") +
                       PathGrid("Wilderness", 2, -1, Triangle));
    ASSERT_TRUE(Load({}, "P.qvp"));
    // The coordinates lead to the cell here. The grid directly follows the record of Hall, which
    // must not receive it.
    ASSERT_NE(GridOf(Exterior(2, -1)), nullptr);
    EXPECT_EQ(GridOf(Cell("Hall")), nullptr);
}

TEST_F(PathGridTest, ExteriorPointsCountFromTheirCellsCorner) {
    VRK3Cell* cell = NewExterior(2, -1);
    VRK3PathGrid grid;
    grid.SetCell(cell);
    VRK3PathPoint* point = new VRK3PathPoint();
    // Coordinates are kept as whole numbers and rounded, not cut off: 199.6 becomes 200 and 100.4
    // becomes 100.
    point->SetPosition(100.4f, 199.6f, 300);
    grid.AddPoint(point, false);
    EXPECT_EQ(point->GetY(), 200);
    const Point3 world = grid.GetWorldPosition(*point);
    // An exterior cell is 8192 units wide, so the corner of (2, -1) is (16384, -8192). Adding
    // (100, 200) gives (16484, -7992), and the height is taken as it is.
    EXPECT_EQ(world, Point3(16484, -7992, 300));
    // The same point in an interior has no corner to add, so its world position is its stored one.
    grid.SetCell(Interior("Hall"));
    EXPECT_EQ(grid.GetWorldPosition(*point), Point3(100, 200, 300));
}

TEST_F(PathGridTest, ConnectionsStayPairsAndNeverExceedTheirCountByte) {
    VRK3PathPoint a, b, c;
    EXPECT_TRUE(a.Connect(&b, false));
    // Connecting a pair again succeeds but adds nothing, so callers need not ask first whether the
    // link exists.
    EXPECT_TRUE(a.Connect(&b, false));
    EXPECT_EQ(a.GetConnectionCount(), 1u);
    EXPECT_EQ(b.GetConnectionCount(), 1u);
    EXPECT_TRUE(b.IsConnectedTo(&a));
    // Cutting a link that does not exist changes neither point, and leaves the link from a to b
    // alone.
    a.Disconnect(&c, false);
    EXPECT_EQ(a.GetConnectionCount(), 1u);
    EXPECT_EQ(c.GetConnectionCount(), 0u);
    // With true, only the calling point lists the other. This is the exception to the rule that
    // links come in pairs.
    EXPECT_TRUE(a.Connect(&c, true));
    EXPECT_FALSE(c.IsConnectedTo(&a));
    a.Disconnect(&b, false);
    EXPECT_FALSE(a.IsConnectedTo(&b));
    EXPECT_FALSE(b.IsConnectedTo(&a));

    // A full point takes no more, from either side.
    std::vector<std::unique_ptr<VRK3PathPoint>> others;
    VRK3PathPoint hub;
    for (uint32_t i = 0; i < VRK3PathPoint::MaxConnections; ++i) {
        others.push_back(std::make_unique<VRK3PathPoint>());
        ASSERT_TRUE(hub.Connect(others.back().get(), false));
    }
    VRK3PathPoint late;
    // Either call would have to add to the full hub. It must fail as a whole, because an entry in
    // late alone would leave half a pair.
    EXPECT_FALSE(hub.Connect(&late, false));
    EXPECT_FALSE(late.Connect(&hub, false));
    EXPECT_EQ(hub.GetConnectionCount(), VRK3PathPoint::MaxConnections);
    EXPECT_EQ(late.GetConnectionCount(), 0u);
    // One already listed is no new entry.
    EXPECT_TRUE(hub.Connect(others.front().get(), false));
    // The points are owned here and not by a grid, so the links are cut while both ends still
    // exist.
    for (auto& other : others)
        other->DisconnectAll();
    // a still lists c from the one-way link, and c is destroyed before a, being declared later.
    a.DisconnectAll();
}

// PGRC that holds fewer indices than PGRP announces gives what it holds; an
// index that names no point still takes its point's slot.
TEST_F(PathGridTest, ConnectionIndicesAreBoundByTheirSubrecord) {
    // PGRC holds 2 + 2 + 1 = 5 indices, while the counts announce 2 + 2 + 4 = 8. Index 7 names no
    // point but uses up the first slot of point 0. Were it passed over without being counted,
    // point 0 would take the 0 that belongs to point 1, and the later lists would shift too.
    std::vector<PointSpec> points = {{0, 0, 0, 0, {7, 1}}, {10, 0, 0, 0, {0, 2}}, {20, 0, 0, 0, {1}}};
    const std::string grid = Record("PGRD", GridData(0, 0, 1024, 3) + Subrecord("NAME", Z("Hall")) +
                                                PointRecords(points, {2, 2, 4}));
    Write("P.qvp", Header(false) + InteriorCell("Hall", "") + grid);
    ASSERT_TRUE(Load({}, "P.qvp"));
    VRK3PathGrid* loaded = GridOf(Cell("Hall"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Links(loaded->GetPoint(0)), (std::vector<int32_t>{1}));
    EXPECT_EQ(Links(loaded->GetPoint(1)), (std::vector<int32_t>{0, 2}));
    // The last point gets the one index that is left, although 4 were announced.
    EXPECT_EQ(Links(loaded->GetPoint(2)), (std::vector<int32_t>{1}));
    EXPECT_NE(Warnings().find("PGRC holds 5 of its 8 connections"), std::string::npos);
}

TEST_F(PathGridTest, EditingKeepsTheListInOrder) {
    VRK3PathGrid grid;
    grid.SetCell(Interior("Hall"));
    auto* a = new VRK3PathPoint();
    auto* b = new VRK3PathPoint();
    auto* c = new VRK3PathPoint();
    a->SetPosition(0, 0, 0);
    b->SetPosition(1, 0, 0);
    c->SetPosition(2, 0, 0);
    c->SetUserPoint(true);
    for (VRK3PathPoint* p : {a, b, c})
        ASSERT_TRUE(grid.AddPoint(p, true));
    VRK3PathPoint same;
    same.SetPosition(1, 0, 0);
    // With true, a point at an occupied position is refused. The grid must not take hold of it,
    // which matters here because it lives on the stack.
    EXPECT_FALSE(grid.AddPoint(&same, true));
    EXPECT_EQ(grid.GetPointCount(), 3u);
    EXPECT_EQ(same.GetGrid(), nullptr);
    a->Connect(b, false);
    b->Connect(c, false);
    // Removal first has to take b out of its neighbours' lists, or a and c would point to
    // something no longer in the grid. b is not used again after this.
    grid.RemovePoint(b);
    EXPECT_EQ(grid.GetPointCount(), 2u);
    EXPECT_EQ(a->GetConnectionCount(), 0u);
    EXPECT_EQ(c->GetConnectionCount(), 0u);
    // The index is the place in the list, so c moves from 2 to 1 once b is gone.
    EXPECT_EQ(c->GetIndex(), 1);
    // a is removed as a generated point, while c stays because it was marked as the user's.
    grid.RemoveGeneratedPoints();
    ASSERT_EQ(grid.GetPointCount(), 1u);
    EXPECT_EQ(grid.GetPoint(0), c);
}

TEST_F(PathGridTest, RemovingAShownPointRenamesTheLaterMarkers) {
    VRK3PathGrid grid;
    grid.SetCell(Interior("Hall"));
    for (int i = 0; i < 4; ++i) {
        auto* p = new VRK3PathPoint();
        p->SetPosition(static_cast<float>(i * 100), 0, 0);
        grid.AddPoint(p, false);
    }
    // The points form the chain 0-1-2-3, so each middle point has one lower and one higher
    // neighbour.
    grid.GetPoint(0)->Connect(grid.GetPoint(1), false);
    grid.GetPoint(1)->Connect(grid.GetPoint(2), false);
    grid.GetPoint(2)->Connect(grid.GetPoint(3), false);
    grid.Draw();
    ASSERT_NE(grid.GetNode(), nullptr);
    // Marker names carry the index, so they become wrong as soon as a lower point is removed.
    EXPECT_EQ(grid.GetPoint(3)->GetNode()->GetName(), "PGPt -3");
    // Each pair is drawn once, by its lower point.
    EXPECT_NE(grid.GetPoint(2)->GetNode()->GetAt(1), nullptr);
    EXPECT_EQ(grid.GetPoint(3)->GetNode()->GetAt(1), nullptr);
    grid.RemovePoint(grid.GetPoint(1));
    ASSERT_EQ(grid.GetPointCount(), 3u);
    // The points that were 2 and 3 are now 1 and 2. The name is held by the point's node and by
    // its child 0, so both have to follow.
    EXPECT_EQ(grid.GetPoint(1)->GetNode()->GetName(), "PGPt -1");
    EXPECT_EQ(grid.GetPoint(2)->GetNode()->GetName(), "PGPt -2");
    EXPECT_EQ(grid.GetPoint(2)->GetNode()->GetAt(0)->GetName(), "PGPt -2");
    // The marker is an extra child in slot 2, and it comes and goes without a redraw of the grid.
    grid.GetPoint(0)->BuildMarker();
    EXPECT_NE(grid.GetPoint(0)->GetNode()->GetAt(2), nullptr);
    grid.GetPoint(0)->RemoveMarker();
    EXPECT_EQ(grid.GetPoint(0)->GetNode()->GetAt(2), nullptr);
    grid.Undraw();
    EXPECT_EQ(grid.GetNode(), nullptr);
}

// A master's grid keeps its points on disk until they are needed, and finds
// its record again after the file changed.
TEST_F(PathGridTest, AGridOfAMasterIsReadWhenNeeded) {
    Write("M.qvm", Header(true) + InteriorCell("Hall", "") + PathGrid("Hall", 0, 0, Triangle));
    ASSERT_TRUE(Load({"M.qvm"}));
    VRK3PathGrid* grid = GridOf(Cell("Hall"));
    ASSERT_NE(grid, nullptr);
    // Loading a master only notes that the grid exists, so a count of 0 here means not yet read,
    // not empty.
    EXPECT_FALSE(grid->ArePointsLoaded());
    EXPECT_EQ(grid->GetPointCount(), 0u);
    ASSERT_TRUE(grid->LoadPoints());
    EXPECT_EQ(grid->GetPointCount(), 3u);
    // Clearing also resets the loaded state, which lets the next LoadPoints read from the file
    // again instead of taking the empty list as the answer.
    grid->Clear(false);
    EXPECT_FALSE(grid->ArePointsLoaded());
    // The grid moves further into the file.
    Write("M.qvm",
          Header(true) + Static("Filler") + InteriorCell("Hall", "") + PathGrid("Hall", 0, 0, Triangle),
          -100);
    // The added record pushes the grid to a later offset, so the place remembered from the first
    // load no longer holds it and the record has to be found anew.
    ASSERT_TRUE(grid->LoadPoints());
    EXPECT_EQ(grid->GetPointCount(), 3u);
    EXPECT_EQ(Links(grid->GetPoint(0)), (std::vector<int32_t>{1, 2}));
}

TEST_F(PathGridTest, AWorkingCopyHoldsItsOwnPoints) {
    Write("P.qvp", Header(false) + InteriorCell("Hall", "") + PathGrid("Hall", 0, 0, Triangle, 256));
    ASSERT_TRUE(Load({}, "P.qvp"));
    VRK3PathGrid* source = GridOf(Cell("Hall"));
    VRK3PathGrid copy;
    copy.CopyFrom(*source);
    EXPECT_EQ(copy.GetCell(), Cell("Hall"));
    EXPECT_EQ(copy.GetGranularity(), 256);
    ASSERT_EQ(copy.GetPointCount(), 3u);
    EXPECT_NE(copy.GetPoint(0), source->GetPoint(0));
    EXPECT_EQ(Links(copy.GetPoint(2)), (std::vector<int32_t>{0, 1}));
    // The copied links must lead to the copy's own points. Links into the source would tie the two
    // together and break when either is changed.
    EXPECT_EQ(copy.GetPoint(0)->GetConnections().Head()->As<VRK3PathPoint>()->GetGrid(), &copy);
    // The copy counts as changed and belongs to no file, whatever the state of its source.
    EXPECT_TRUE(copy.IsModified());
    EXPECT_EQ(copy.GetSourceFile(), nullptr);
}

// ---------------------------------------------------------------------------
// Check and repair

class PathGridCheckTest : public PathGridTest {
protected:
    // An exterior cell at (0, 0) whose land stands at `height` everywhere.
    VRK3Cell* FlatExterior(float height) {
        VRK3Cell* cell = NewExterior(0, 0);
        auto* land = static_cast<VRK3Land*>(cell->GetLand());
        // The mesh has to exist before its block positions can be written.
        land->CreateMesh();
        land->SetDataFlags(VRK3Land::DataHeights);
        for (int b = 0; b < LandGrid::BlockCount; ++b)
            for (int v = 0; v < LandGrid::BlockVertices; ++v)
                land->GetBlockPositions(b)[v].z = height;
        // The heights were set by hand and are in no file, so the land is marked as loaded once
        // they are complete.
        land->SetDataLoaded(true);
        return cell;
    }
    static VRK3PathPoint* AddAt(VRK3PathGrid& grid, float x, float y, float z,
                                VRK3PathPoint* link = nullptr) {
        auto* p = new VRK3PathPoint();
        p->SetPosition(x, y, z);
        // With false, occupied positions are accepted, which the test of duplicates relies on.
        grid.AddPoint(p, false);
        // The link is two-way and keeps both points from being removed as unconnected.
        if (link) p->Connect(link, false);
        return p;
    }
};

TEST_F(PathGridCheckTest, RepairsExteriorPointsAgainstTheLand) {
    // A point below the land is lifted to 5 above it: 290 under land at 300 becomes 305. Water at
    // 0 comes first, though. The point at -10 under land at 0 would be dry at 5 after lifting, yet
    // it is judged by its old height and removed.
    struct Case {
        const char* what;
        float land, z;
        int32_t changes;
        int32_t zAfter; // -1: the point is gone
        const char* message;
    } cases[] = {
        {"10 below land at 300", 300, 290, 1, 305, "Elevating underground point ( 100, 100, 290 )"},
        {"above land, under water", -20, -5, 1, -1, "Removing underwater point ( 100, 100, -5 )"},
        {"below land at 0", 0, -10, 1, -1, "Removing underwater point ( 100, 100, -10 )"},
        {"on the land", 300, 300, 0, 300, nullptr},
    };
    for (const Case& c : cases) {
        // The cases all use cell (0, 0), so the previous one is cleared first. The grid of the
        // last round is already gone by then, as it is local to the loop.
        handler_.ClearData();
        VRK3PathGrid grid;
        grid.SetCell(FlatExterior(c.land));
        // These two points stand 50 above the land, and above water even in the lowest case: -20 +
        // 50 = 30. Being linked to each other, they survive when the tested point goes, so the
        // count of 2 shows that only it was removed.
        VRK3PathPoint* anchor = AddAt(grid, 600, 600, c.land + 50);
        AddAt(grid, 700, 600, c.land + 50, anchor);
        VRK3PathPoint* point = AddAt(grid, 100, 100, c.z, anchor);
        EXPECT_EQ(grid.FixInvalidPoints(), c.changes) << c.what;
        if (c.zAfter < 0) {
            EXPECT_EQ(grid.GetPointCount(), 2u) << c.what;
        } else {
            ASSERT_EQ(grid.GetPointCount(), 3u) << c.what;
            EXPECT_EQ(point->GetZ(), c.zAfter) << c.what;
        }
        if (c.message) {
            EXPECT_NE(Warnings().find(c.message), std::string::npos) << c.what;
        }
        // A check that finds nothing to repair must not mark the grid, or it would be saved for no
        // reason.
        EXPECT_EQ(grid.IsModified(), c.changes > 0) << c.what;
    }
}

TEST_F(PathGridCheckTest, RemovesDuplicatesAndUnconnectedPointsAndReportsTheSize) {
    VRK3PathGrid grid;
    grid.SetCell(Interior("Hall"));
    VRK3PathPoint* a = AddAt(grid, 0, 0, 0);
    // The three points at x = 100 are linked to a, so they can only be removed as duplicates. One
    // of them has to stay, and it keeps a connected.
    AddAt(grid, 100, 0, 0, a);
    AddAt(grid, 100, 0, 0, a);
    AddAt(grid, 100, 0, 0, a);
    AddAt(grid, 900, 0, 0);
    // Two duplicates and then the loner.
    EXPECT_EQ(grid.FixInvalidPoints(), 3);
    EXPECT_EQ(grid.GetPointCount(), 2u);
    EXPECT_NE(Warnings().find("Interior 'Hall' - Removing duplicate point ( 100, 0, 0 )."),
              std::string::npos);
    EXPECT_NE(Warnings().find("Interior 'Hall' - Removing unconnected point ( 900, 0, 0 )."),
              std::string::npos);

    // The limit lies between the two counts: 2000 points pass in silence, 2001 are reported.
    for (const uint32_t count : {2000u, 2001u}) {
        VRK3PathGrid big;
        big.SetCell(Interior("Big"));
        VRK3PathPoint* previous = nullptr;
        // Distinct positions in one chain leave no duplicate and no loner, so nothing is removed.
        // The size is only reported and does not count as a change.
        for (uint32_t i = 0; i < count; ++i)
            previous = AddAt(big, static_cast<float>(i), 0, 0, previous);
        EXPECT_EQ(big.FixInvalidPoints(), 0);
        const bool warned =
            Warnings().find("Interior 'Big' - PathGrid contains 2001 points!!.") != std::string::npos;
        EXPECT_EQ(warned, count == 2001u);
    }
}

TEST_F(PathGridCheckTest, AGridThatLosesItsLastPointIsEmptyAndModified) {
    VRK3PathGrid grid;
    grid.SetCell(Interior("Hall"));
    AddAt(grid, 5, 5, 5);
    // A single point has nothing to connect to, so it goes as unconnected and takes the grid to
    // zero.
    EXPECT_EQ(grid.FixInvalidPoints(), 1);
    EXPECT_EQ(grid.GetPointCount(), 0u);
    EXPECT_TRUE(grid.IsModified());
    // The change reaches the cell as well as the grid.
    EXPECT_TRUE(Cell("Hall")->IsModified());
    EXPECT_NE(Warnings().find("Interior 'Hall' - PathGrid now EMPTY!!."), std::string::npos);
}

TEST_F(PathGridCheckTest, AGridThatNeededNothingIsLeftOnDisk) {
    Write("M.qvm", Header(true) + InteriorCell("Hall", "") + PathGrid("Hall", 0, 0, Triangle));
    ASSERT_TRUE(Load({"M.qvm"}));
    VRK3PathGrid* grid = GridOf(Cell("Hall"));
    ASSERT_NE(grid, nullptr);
    // The check has to read the points to judge them. As nothing changed, they are dropped again
    // afterwards, and the grid is back in the state in which the load left it.
    EXPECT_EQ(grid->FixInvalidPoints(), 0);
    EXPECT_FALSE(grid->ArePointsLoaded());
    EXPECT_EQ(grid->GetPointCount(), 0u);
    EXPECT_FALSE(grid->IsModified());
}

} // namespace
