/*
 * Fills the shell's table of world hooks with functions that forward to a VRK object. The shell
 * passes generic forms and plain float arrays, which are turned into cells and points here before
 * the call. Hooks that take a world accept null: they then do nothing, or return null or an empty
 * string.
 */
#include "shell/WorldObject.h"

#include "records/DataHandler.h"
#include "render/SceneRoots.h"
#include "shell/ShellHooks.h"
#include "world/LandTexture.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

namespace {

// Cells reach the shell as forms; anything else is no cell.
VRK3Cell* AsCell(VRK3Form* form) {
    // The cast gives null for a null form as well as for a form of another kind, so callers need
    // one test for both.
    return dynamic_cast<VRK3Cell*>(form);
}

Point3 PointOf(const float position[3]) {
    // A null position becomes a default Point3, so the hooks built on this can be called without
    // one.
    return position ? Point3{position[0], position[1], position[2]} : Point3{};
}

VRK* CreateWorld(const char* dataFolder, EditorSceneRoots* roots) {
    // Without scene roots the world is still created, with null for all of its scene arguments.
    if (!roots) return new VRK(dataFolder, nullptr, nullptr, nullptr, nullptr, nullptr);
    return new VRK(dataFolder, roots->objectRoot.Get(), nullptr, roots->landscapeRoot.Get(),
                   roots->directionalLight, roots->fog);
}

bool ReferencePosition(VRK3Form* form, const char* objectID, float position[3]) {
    VRK3Cell* cell = AsCell(form);
    if (!cell || !position) return false;
    VRK3Reference* reference =
        objectID ? cell->FindReferenceByObjectID(objectID, true) : cell->GetFirstReference();
    if (!reference) return false;
    const Point3 at = reference->GetPosition();
    position[0] = at.x;
    position[1] = at.y;
    position[2] = at.z;
    return true;
}

} // namespace

void InstallWorldObject() {
    WorldHooks hooks;
    hooks.create = &CreateWorld;
    // Counterpart of the create hook, which allocates with new; deleting null does nothing.
    hooks.destroy = [](VRK* world) { delete world; };
    hooks.dataHandler = [](VRK* world) { return world ? world->GetDataHandler() : nullptr; };
    hooks.gameSettings = [](DataHandler* handler) -> void* {
        return handler ? handler->GetGameSettings() : nullptr;
    };
    hooks.updateLighting = [](VRK* world, VRK3Form* cell) {
        // A form that is no cell arrives as null here, and the lighting is still updated.
        if (world) world->UpdateLighting(AsCell(cell));
    };
    hooks.setShowCollision = [](VRK* world, bool show, bool wireframe) {
        if (world) world->SetShowCollision(show, wireframe);
    };
    hooks.currentCell = [](VRK* world) -> VRK3Form* { return world ? world->GetCurrentCell() : nullptr; };
    hooks.setInteriorCell = [](VRK* world, VRK3Form* cell, const float position[3]) {
        // Unlike the lighting hook, this one skips the call altogether when the form is no cell.
        if (world && AsCell(cell)) world->SetInteriorCell(AsCell(cell), PointOf(position));
    };
    hooks.jumpToExteriorPosition = [](VRK* world, const float position[3]) {
        if (world) world->JumpToExteriorPosition(PointOf(position), false);
    };
    hooks.referencePosition = &ReferencePosition;
    hooks.sceneStatistics = [](VRK* world, VRK3Form* cell) {
        return world ? std::string(world->GetSceneStatistics(AsCell(cell))) : std::string();
    };
    // The brush's texture belongs to the data being unloaded.
    hooks.clearSelectedLandTexture = [] { SelectedLandTexture = nullptr; };
    hooks.currentInterior = [](VRK* world) -> VRK3Form* {
        return world ? world->GetCurrentInterior() : nullptr;
    };
    hooks.setExteriorPosition = [](VRK* world, const float position[3]) {
        if (world) world->SetExteriorPosition(PointOf(position));
    };
    hooks.reloadExteriorGrid = [](VRK* world, bool full) {
        if (world) world->ReloadExteriorGrid(full);
    };
    hooks.updateWater = [](VRK* world) {
        if (world) world->UpdateWater();
    };
    SetWorldHooks(hooks);
}
