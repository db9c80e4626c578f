#pragma once
// What the shell needs of the parts of the editor that come later: the world
// object, the render window's undo list and camera, the Cell View and the
// script compiler. Each is a registration point that its own part fills when
// it lands; until then the shell works without it (it keeps a data handler of
// its own, and nothing is undone or shown in 3D).
#include <string>

class DataHandler;
class ScriptCompiler;
class UndoList;
class VRK;
class VRK3Form;
class VRK3Object;
struct EditorSceneRoots;

// The world object: it owns the data handler and keeps the cells around the
// camera attached under the scene roots.
struct WorldHooks {
    VRK* (*create)(const char* dataFolder, EditorSceneRoots* roots) = nullptr;
    void (*destroy)(VRK* world) = nullptr; // unloads every cell and destroys its data handler
    DataHandler* (*dataHandler)(VRK* world) = nullptr;
    // The game-setting table of the data handler, kept as TheGameSettings.
    void* (*gameSettings)(DataHandler* handler) = nullptr;
    void (*updateLighting)(VRK* world, VRK3Form* cell) = nullptr; // cell null: the default light
    void (*setShowCollision)(VRK* world, bool show, bool wireframe) = nullptr;
    VRK3Form* (*currentCell)(VRK* world) = nullptr;
    // Makes the interior current with the camera at the point.
    void (*setInteriorCell)(VRK* world, VRK3Form* cell, const float position[3]) = nullptr;
    void (*jumpToExteriorPosition)(VRK* world, const float position[3]) = nullptr;
    // The position of the cell's reference to the object (null: its first
    // reference); false when it has none.
    bool (*referencePosition)(VRK3Form* cell, const char* objectID, float position[3]) = nullptr;
    std::string (*sceneStatistics)(VRK* world, VRK3Form* cell) = nullptr;
    void (*clearSelectedLandTexture)() = nullptr;
    // The interior the world shows, null while it shows the exterior grid.
    VRK3Form* (*currentInterior)(VRK* world) = nullptr;
    // Leaves an interior for the exterior grid around the point.
    void (*setExteriorPosition)(VRK* world, const float position[3]) = nullptr;
    // Loads the exterior grid around the current position again (full: every
    // cell, also those already loaded), so restored references appear.
    void (*reloadExteriorGrid)(VRK* world, bool full) = nullptr;
    // The water plane follows the current cell's water.
    void (*updateWater)(VRK* world) = nullptr;
};

// The render window's undo list.
struct EditingHooks {
    UndoList* (*createUndoList)() = nullptr;
    void (*destroyUndoList)(UndoList* list) = nullptr;
    void (*clearUndoList)(UndoList* list) = nullptr;
};

// The render window's camera, for the start position kept in the ini file.
struct RenderViewHooks {
    // Translation and rotation (rows) of the camera; false without one.
    bool (*getCamera)(float translation[3], float rotation[9]) = nullptr;
    void (*setCameraRotation)(const float rotation[9]) = nullptr;
    // Moves the view to the point and selects the reference there (null: none).
    void (*jumpTo)(const float position[3], VRK3Object* reference) = nullptr;
};

// The Cell View's selection of the cell at a position.
struct CellViewHooks {
    void (*updateForPosition)(const float position[3], bool refresh) = nullptr;
};

// The long-lived script compiler, made first at start-up and destroyed after
// the main loop.
struct ScriptCompilerHooks {
    ScriptCompiler* (*create)() = nullptr;
    void (*destroy)(ScriptCompiler* compiler) = nullptr;
};

void SetWorldHooks(const WorldHooks& hooks);
const WorldHooks& GetWorldHooks();
void SetEditingHooks(const EditingHooks& hooks);
const EditingHooks& GetEditingHooks();
void SetRenderViewHooks(const RenderViewHooks& hooks);
const RenderViewHooks& GetRenderViewHooks();
void SetCellViewHooks(const CellViewHooks& hooks);
const CellViewHooks& GetCellViewHooks();
void SetScriptCompilerHooks(const ScriptCompilerHooks& hooks);
const ScriptCompilerHooks& GetScriptCompilerHooks();
