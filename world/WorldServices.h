#pragma once
// What the cells and references ask of the parts of the world that later
// work builds: the world object (the grid of loaded cells and the current
// interior), the land and path-grid records, the regions and the editor's view
// flags. Each is a registration point filled by its owner; until then the
// fallback named with it holds.
#include <cstdint>

class VRK3Cell;
class VRK3File;
class VRK3Form;
class VRK3Object;
struct Point3;

struct WorldServices {
    // The interior the world shows, or null (fallback: the exterior is shown).
    VRK3Cell* (*currentInterior)() = nullptr;
    // The land height under a world position; false where there is no land
    // (fallback: no land anywhere).
    bool (*landHeightAt)(const Point3& position, float* height) = nullptr;
    // Whether editor markers are shown (view flag 0x8; fallback: hidden).
    bool (*markersShown)() = nullptr;
    // Whether a reference is in the render window's selection (fallback: none is).
    bool (*isSelected)(VRK3Object* reference) = nullptr;

    // A new empty land at a grid position (fallback: lands are not made).
    VRK3Form* (*makeLand)(int32_t x, int32_t y) = nullptr;
    // Whether a land carries data (its data flags 0x1, 0x2 or 0x4).
    bool (*landHasData)(VRK3Form* land) = nullptr;
    // A path grid's scene node is attached again to its cell (renaming it).
    void (*reattachPathGrid)(VRK3Form* grid) = nullptr;
    // What unloading a cell does to its land and path grid (data of the
    // active file and modified data stay).
    void (*releaseCellContents)(VRK3Cell* cell, VRK3File* activeFile) = nullptr;
    // A region's display name (FNAM), or null (fallback: its ID).
    const char* (*regionName)(VRK3Form* region) = nullptr;
};
// Returns the services replaced.
WorldServices SetWorldServices(const WorldServices& services);
const WorldServices& GetWorldServices();
