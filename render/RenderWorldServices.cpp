/*
 * Carries out the render window's world services on the real cells, references and lands.
 * InstallRenderWorldServices puts the functions into the shared table, through which they are then
 * called. Those that take an object pass it through AsReference first, so null or an object that
 * is no reference is mostly answered with nothing. The land functions accept a null land in the
 * same way, and a height or colour that was written also marks the lands around it as modified.
 */
#include "render/RenderWorldServices.h"

#include "engine/NiNode.h"
#include "records/DataHandler.h"
#include "records/ObjectList.h"
#include "records/VRK3File.h"
#include "render/RenderWorld.h"
#include "render/UndoList.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/LandTexture.h"
#include "world/VRK3Land.h"
#include "world/VRK3Reference.h"
#include "world/WorldPlacement.h"

#include <cmath>

namespace {

// The tag decides the cast: null and objects with another tag both come back as null, so callers
// need a single test.
VRK3Reference* AsReference(VRK3Object* object) {
    return object && object->GetTag() == MakeTag("REFR") ? static_cast<VRK3Reference*>(object) : nullptr;
}

std::vector<VRK3Object*> CellReferences(VRK3Cell* cell) {
    std::vector<VRK3Object*> references;
    if (!cell) return references;
    // List 0 is gathered whole before list 1, which gives the order RenderWorld.h promises.
    for (int list : {0, 1})
        for (VRK3Object* at = cell->GetReferenceList(list).First(); at; at = ObjectList::Next(at))
            references.push_back(at);
    return references;
}

// Either output may be null when the caller wants just the other one. On false neither is written.
bool GetPlacement(VRK3Object* object, Point3* rotation, Point3* position) {
    VRK3Reference* reference = AsReference(object);
    if (!reference) return false;
    if (rotation) *rotation = reference->GetRotation();
    if (position) *position = reference->GetStoredPosition();
    return true;
}

void SetPlacement(VRK3Object* object, const Point3& rotation, const Point3& position) {
    VRK3Reference* reference = AsReference(object);
    if (!reference) return;
    VRK3Reference::Placement* placement = reference->GetPlacement();
    // The working and the applied values are set together so that they agree. This comes before
    // the node is touched, because the node's matrix is asked of the reference afterwards.
    placement->rotation = placement->appliedRotation = rotation;
    placement->position = placement->appliedPosition = position;
    // A reference without a scene node keeps the new placement as numbers only.
    if (NiAVObject* node = reference->GetSceneNodeIfAny()) {
        node->SetRotate(reference->GetRotationMatrix());
        node->SetTranslate(position);
        node->Update(0.0f, true, true);
    }
}

VRK3Cell* ExteriorCellAt(VRK3Object* object, const Point3& position) {
    VRK3Reference* reference = AsReference(object);
    VRK3Cell* cell = reference ? reference->GetCell() : nullptr;
    // Only a cell known to be an interior stops the search; a reference that lies in no cell yet
    // goes on to the lookup by position.
    if (cell && cell->IsInterior()) return nullptr;
    VRK* world = VRK::Current();
    DataHandler* handler = world ? world->GetDataHandler() : nullptr;
    if (!handler) return nullptr;
    // The call needs somewhere to report a newly made cell; the answer is not used here.
    bool created = false;
    return static_cast<VRK3Cell*>(
        handler->GetOrCreateExteriorCell(position.x, position.y, position.z, &created));
}

void MoveToCell(VRK3Object* object, VRK3Cell* cell) {
    // The cell comes first in the world's call, the other way round from this service.
    if (VRK3Reference* reference = AsReference(object); reference && cell)
        MoveReferenceToCell(cell, reference);
}

void AttachToCell(VRK3Object* object) {
    VRK3Reference* reference = AsReference(object);
    VRK3Cell* cell = reference ? reference->GetCell() : nullptr;
    if (!cell) return;
    // Without a node for the cell there is nothing to attach to, and the reference is left as it
    // is.
    NiNode* cellNode = cell->Get3DNodeIfAny();
    NiAVObject* node = reference->GetSceneNode();
    if (!cellNode || !node) return;
    // A node already under this cell is not attached a second time, but it is still updated.
    if (node->GetParent() != cellNode) cellNode->AttachChild(node);
    node->Update(0.0f, true, true);
}

void Release3D(VRK3Object* object) {
    if (VRK3Reference* reference = AsReference(object)) reference->SetSceneNode(nullptr);
}

VRK3Object* DoorMarker(VRK3Object* object) {
    VRK3Reference* reference = AsReference(object);
    VRK3DoorDestination* destination = reference ? reference->GetDoorDestination() : nullptr;
    return destination ? destination->marker : nullptr;
}

VRK3Land* ExteriorLand(std::int32_t gridX, std::int32_t gridY) {
    return VRK3Land::FindLandAt(gridX, gridY);
}

// The vertex may be null when the caller only asks whether the point lies on the land; on false it
// is left untouched.
bool LocatePoint(VRK3Land* land, const Point3& point, Point3* vertex) {
    LandLocation location;
    if (!land || !land->LocatePoint(location, point, false)) return false;
    if (vertex) *vertex = location.vertexPosition;
    return true;
}

float HeightAt(float x, float y) {
    // Zero is the answer without a world, and also when the lookup leaves the height unwritten.
    // The z of the point passed in is just a filler.
    float height = 0.0f;
    if (VRK* world = VRK::Current()) world->GetLandHeightAt(Point3(x, y, 0.0f), height);
    return height;
}

std::uint32_t ColorAt(float x, float y) {
    PackedColor color;
    if (VRK* world = VRK::Current()) world->GetLandColorAt(Point3(x, y, 0.0f), color);
    return color.argb;
}

// A vertex on a land border is held by every land that meets there: all of
// them are written, so they are all saved.
void MarkLandsAt(float x, float y) {
    // Looks one unit to each side of the vertex, with lands 8192 units wide. At the corner (8192,
    // 0) x gives lands 0 and 1 and y gives -1 and 0, so four lands are marked; at (4096, 4096) all
    // four looks find land (0, 0). The floor matters below zero: -1 / 8192 must give -1, where a
    // bare cast would give 0.
    for (float dx : {-1.0f, 1.0f})
        for (float dy : {-1.0f, 1.0f})
            if (VRK3Land* land = VRK3Land::FindLandAt(static_cast<std::int32_t>(std::floor((x + dx) / 8192.0f)),
                                                      static_cast<std::int32_t>(std::floor((y + dy) / 8192.0f))))
                land->MarkModified();
}

// Every copy of a border vertex in the neighbouring blocks and lands is
// written too, so the lands stay joined.
void SetHeightAt(VRK3Land* land, float x, float y, float height) {
    // The lands are marked only when the write reports success, so a refused one leaves them
    // unmodified.
    if (land && land->SetHeightAt(false, Point3(x, y, 0.0f), height, false)) MarkLandsAt(x, y);
}

void SetColorAt(VRK3Land* land, float x, float y, std::uint32_t color) {
    if (land && land->SetColorAt(Point3(x, y, 0.0f), PackedColor(color), false)) MarkLandsAt(x, y);
}

void RecalculateNormals(VRK3Land* land) {
    if (land) land->RecalculateNormals();
}

void RebuildMesh(VRK3Land* land) {
    // A land without its arrays is skipped. The neighbours are a local value passed by address for
    // the length of the call.
    if (!land || !land->HasArrays()) return;
    const VRK3Land::Neighbours neighbours = land->GetNeighbourLands();
    land->RebuildMesh(true, &neighbours);
}

std::int32_t TextureIndexAt(VRK3Land* land, const Point3& vertex) {
    LandLocation location;
    if (!land || !land->LocatePoint(location, vertex, false)) return -1;
    // Squares are numbered through the whole land, block after block: square 5 of block 2 has the
    // index 2 * SquaresPerBlock + 5.
    const std::uint16_t position = land->GetTextureIndex(location.block * LandGrid::SquaresPerBlock + location.square);
    // A stored number with no texture behind it is reported as -1, which PaintTexture turns back
    // into no texture.
    return VRK3Land::FindTextureAt(position) ? static_cast<std::int32_t>(position) : -1;
}

// Undo and redo of a texture change: the square is painted again with the
// recorded texture, as the brush would paint it, keeping the user's choice.
void PaintTexture(VRK3Land* land, std::int32_t textureIndex, const LandChange& change) {
    if (!land) return;
    // The brush paints with the global SelectedLandTexture, so that is swapped for the one call
    // and put back. A return added in between would leave the user's choice changed.
    LandTexture* const kept = SelectedLandTexture;
    // The range is tested before the index is narrowed to 16 bits; otherwise 65536 would become 0
    // and pick the texture at position 0.
    SelectedLandTexture = textureIndex < 0 || textureIndex > 0xFFFE
                              ? nullptr
                              : VRK3Land::FindTextureAt(static_cast<std::uint16_t>(textureIndex));
    land->PaintTexture(change.centre);
    SelectedLandTexture = kept;
}

} // namespace

void InstallRenderWorldServices() {
    // Starts from a copy of the current table, so an entry not set below keeps its value. The copy
    // takes effect only when it is handed back at the end.
    RenderWorld world = GetRenderWorld();
    world.cellReferences = &CellReferences;
    world.getPlacement = &GetPlacement;
    world.setPlacement = &SetPlacement;
    world.exteriorCellAt = &ExteriorCellAt;
    world.moveReferenceToCell = &MoveToCell;
    world.attachToCell = &AttachToCell;
    world.release3D = &Release3D;
    world.doorMarker = &DoorMarker;
    world.exteriorLand = &ExteriorLand;
    world.locatePoint = &LocatePoint;
    world.heightAt = &HeightAt;
    world.colorAt = &ColorAt;
    world.setHeightAt = &SetHeightAt;
    world.setColorAt = &SetColorAt;
    world.recalculateNormals = &RecalculateNormals;
    world.rebuildMesh = &RebuildMesh;
    world.textureIndexAt = &TextureIndexAt;
    world.paintTexture = &PaintTexture;
    SetRenderWorld(world);
}
