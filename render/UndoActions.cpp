/*
 * Carries out what the undo list decides: it reads the state an entry records and later puts it
 * back, for references and for the landscape. Restoring and removing are guarded by the object's
 * deleted flag, so use counts, scene nodes and content counts change together and once per change.
 * Landscape reads and writes share one walk over a square of vertices, so a place in the buffer
 * means the same vertex both times. Scene and land are reached through the callbacks of
 * GetRenderWorld, each tested before use, and a missing one skips its step.
 */
#include "render/UndoActions.h"

#include "records/ObjectCollection.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "render/ContentUseCounts.h"
#include "render/RenderWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::uint32_t TagREFR = MakeTag("REFR");
constexpr std::uint32_t TagDOOR = MakeTag("DOOR");
constexpr float CellSize = 8192.0f;
constexpr float VertexSpacing = 128.0f;

bool IsReference(const VRK3Object* object) {
    return object && object->GetTag() == TagREFR;
}

void Select(VRK3Object* reference) {
    if (objectCollection) objectCollection->Add(reference, true);
}

// Keeps the base object's use count in step with the reference; RestoreObject and RemoveObject
// call it once each, after the deleted flag has really changed.
void UseBase(VRK3Object* reference, bool add) {
    VRK3Object* base = reference->GetBaseObject();
    if (!base) return;
    add ? base->IncrementUseCount() : base->DecrementUseCount();
}

void Attach(VRK3Object* reference) {
    if (GetRenderWorld().attachToCell) GetRenderWorld().attachToCell(reference);
}

void Release(VRK3Object* reference) {
    if (GetRenderWorld().release3D) GetRenderWorld().release3D(reference);
}

// The marker of a door reference's destination, or null.
VRK3Object* DoorMarker(VRK3Object* reference) {
    VRK3Object* base = reference->GetBaseObject();
    if (!base || base->GetTag() != TagDOOR || !GetRenderWorld().doorMarker) return nullptr;
    return GetRenderWorld().doorMarker(reference);
}

// The land of the exterior cell whose square holds the point.
VRK3Land* LandUnder(float x, float y) {
    if (!GetRenderWorld().exteriorLand) return nullptr;
    // Uses floor because a plain cast rounds toward zero: x = -100 lies in cell -1, not in cell 0.
    return GetRenderWorld().exteriorLand(static_cast<std::int32_t>(std::floor(x / CellSize)),
                                       static_cast<std::int32_t>(std::floor(y / CellSize)));
}

// The land under a change's centre and the vertex nearest to it.
VRK3Land* LocateCentre(const LandChange& change, Point3* vertex) {
    // Null when the cell has no land or the point cannot be located; the vertex is to be used only
    // when a land comes back.
    VRK3Land* land = LandUnder(change.centre.x, change.centre.y);
    if (!land || !GetRenderWorld().locatePoint || !GetRenderWorld().locatePoint(land, change.centre, vertex))
        return nullptr;
    return land;
}

// No vertices for a negative radius.
std::size_t SquareSize(std::int32_t radius) {
    if (radius < 0) return 0;
    // A radius of 2 gives a side of 5 and so 25 vertices.
    const std::size_t side = 2 * static_cast<std::size_t>(radius) + 1;
    return side * side;
}

// Calls visit(x, y, i) for the square's vertices around the centre vertex:
// x outer, y inner, 128 units apart, both bounds included.
template <class Visit> void WalkSquare(const Point3& centre, std::int32_t radius, Visit visit) {
    // The index counts up in visiting order: with radius 1 the centre vertex is i = 4 and its
    // neighbour one step up in y is i = 5. Reading and writing both rely on this order to match
    // buffer slots to vertices.
    std::size_t i = 0;
    for (std::int32_t dx = -radius; dx <= radius; ++dx)
        for (std::int32_t dy = -radius; dy <= radius; ++dy)
            visit(centre.x + VertexSpacing * static_cast<float>(dx),
                  centre.y + VertexSpacing * static_cast<float>(dy), i++);
}

// The lands a walk over the square meets, each once, in the order met. A
// square wider than a cell touches up to nine.
class TouchedLands {
public:
    // The land holding the vertex, found by the cell of its nearest whole
    // coordinates; the last one is reused while the cell stays the same.
    VRK3Land* At(float x, float y) {
        // Shifting by 13 divides by 8192 and rounds down for negative values too: -1 falls in cell
        // -1. Rounding first keeps a vertex that float error left just short of a border in the
        // right cell, so 8191.6 becomes 8192 and falls in cell 1.
        const std::int32_t gx = static_cast<std::int32_t>(std::lround(x)) >> 13;
        const std::int32_t gy = static_cast<std::int32_t>(std::lround(y)) >> 13;
        if (!found_ || gx != gridX_ || gy != gridY_) {
            // A cell without land is remembered too, so it is not looked up again while the walk
            // stays in it.
            found_ = true;
            gridX_ = gx;
            gridY_ = gy;
            land_ = GetRenderWorld().exteriorLand ? GetRenderWorld().exteriorLand(gx, gy) : nullptr;
            if (land_ && std::find(lands_.begin(), lands_.end(), land_) == lands_.end())
                lands_.push_back(land_);
        }
        return land_;
    }
    const std::vector<VRK3Land*>& All() const { return lands_; }

private:
    bool found_ = false;
    std::int32_t gridX_ = 0, gridY_ = 0;
    VRK3Land* land_ = nullptr;
    std::vector<VRK3Land*> lands_;
};

// The normals of all touched lands are done before the first mesh is rebuilt. A colour change
// passes false, since it leaves the heights as they were.
void Rebuild(const TouchedLands& lands, bool normals) {
    const RenderWorld& world = GetRenderWorld();
    if (normals && world.recalculateNormals)
        for (VRK3Land* land : lands.All())
            world.recalculateNormals(land);
    if (world.rebuildMesh)
        for (VRK3Land* land : lands.All())
            world.rebuildMesh(land);
}

void ApplyHeights(const LandChange& change) {
    Point3 centre;
    const RenderWorld& world = GetRenderWorld();
    // The buffer must match the radius exactly, as the walk below indexes it without a check of
    // its own.
    if (change.heights.size() != SquareSize(change.radius) || !world.setHeightAt ||
        !LocateCentre(change, &centre))
        return;
    TouchedLands lands;
    WalkSquare(centre, change.radius, [&](float x, float y, std::size_t i) {
        if (VRK3Land* land = lands.At(x, y)) world.setHeightAt(land, x, y, change.heights[i]);
    });
    Rebuild(lands, true);
}

void ApplyColors(const LandChange& change) {
    Point3 centre;
    const RenderWorld& world = GetRenderWorld();
    if (change.colors.size() != SquareSize(change.radius) || !world.setColorAt ||
        !LocateCentre(change, &centre))
        return;
    TouchedLands lands;
    WalkSquare(centre, change.radius, [&](float x, float y, std::size_t i) {
        if (VRK3Land* land = lands.At(x, y)) world.setColorAt(land, x, y, change.colors[i]);
    });
    Rebuild(lands, false);
}

} // namespace

void ReadRecordedState(VRK3Object* object, UndoEntry& entry) {
    entry.orientation = Point3();
    entry.position = Point3();
    entry.scale = 1.0f;
    if (!IsReference(object)) return;
    if (GetRenderWorld().getPlacement) GetRenderWorld().getPlacement(object, &entry.orientation, &entry.position);
    entry.scale = object->GetScale();
}

bool RestoreObject(VRK3Object* object, bool withDoorMarker) {
    // Only what is deleted comes back: an object recorded with a deletion
    // that never took place (a cut keeps door markers) must not count twice.
    if (!object || !object->IsDeleted()) return false;
    object->SetDeleted(false);
    if (!IsReference(object)) return true;
    Select(object);
    UseBase(object, true);
    if (withDoorMarker)
        if (VRK3Object* marker = DoorMarker(object); marker && marker->IsDeleted()) {
            // The marker goes by its own deleted flag, so one that was never deleted is not
            // attached a second time.
            marker->SetDeleted(false);
            marker->SetModified(true);
            Attach(marker);
        }
    Attach(object);
    AddReferenceContentUses(object);
    // The restored reference is saved again with the plug-in.
    object->SetModified(true);
    return true;
}

// Takes off the same counts that RestoreObject adds, so an undo and its redo cancel out. The
// selection is left alone here, as Undo and Redo empty it beforehand.
bool RemoveObject(VRK3Object* object, bool withDoorMarker) {
    if (!object || object->IsDeleted()) return false;
    object->SetDeleted(true);
    if (!IsReference(object)) return true;
    UseBase(object, false);
    if (withDoorMarker)
        if (VRK3Object* marker = DoorMarker(object); marker && !marker->IsDeleted()) {
            Release(marker);
            marker->SetDeleted(true);
            marker->SetModified(true);
        }
    object->SetModified(true);
    Release(object);
    RemoveReferenceContentUses(object);
    return true;
}

void ApplyRecordedState(const UndoEntry& state) {
    VRK3Object* reference = state.object;
    if (!IsReference(reference)) return;
    const RenderWorld& world = GetRenderWorld();
    Select(reference);
    if (world.exteriorCellAt && world.moveReferenceToCell && world.getPlacement) {
        Point3 rotation, position;
        // Read before setPlacement below overwrites it, as the current cell is found from this
        // position.
        world.getPlacement(reference, &rotation, &position);
        // Compares the cell the reference stands in now with the one it stood in when recorded. It
        // is handed over only when both exist and differ; otherwise just the placement changes.
        VRK3Cell* now = world.exteriorCellAt(reference, position);
        VRK3Cell* then = world.exteriorCellAt(reference, state.position);
        if (now && then && now != then) world.moveReferenceToCell(reference, then);
    }
    if (world.setPlacement) world.setPlacement(reference, state.orientation, state.position);
    reference->SetScale(state.scale, true);
    // The state put back is saved with the plug-in, as the move was.
    reference->SetModified(true);
}

void ReadLandState(std::int32_t action, LandChange& change) {
    const RenderWorld& world = GetRenderWorld();
    Point3 centre;
    switch (action) {
    case UndoList::LandHeights:
        // Buffers the caller has already filled are kept, so a change can bring heights taken
        // before the land was altered.
        if (!change.heights.empty() || !world.heightAt || !LocateCentre(change, &centre)) return;
        // The walk starts from the located vertex, not from the brush point, just as ApplyHeights
        // does when it writes the values back.
        change.heights.resize(SquareSize(change.radius));
        WalkSquare(centre, change.radius,
                   [&](float x, float y, std::size_t i) { change.heights[i] = world.heightAt(x, y); });
        break;
    case UndoList::LandColors:
        if (!change.colors.empty() || !world.colorAt || !LocateCentre(change, &centre)) return;
        change.colors.assign(SquareSize(change.radius), 0);
        WalkSquare(centre, change.radius,
                   [&](float x, float y, std::size_t i) { change.colors[i] = world.colorAt(x, y); });
        break;
    case UndoList::LandTexture: {
        // Read afresh each time, unlike the buffers; -1 stays when no land is found.
        change.textureIndex = -1;
        VRK3Land* land = LocateCentre(change, &centre);
        if (land && world.textureIndexAt) change.textureIndex = world.textureIndexAt(land, centre);
        break;
    }
    default:
        break;
    }
}

void ApplyLandState(const UndoEntry& state) {
    switch (state.action) {
    case UndoList::LandHeights:
        ApplyHeights(state.land);
        break;
    case UndoList::LandColors:
        ApplyColors(state.land);
        break;
    case UndoList::LandTexture:
        if (VRK3Land* land = LandUnder(state.land.centre.x, state.land.centre.y);
            land && GetRenderWorld().paintTexture)
            GetRenderWorld().paintTexture(land, state.land.textureIndex, state.land);
        break;
    default:
        break;
    }
}
