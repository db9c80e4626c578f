#pragma once
// What the render window's selection and undo list need of the world: the
// references of a cell, where placed references stand and which cell holds
// them, their scene nodes, a door's destination marker, and the landscape's
// heights, colours and texture paint. The world fills these in when it is
// built; until then each does nothing and answers none, so the rubber band
// finds no references in cells and the undo list keeps only its records'
// deleted flags, scales and use counts.
#include "engine/Point3.h"

#include <cstdint>
#include <vector>

class VRK3Cell;
class VRK3Land;
class VRK3Object;
struct LandChange;

struct RenderWorld {
    // A cell's references: its other references first, then its actors.
    std::vector<VRK3Object*> (*cellReferences)(VRK3Cell* cell) = nullptr;
    // A placed reference's placed rotation (radians) and position.
    bool (*getPlacement)(VRK3Object* reference, Point3* rotation, Point3* position) = nullptr;
    // Sets the working and placed rotation and position of a reference, and
    // its scene node's rotation and translation (the node is updated).
    void (*setPlacement)(VRK3Object* reference, const Point3& rotation, const Point3& position) = nullptr;
    // The exterior cell under a position, made when missing; null for a
    // reference that lies in an interior, which never changes cell by moving.
    VRK3Cell* (*exteriorCellAt)(VRK3Object* reference, const Point3& position) = nullptr;
    void (*moveReferenceToCell)(VRK3Object* reference, VRK3Cell* cell) = nullptr;
    // Attaches a reference's model under its cell's scene node again, when it
    // lies in a cell; releases its scene data.
    void (*attachToCell)(VRK3Object* reference) = nullptr;
    void (*release3D)(VRK3Object* reference) = nullptr;
    // The marker reference of a door reference's destination, or null.
    VRK3Object* (*doorMarker)(VRK3Object* reference) = nullptr;

    // The land of the exterior cell at a grid point, or null.
    VRK3Land* (*exteriorLand)(std::int32_t gridX, std::int32_t gridY) = nullptr;
    // The world position of the land vertex nearest to a point; false when
    // the point is not on that land.
    bool (*locatePoint)(VRK3Land* land, const Point3& point, Point3* vertex) = nullptr;
    float (*heightAt)(float x, float y) = nullptr;
    std::uint32_t (*colorAt)(float x, float y) = nullptr;
    void (*setHeightAt)(VRK3Land* land, float x, float y, float height) = nullptr;
    void (*setColorAt)(VRK3Land* land, float x, float y, std::uint32_t color) = nullptr;
    void (*recalculateNormals)(VRK3Land* land) = nullptr;
    void (*rebuildMesh)(VRK3Land* land) = nullptr;
    // The index of the land texture at a vertex in the store's land-texture
    // list, -1 for none.
    std::int32_t (*textureIndexAt)(VRK3Land* land, const Point3& vertex) = nullptr;
    // Paints the change's square with the land texture of that index (none
    // for -1 or an index past the list) as the current paint texture, and
    // puts the previous paint texture back afterwards.
    void (*paintTexture)(VRK3Land* land, std::int32_t textureIndex, const LandChange& change) = nullptr;
};

// Returns the services replaced.
RenderWorld SetRenderWorld(const RenderWorld& world);
const RenderWorld& GetRenderWorld();
