// What undo and redo do to the world: references moved back and forth, across
// a cell border and in groups, deleted and restored with their use counts and
// door markers, and land heights, colours and texture paint over several
// cells. The world here is a small one of the test's own behind the undo
// list's world services.
#include "render/UndoList.h"

#include "records/ObjectCollection.h"
#include "records/Warnings.h"
#include "render/RenderWorld.h"
#include "tests/objects/ObjectTestSupport.h"

#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace {

using namespace object_test;

// Has just a REFR tag and a base object; its placement is kept in FakeWorld::references under its
// address. The base is borrowed.
class TestReference : public VRK3Object {
public:
    explicit TestReference(VRK3Object* base) : base_(base) { SetTag(TagOf("REFR")); }
    VRK3Object* GetBaseObject() override { return base_; }

private:
    VRK3Object* base_;
};

// Cells and lands stand for themselves by their grid point.
struct GridPoint {
    int x = 0, y = 0;
    bool interior = false;
    // Orders by all three fields, since grid points are keys in sets and maps; an interior cell
    // and an exterior one at the same coordinates stay distinct.
    bool operator<(const GridPoint& o) const {
        return std::tie(x, y, interior) < std::tie(o.x, o.y, o.interior);
    }
};

// Holds the world's state and a log of what the services were asked to do. The undo list calls the
// services, they change or count here, and the tests then read the members directly.
struct FakeWorld {
    struct Placement {
        Point3 rotation, position;
        GridPoint cell;
        // Counts attachments since the last release instead of keeping a flag, so a reference
        // attached twice shows up as 2.
        int attached = 0;
    };
    std::map<VRK3Object*, Placement> references;
    std::map<VRK3Object*, VRK3Object*> doorMarkers;
    std::vector<std::pair<VRK3Object*, GridPoint>> cellMoves;
    int released = 0;

    // Land: a value per vertex (world units, whole numbers), the lands there are.
    std::map<std::pair<long, long>, float> heights;
    std::map<std::pair<long, long>, std::uint32_t> colors;
    // A vertex without an entry has no texture, which textureIndexAt reports as -1.
    std::map<std::pair<long, long>, std::int32_t> textures;
    std::set<GridPoint> lands;
    std::map<GridPoint, int> normals, rebuilds;
    std::vector<std::pair<GridPoint, std::int32_t>> paints;
    std::set<GridPoint> cells; // every cell asked for

    // The service lambdas capture nothing and find the test's world through this pointer, so it
    // must be set before any of them runs. It is returned by reference so that the fixture can
    // assign it.
    static FakeWorld*& Current() {
        static FakeWorld* world = nullptr;
        return world;
    }
    // The address of the set element serves as the cell's handle. A std::set never moves its
    // elements, so the handle stays valid as more cells are added, and asking for the same point
    // again gives the same address. The cast only removes the const of set elements; nothing may
    // write through it, or the order of the set would break.
    GridPoint* Cell(const GridPoint& p) {
        cells.insert(p);
        return const_cast<GridPoint*>(&*cells.find(p));
    }
    // Turns a handle back into its grid point. This works only for pointers that Cell or
    // exteriorLand gave out, as no real cell or land stands behind them.
    static GridPoint Of(VRK3Cell* cell) { return *reinterpret_cast<GridPoint*>(cell); }
    static GridPoint Of(VRK3Land* land) { return *reinterpret_cast<GridPoint*>(land); }
    // Rounds to whole units so that a slightly inexact float still finds its vertex: 127.9 becomes
    // 128.
    static std::pair<long, long> Key(float x, float y) { return {std::lround(x), std::lround(y)}; }

    static RenderWorld Services() {
        RenderWorld w;
        // An unknown reference gets a fresh placement at the origin through operator[], so the
        // answer is always true.
        w.getPlacement = [](VRK3Object* r, Point3* rotation, Point3* position) {
            auto& p = Current()->references[r];
            *rotation = p.rotation;
            *position = p.position;
            return true;
        };
        w.setPlacement = [](VRK3Object* r, const Point3& rotation, const Point3& position) {
            auto& p = Current()->references[r];
            p.rotation = rotation;
            p.position = position;
        };
        w.exteriorCellAt = [](VRK3Object* r, const Point3& position) -> VRK3Cell* {
            // Null tells the list that there is no exterior cell to move the reference to.
            if (Current()->references[r].cell.interior) return nullptr;
            // floor is needed for negative coordinates: -10 / 8192 must give cell -1, where the
            // cast alone would cut it to 0. On the positive side 8000 gives 0 and 8300 gives 1.
            const GridPoint p{static_cast<int>(std::floor(position.x / 8192)),
                              static_cast<int>(std::floor(position.y / 8192))};
            return reinterpret_cast<VRK3Cell*>(Current()->Cell(p));
        };
        w.moveReferenceToCell = [](VRK3Object* r, VRK3Cell* cell) {
            Current()->references[r].cell = Of(cell);
            // Logged as well as applied, so a test can tell a needless move into the same cell
            // from no move at all.
            Current()->cellMoves.emplace_back(r, Of(cell));
        };
        w.attachToCell = [](VRK3Object* r) { ++Current()->references[r].attached; };
        w.release3D = [](VRK3Object* r) {
            Current()->references[r].attached = 0;
            ++Current()->released;
        };
        w.doorMarker = [](VRK3Object* r) -> VRK3Object* {
            auto it = Current()->doorMarkers.find(r);
            return it == Current()->doorMarkers.end() ? nullptr : it->second;
        };
        w.exteriorLand = [](std::int32_t x, std::int32_t y) -> VRK3Land* {
            // The key leaves interior at false, so only exterior lands are found; a point without
            // a land gives null.
            auto it = Current()->lands.find({x, y});
            return it == Current()->lands.end() ? nullptr
                                                : reinterpret_cast<VRK3Land*>(const_cast<GridPoint*>(&*it));
        };
        w.locatePoint = [](VRK3Land*, const Point3& point, Point3* vertex) {
            *vertex = {std::round(point.x / 128) * 128, std::round(point.y / 128) * 128, 0};
            return true;
        };
        // A vertex never set reads as height 0, and the lookup adds it to the map.
        w.heightAt = [](float x, float y) { return Current()->heights[Key(x, y)]; };
        w.colorAt = [](float x, float y) { return Current()->colors[Key(x, y)]; };
        // The land is ignored and the vertex is found by its world position alone, so a vertex on
        // the border of two lands is one value, whichever land is named.
        w.setHeightAt = [](VRK3Land*, float x, float y, float h) { Current()->heights[Key(x, y)] = h; };
        w.setColorAt = [](VRK3Land*, float x, float y, std::uint32_t c) { Current()->colors[Key(x, y)] = c; };
        // Counted per land, so the tests can see both which lands were refreshed and how often.
        w.recalculateNormals = [](VRK3Land* land) { ++Current()->normals[Of(land)]; };
        w.rebuildMesh = [](VRK3Land* land) { ++Current()->rebuilds[Of(land)]; };
        w.textureIndexAt = [](VRK3Land*, const Point3& v) {
            auto it = Current()->textures.find(Key(v.x, v.y));
            return it == Current()->textures.end() ? -1 : it->second;
        };
        // Only logs the call. The textures map stays as it is, so an index seen here on a redo
        // must come from the recorded entry.
        w.paintTexture = [](VRK3Land* land, std::int32_t index, const LandChange&) {
            Current()->paints.emplace_back(Of(land), index);
        };
        return w;
    }
};

class UndoWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world is set before its services are installed, because each of them goes through
        // Current().
        FakeWorld::Current() = &world_;
        previous_ = SetRenderWorld(FakeWorld::Services());
        objectCollection = &selection_;
        WarningsQuiet = true;
    }
    void TearDown() override {
        // The earlier services return before the pointer is cleared; the other way round, a call
        // in between would go through a null world.
        SetRenderWorld(previous_);
        FakeWorld::Current() = nullptr;
        objectCollection = nullptr;
        WarningsQuiet = false;
    }
    // A reference placed at (x, y) in its exterior cell.
    TestReference* Place(VRK3Object* base, float x, float y) {
        // references_ owns the new reference, so the plain pointer handed to the test stays valid
        // until the fixture is destroyed.
        auto* r = new TestReference(base);
        references_.emplace_back(r);
        world_.references[r] = {
            {0, 0, 0}, {x, y, 0}, {int(std::floor(x / 8192)), int(std::floor(y / 8192))}, 1};
        // A placed reference counts as one use of its base, and the use counts expected by the
        // tests start from this.
        base->IncrementUseCount();
        return r;
    }
    // Takes the vector by value because the list wants its address. The vector is gone on return;
    // the entries hold the object pointers, not the vector.
    void Record(std::int32_t action, std::vector<VRK3Object*> objects) {
        list_.RecordObjects(action, &objects);
    }
    Point3 Position(VRK3Object* r) { return world_.references[r].position; }
    // Lands for the cells from (x0, y0) to (x1, y1).
    void MakeLands(int x0, int y0, int x1, int y1) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                world_.lands.insert({x, y});
    }

    GameFolder game_;
    FakeWorld world_;
    RenderWorld previous_;
    ObjectCollection selection_;
    UndoList list_;
    TestObject rock_{"STAT", "rock"};
    // Declared after rock_ and so destroyed before it, which keeps that base alive as long as the
    // references to it.
    std::vector<std::unique_ptr<TestReference>> references_;
};

} // namespace

TEST_F(UndoWorldTest, AMoveOfAGroupOfThreeGoesBackAndForthWhole) {
    TestReference* a = Place(&rock_, 100, 100);
    TestReference* b = Place(&rock_, 200, 100);
    TestReference* c = Place(&rock_, 300, 100);
    b->SetScale(1.5f, true);
    // Position and scale are read from the world at the moment of recording. This group, entries 0
    // to 2, keeps the state before the drag, and the second one, entries 3 to 5, the state after
    // it; undo puts back the first and redo the second.
    Record(UndoList::State, {a, b, c});
    EXPECT_EQ(list_.GetEntries()[1].position, Point3(200, 100, 0));
    EXPECT_FLOAT_EQ(list_.GetEntries()[1].scale, 1.5f);
    // The drag: all three 50 up and turned, b scaled.
    for (TestReference* r : {a, b, c}) {
        world_.references[r].position.y += 50;
        world_.references[r].rotation.z = 0.5f;
    }
    b->SetScale(2.0f, true);
    Record(UndoList::State, {a, b, c});

    list_.Undo();
    EXPECT_EQ(list_.GetCurrent(), 0u) << "before the earlier group";
    EXPECT_EQ(Position(a), Point3(100, 100, 0));
    EXPECT_EQ(Position(c), Point3(300, 100, 0));
    EXPECT_EQ(world_.references[b].rotation, Point3());
    EXPECT_FLOAT_EQ(b->GetScale(), 1.5f);
    EXPECT_EQ(selection_.GetObjects().size(), 3u) << "the moved references are selected";
    // Moving y from 100 to 150 stays within cell (0, 0), so no reference may change its cell.
    EXPECT_TRUE(world_.cellMoves.empty());

    list_.Redo();
    EXPECT_EQ(list_.GetCurrent(), 6u) << "at the later group's last entry";
    EXPECT_EQ(Position(b), Point3(200, 150, 0));
    EXPECT_FLOAT_EQ(world_.references[c].rotation.z, 0.5f);
    EXPECT_FLOAT_EQ(b->GetScale(), 2.0f);
    EXPECT_TRUE(a->IsModified()) << "what was put back is saved with the plug-in";

    // A new recording after an undo frees the redo tail; redo does nothing.
    list_.Undo();
    // The undo left a at x = 100. The new pair records 150 as the state before and 170 as the
    // state after, so the last undo must end at 150 and not at 100.
    world_.references[a].position.x = 150;
    Record(UndoList::State, {a});
    world_.references[a].position.x = 170;
    Record(UndoList::State, {a});
    // The first of the two recordings dropped all six old entries.
    EXPECT_EQ(list_.GetEntries().size(), 2u);
    list_.Redo();
    EXPECT_EQ(Position(b), Point3(200, 100, 0)) << "the freed move stays undone";
    list_.Undo();
    EXPECT_EQ(Position(a), Point3(150, 100, 0));
}

TEST_F(UndoWorldTest, AMoveAcrossACellBorderIsUndoneIntoTheOldCell) {
    // x = 8000 and y = -10 lie in cell (0, -1), 192 units short of the border at 8192.
    TestReference* r = Place(&rock_, 8000, -10);
    Record(UndoList::State, {r});
    world_.references[r].position = {8300, -10, 0}; // the drag moved it into cell (1, -1)
    // The fake world does not derive the cell from the position, so the drag has to set both by
    // hand.
    world_.references[r].cell = {1, -1};
    Record(UndoList::State, {r});
    list_.Undo();
    // One undo makes exactly one move, back to the cell that the recorded position falls in.
    ASSERT_EQ(world_.cellMoves.size(), 1u);
    EXPECT_EQ(world_.cellMoves[0].second.x, 0);
    EXPECT_EQ(world_.cellMoves[0].second.y, -1);
    EXPECT_EQ(Position(r), Point3(8000, -10, 0));
    list_.Redo();
    ASSERT_EQ(world_.cellMoves.size(), 2u);
    EXPECT_EQ(world_.cellMoves[1].second.x, 1);

    // Inside an interior the same distance moves no reference between cells.
    TestReference* inside = Place(&rock_, 8000, 0);
    // From here on exteriorCellAt returns null for this reference, although x = 8300 would lie in
    // another exterior cell.
    world_.references[inside].cell.interior = true;
    Record(UndoList::State, {inside});
    world_.references[inside].position.x = 8300;
    Record(UndoList::State, {inside});
    list_.Undo();
    // Still the two moves from the exterior part above; the position alone was put back.
    EXPECT_EQ(world_.cellMoves.size(), 2u);
    EXPECT_EQ(Position(inside).x, 8000);
}

TEST_F(UndoWorldTest, DeletionsAndCreationsMoveUseCountsAndSceneNodesOnceEach) {
    TestObject gate("DOOR", "gate"), marker("STAT", "DoorMarker");
    TestReference* door = Place(&gate, 0, 0);
    TestReference* exit = Place(&marker, 0, 0);
    TestReference* rock = Place(&rock_, 0, 0);
    world_.doorMarkers[door] = exit;
    // The deletion: both references are gone, the door takes its marker along.
    for (TestReference* r : {door, rock}) {
        // The list records a deletion that is already done, so the flag, the use count and the
        // scene node are all changed by hand here.
        r->SetDeleted(true);
        r->GetBaseObject()->DecrementUseCount();
        world_.references[r].attached = 0;
    }
    // The marker's use count is left alone, so it stays at 1 throughout this deletion and its
    // undo.
    exit->SetDeleted(true);
    world_.references[exit].attached = 0;
    // The marker is not in the group; the list can reach it only by asking doorMarker for the
    // door.
    Record(UndoList::Deleted, {door, rock});

    list_.Undo();
    EXPECT_FALSE(door->IsDeleted());
    EXPECT_FALSE(exit->IsDeleted()) << "the door's marker comes back with it";
    // Exactly 1: the deletion left 0, and a second attachment would make it 2.
    EXPECT_EQ(world_.references[exit].attached, 1);
    EXPECT_EQ(world_.references[door].attached, 1);
    EXPECT_EQ(gate.GetUseCount(), 1);
    EXPECT_EQ(rock_.GetUseCount(), 1);
    EXPECT_EQ(marker.GetUseCount(), 1) << "a marker's use is not the door's";
    EXPECT_TRUE(selection_.Contains(door));

    list_.Redo();
    EXPECT_TRUE(door->IsDeleted());
    EXPECT_TRUE(exit->IsDeleted());
    EXPECT_EQ(world_.references[door].attached, 0);
    EXPECT_EQ(gate.GetUseCount(), 0);
    EXPECT_EQ(rock_.GetUseCount(), 0);
    EXPECT_TRUE(selection_.IsEmpty());

    // A cut keeps its markers but may hand them to the list with what it
    // deleted: undoing it counts and shows each marker once, not twice.
    list_.Undo();
    world_.released = 0;
    // The second use of marker, next to exit, so its count is now 2. This reference is never
    // marked deleted.
    TestReference* kept = Place(&marker, 0, 0);
    rock->SetDeleted(true);
    rock_.DecrementUseCount();
    // The undo above went back to 0, so this recording replaces the group with the door.
    Record(UndoList::Deleted, {rock, kept});
    list_.Undo();
    EXPECT_EQ(marker.GetUseCount(), 2);
    EXPECT_EQ(world_.references[kept].attached, 1);
    list_.Redo();
    EXPECT_FALSE(kept->IsDeleted()) << "what was never deleted is not deleted by a redo";
    EXPECT_EQ(marker.GetUseCount(), 2);

    // A new reference: undo deletes it, redo brings it back.
    TestReference* fresh = Place(&rock_, 10, 10);
    // Place has already counted and attached the reference, so the recording describes a finished
    // creation. Undo releases it to 0 attachments and redo attaches it once.
    Record(UndoList::Created, {fresh});
    list_.Undo();
    EXPECT_TRUE(fresh->IsDeleted());
    EXPECT_TRUE(fresh->IsModified());
    EXPECT_EQ(world_.references[fresh].attached, 0);
    list_.Redo();
    EXPECT_FALSE(fresh->IsDeleted());
    EXPECT_EQ(world_.references[fresh].attached, 1);
}

TEST_F(UndoWorldTest, ALandSquareOverFourCellsIsPutBackAndEachLandRebuiltOnce) {
    // Four lands that meet at the origin, so a square around (0, 0) touches all of them.
    MakeLands(-1, -1, 0, 0);
    LandChange stroke;
    stroke.centre = {10, -20, 0}; // the nearest vertex is (0, 0)
    stroke.radius = 2;
    // Radius 2 reaches 2 * 128 = 256 units each way, which makes 5 by 5 vertices. The height x + y
    // tells most neighbours apart, so a wrong order shows.
    for (long x = -256; x <= 256; x += 128)
        for (long y = -256; y <= 256; y += 128)
            world_.heights[{x, y}] = static_cast<float>(x + y);
    // The stroke carries no heights of its own; the recording reads them from the world around the
    // nearest vertex.
    list_.RecordLandChange(UndoList::LandHeights, &stroke);
    // Refers into the list's own entry, so it is read only before the next recording, which may
    // move the entries.
    const std::vector<float>& before = list_.GetEntries()[0].land.heights;
    ASSERT_EQ(before.size(), 25u);
    EXPECT_EQ(before[0], -512) << "(-256, -256) first";
    // The second value belongs to (-256, -128), which gives -384.
    EXPECT_EQ(before[1], -384) << "y counts up inside x";
    for (auto& [key, height] : world_.heights)
        height = 1000;
    // The same stroke serves again because its buffer is still empty; this time the recording
    // reads 1000 everywhere.
    list_.RecordLandChange(UndoList::LandHeights, &stroke);

    list_.Undo();
    EXPECT_EQ(list_.GetCurrent(), 0u);
    // The height from before the stroke, -256 + 128 = -128, in a different land from the corner
    // checked next.
    EXPECT_EQ((world_.heights[{-256, 128}]), -128);
    EXPECT_EQ((world_.heights[{256, 256}]), 512);
    EXPECT_EQ(world_.normals.size(), 4u);
    for (const GridPoint& land : world_.lands) {
        // The square has many vertices in each land, yet the land is refreshed once and not once
        // per vertex.
        EXPECT_EQ(world_.normals[land], 1) << land.x << "," << land.y;
        EXPECT_EQ(world_.rebuilds[land], 1) << land.x << "," << land.y;
    }
    list_.Redo();
    EXPECT_EQ((world_.heights[{-256, 128}]), 1000);

    // Colours rebuild the meshes but leave the normals.
    world_.normals.clear();
    world_.rebuilds.clear();
    LandChange paint;
    paint.centre = {0, 0, 0};
    paint.radius = 1;
    list_.RecordLandChange(UndoList::LandColors, &paint);
    world_.colors[{0, 0}] = 0xFF0000FF;
    list_.RecordLandChange(UndoList::LandColors, &paint);
    list_.Undo();
    EXPECT_EQ((world_.colors[{0, 0}]), 0u);
    EXPECT_TRUE(world_.normals.empty());
    // Radius 1 still reaches 128 units to each side of the origin and so into all four lands.
    EXPECT_EQ(world_.rebuilds.size(), 4u);
}

TEST_F(UndoWorldTest, AWideSquareRebuildsEveryLandItTouchesNotOnlyFour) {
    MakeLands(-1, -1, 1, 1);
    LandChange stroke;
    // The middle of cell (0, 0). From there the square runs from 4096 - 4480 = -384 to 4096 + 4480
    // = 8576, so it touches cells -1, 0 and 1 on both axes: 9 lands. Looking at the four corners
    // alone would miss the five others.
    stroke.centre = {4096, 4096, 0};
    stroke.radius = 35; // 4480 units each way: three cells across
    list_.RecordLandChange(UndoList::LandHeights, &stroke);
    // Both halves hold the same heights, as only the set of rebuilt lands matters here.
    list_.RecordLandChange(UndoList::LandHeights, &stroke);
    list_.Undo();
    EXPECT_EQ(world_.normals.size(), 9u);
    EXPECT_EQ(world_.rebuilds.size(), 9u);
    for (const auto& [land, count] : world_.rebuilds)
        EXPECT_EQ(count, 1);
}

TEST_F(UndoWorldTest, TexturePaintIsUndoneWithTheTextureThatWasThereOrNone) {
    MakeLands(0, 0, 0, 0);
    LandChange brush;
    brush.centre = {130, 250, 0};
    brush.radius = 1;
    list_.RecordLandChange(UndoList::LandTexture, &brush); // nothing painted there yet
    // The vertex nearest to the brush centre (130, 250), where the recording looks the texture up.
    world_.textures[{128, 256}] = 3;
    list_.RecordLandChange(UndoList::LandTexture, &brush);
    EXPECT_EQ(list_.GetEntries()[0].land.textureIndex, -1);
    EXPECT_EQ(list_.GetEntries()[1].land.textureIndex, 3);
    list_.Undo();
    list_.Redo();
    ASSERT_EQ(world_.paints.size(), 2u);
    EXPECT_EQ(world_.paints[0].second, -1) << "undo paints with no texture";
    EXPECT_EQ(world_.paints[1].second, 3);

    // A stroke off every land records nothing to put back and harms nothing.
    LandChange off;
    // -50000 / 8192 falls in cell -7, while the only land is at (0, 0).
    off.centre = {-50000, 0, 0};
    list_.RecordLandChange(UndoList::LandHeights, &off);
    EXPECT_TRUE(list_.GetEntries().back().land.heights.empty());
    list_.RecordLandChange(UndoList::LandHeights, &off);
    list_.Undo();
    // Texture strokes came before this one, and they recalculate no normals, so any count here
    // would come from the stroke off the land.
    EXPECT_TRUE(world_.normals.empty());
}
