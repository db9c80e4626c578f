#pragma once
// What the store needs to know of the world's cells and references, whose
// classes live in the world library above it: the world installs these at
// start-up. Without them the store knows no cell's place or references (every
// cell counts as an interior without references).
#include <cstdint>

class DataHandler;
class NiAVObject;
class ObjectList;
struct Point3;
class VRK3File;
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
    // The object references with item data (0), lock data (1) or a door
    // destination (2), for the reference statistics.
    int (*referenceExtras)(DataHandler* handler, int kind) = nullptr;
    // Whether the cell holds a moved-reference record for the reference.
    bool (*findMovedReference)(VRK3Form* cell, VRK3Object* reference) = nullptr;
    // The cell of the file's last CELL record while the file loads (the LAND
    // and PGRD records that follow belong to it), or null.
    VRK3Form* (*currentCell)(VRK3File* file) = nullptr;
    // The interior the world shows, or null while it shows the exterior.
    VRK3Form* (*currentInterior)() = nullptr;
    // Places a reference of the object (DataHandler::CreateReference).
    VRK3Object* (*createReference)(DataHandler* handler, VRK3Object* object, Point3* position, Point3* vector,
                                   bool* cellCreated, VRK3Object* reference, VRK3Form* cell) = nullptr;
    // Marks deleted the cell's duplicate references; their number.
    std::uint32_t (*removeDuplicateReferences)(VRK3Form* cell) = nullptr;
    // The highest local number a reference of the cell already carries that
    // a save into the file keeps, so that new numbers never repeat one.
    std::uint32_t (*highestReferenceNumber)(VRK3Form* cell, VRK3File* file) = nullptr;
    // Writes one reference's sub-records in the plain form (the player's
    // save-game reference); false when it is not to be written.
    bool (*saveReference)(VRK3Object* reference, VRK3File* file) = nullptr;
    // The destination marker of a door reference, or null.
    VRK3Object* (*doorMarker)(VRK3Object* reference) = nullptr;
    // What unloading a cell that leaves the view does to its land, path grid
    // and scene nodes beyond the references (data of the active file and
    // modified data stay in memory).
    void (*releaseCell)(VRK3Form* cell, VRK3File* activeFile) = nullptr;

    // The land of an exterior cell (null for none) and its height data.
    VRK3Form* (*getLand)(VRK3Form* cell) = nullptr;
    // The cell's land as it is: null where getLand would make one.
    VRK3Form* (*landIfAny)(VRK3Form* cell) = nullptr;
    // The cell's path grid, or null.
    VRK3Form* (*getPathGrid)(VRK3Form* cell) = nullptr;
    // Gives the cell a land read from a file; a previous land is destroyed.
    void (*setLand)(VRK3Form* cell, VRK3Form* land) = nullptr;
    // The scene node of a land, null while its scene is not built.
    NiAVObject* (*landSceneNode)(VRK3Form* land) = nullptr;
    bool (*isLandLoaded)(VRK3Form* land) = nullptr;
    void (*loadLandData)(VRK3Form* land) = nullptr;
    void (*unloadLandData)(VRK3Form* land) = nullptr;
    // Compares the land's edges with its eight neighbours (any may be null), in
    // the order (x-1, y+1), (x, y+1), (x+1, y+1), (x-1, y), (x+1, y), (x-1, y-1),
    // (x, y-1), (x+1, y-1); false on a mismatch (reported by the land).
    bool (*repairEdgeVertices)(VRK3Form* land, VRK3Form* const neighbours[8]) = nullptr;
};
void SetCellServices(const CellServices& services);
const CellServices& GetCellServices();

// Whether a record of one object kind uses an object (a leveled list's entry,
// an inventory, an AI package, an enchantment): each user kind registers its
// test, so marking the users of an edited object modified needs no knowledge
// of their classes. Null removes the test of the kind.
using ObjectUseTest = bool (*)(VRK3Object* user, VRK3Object* object);
void SetObjectUseTest(std::uint32_t userTag, ObjectUseTest test);
// Marks the dialogue responses (and their topics) that name or are spoken by
// the object; installed by the dialogue library.
using DialogueUseMarker = void (*)(VRK3Object* object);
void SetDialogueUseMarker(DialogueUseMarker marker);
