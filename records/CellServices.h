#pragma once
// What the store needs to know of the world's cells and references, whose
// classes live in the world library above it: the world installs these at
// start-up. Without them the store knows no cell's place or references (every
// cell counts as an interior without references).
#include <cstdint>

class ObjectList;
class VRK3Form;
class VRK3Object;

struct CellServices {
    bool (*isInterior)(VRK3Form* cell) = nullptr;
    void (*getGrid)(VRK3Form* cell, int32_t* x, int32_t* y) = nullptr;
    // A new cell with the name: an interior (flags 1, grid 0, 0) or an
    // exterior at (x, y) (flags 2).
    VRK3Form* (*makeCell)(const char* name, bool interior, int32_t x, int32_t y) = nullptr;
    // The cell's two reference lists: 0 the objects, 1 the actors.
    ObjectList* (*references)(VRK3Form* cell, int list) = nullptr;
    bool (*hasMovedReferences)(VRK3Form* cell) = nullptr;
};
void SetCellServices(const CellServices& services);
const CellServices& GetCellServices();
