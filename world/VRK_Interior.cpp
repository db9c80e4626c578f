// Interiors: showing one, leaving it for the exterior, and what the water
// plane needs of it.
#include "world/VRK.h"

#include "records/DataHandler.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/VRK3Reference.h"
#include "world/WorldViewHooks.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Effects come off even when node hangs under some other parent, but it is detached only if root
// itself is its parent. A plain NiAVObject fails the cast and is merely detached.
void LeaveScene(NiNode* root, NiAVObject* node) {
    if (!node) return;
    if (auto* asNode = dynamic_cast<NiNode*>(node)) asNode->DetachAllEffects();
    if (root && node->GetParent() == root) root->DetachChild(node);
}

} // namespace

// A null cell gives the default InteriorWater. The height is filled in whether or not the HasWater
// flag is set, so callers must test hasWater before using it.
VRK::InteriorWater VRK::DescribeInteriorWater(VRK3Cell* cell) {
    InteriorWater water;
    if (!cell) return water;
    water.hasWater = (cell->GetCellFlags() & VRK3Cell::HasWater) != 0;
    water.height = cell->GetWaterHeight();
    if (VRK3Reference* first = cell->GetFirstReference()) {
        water.hasReference = true;
        water.referencePosition = first->GetPosition();
    }
    return water;
}

// Hiding ignores point and takes each loaded cell out of both roots without unloading it. Showing
// puts back only nodes that have no parent, so nothing is attached twice. All loaded land returns,
// but objects return only within two cells of point: with x = 3, grid columns 1 to 5 qualify.
void VRK::ShowExteriorGrid(bool hide, const Point3& point) {
    const std::int32_t x = CellCoordinate(point.x), y = CellCoordinate(point.y);
    for (CellSlot& slot : slots_) {
        if (slot.state != CellSlot::Loaded || !slot.cell) continue;
        VRK3Cell* cell = slot.cell;
        auto* land = static_cast<VRK3Land*>(cell->GetLandIfAny());
        NiNode* landNode = land ? land->GetLandNode() : nullptr;
        if (hide) {
            LeaveScene(landscapeRoot_, landNode);
            LeaveScene(objectRoot_, cell->Get3DNodeIfAny());
            continue;
        }
        if (landNode && landscapeRoot_ && !landNode->GetParent()) landscapeRoot_->AttachChild(landNode);
        NiNode* node = cell->Get3DNode();
        if (objectRoot_ && !node->GetParent() && std::abs(cell->GetGridX() - x) <= 2 &&
            std::abs(cell->GetGridY() - y) <= 2)
            objectRoot_->AttachChild(node);
    }
}

// Asking for the interior already shown only resets the progress. A null cell takes the old
// interior out of the scene and stops there; the exterior grid is brought back by
// SetExteriorPosition.
void VRK::SetInteriorCell(VRK3Cell* cell, const Point3& point) {
    BeginProgress(0);
    if (cell == interior_) return;
    // Both tests are needed: once a grid position is saved, a further interior must not overwrite
    // it, because gridX_ and gridY_ then hold coordinates taken from an interior point.
    const bool fromExterior = savedGridX_ == NoGrid && !interior_;
    if (interior_) {
        TouchInteriorBuffer(interior_);
        ClearCellLights(interior_);
        LeaveScene(objectRoot_, interior_->Get3DNodeIfAny());
    }
    interior_ = cell;
    if (!cell) return;
    if (fromExterior) {
        // The grid position has to be saved before gridX_ and gridY_ are overwritten below.
        savedGridX_ = gridX_;
        savedGridY_ = gridY_;
        ShowExteriorGrid(true, point);
        if (landscapeRoot_) landscapeRoot_->SetAppCulled(true);
    }
    gridX_ = CellCoordinate(point.x);
    gridY_ = CellCoordinate(point.y);

    NiNode* node = cell->Get3DNode();
    if (objectRoot_ && node->GetParent() != objectRoot_) objectRoot_->AttachChild(node);
    BeginProgress(cell->GetReferenceCount());
    AttachCellReferences(node, nullptr, cell);
    PurgeTextureMap();
    if (dataHandler_) dataHandler_->CloseAllFiles();
    node->UpdateProperties();
    node->UpdateEffects();
    ApplyCellLights(cell, nullptr);
    UpdateLighting(cell);
    AttachPathGridHook(cell);
    UpdateWater();
}

// The interior is taken down first, while interior_ still points to it, and then cleared so that
// the water, move and lighting steps run as for an exterior.
void VRK::SetExteriorPosition(const Point3& point) {
    if (interior_) {
        TouchInteriorBuffer(interior_);
        ClearCellLights(interior_);
        LeaveScene(objectRoot_, interior_->Get3DNodeIfAny());
        interior_ = nullptr;
        if (savedGridX_ != NoGrid) {
            // The grid's cells stayed loaded while hidden: they are only shown again.
            if (!exteriorBuffer_.empty() && exteriorBuffer_.front()) {
                gridX_ = savedGridX_;
                gridY_ = savedGridY_;
                ShowExteriorGrid(false, point);
            } else {
                // With no first buffered exterior cell the saved position is dropped instead of
                // restored, so MoveTo starts from NoGrid.
                gridX_ = gridY_ = NoGrid;
            }
            savedGridX_ = savedGridY_ = NoGrid;
        } else if (!HasLandAt(point)) {
            gridX_ = gridY_ = NoGrid;
        }
        if (landscapeRoot_) landscapeRoot_->SetAppCulled(false);
    }
    UpdateWater();
    MoveTo(point);
    UpdateLighting(nullptr);
    if (objectRoot_) {
        objectRoot_->UpdateProperties();
        objectRoot_->UpdateEffects();
    }
}

// Repeats the attaching and lighting half of SetInteriorCell for the current interior, leaving the
// grid position, progress, texture map and open files alone.
void VRK::ReattachInteriorCell() {
    if (!interior_) return;
    NiNode* node = interior_->Get3DNode();
    if (objectRoot_ && node->GetParent() != objectRoot_) objectRoot_->AttachChild(node);
    AttachCellReferences(node, nullptr, interior_);
    node->UpdateProperties();
    node->UpdateEffects();
    ApplyCellLights(interior_, nullptr);
    UpdateLighting(interior_);
    UpdateWater();
}
