#include "render/RenderWorldServices.h"

#include "engine/NiNode.h"
#include "records/DataHandler.h"
#include "records/ObjectList.h"
#include "records/VRK3File.h"
#include "render/RenderWorld.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldPlacement.h"

namespace {

VRK3Reference* AsReference(VRK3Object* object) {
    return object && object->GetTag() == MakeTag("REFR") ? static_cast<VRK3Reference*>(object) : nullptr;
}

std::vector<VRK3Object*> CellReferences(VRK3Cell* cell) {
    std::vector<VRK3Object*> references;
    if (!cell) return references;
    for (int list : {0, 1})
        for (VRK3Object* at = cell->GetReferenceList(list).First(); at; at = ObjectList::Next(at))
            references.push_back(at);
    return references;
}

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
    placement->rotation = placement->appliedRotation = rotation;
    placement->position = placement->appliedPosition = position;
    if (NiAVObject* node = reference->GetSceneNodeIfAny()) {
        node->SetRotate(reference->GetRotationMatrix());
        node->SetTranslate(position);
        node->Update(0.0f, true, true);
    }
}

VRK3Cell* ExteriorCellAt(VRK3Object* object, const Point3& position) {
    VRK3Reference* reference = AsReference(object);
    VRK3Cell* cell = reference ? reference->GetCell() : nullptr;
    if (cell && cell->IsInterior()) return nullptr;
    VRK* world = VRK::Current();
    DataHandler* handler = world ? world->GetDataHandler() : nullptr;
    if (!handler) return nullptr;
    bool created = false;
    return static_cast<VRK3Cell*>(
        handler->GetOrCreateExteriorCell(position.x, position.y, position.z, &created));
}

void MoveToCell(VRK3Object* object, VRK3Cell* cell) {
    if (VRK3Reference* reference = AsReference(object); reference && cell)
        MoveReferenceToCell(cell, reference);
}

void AttachToCell(VRK3Object* object) {
    VRK3Reference* reference = AsReference(object);
    VRK3Cell* cell = reference ? reference->GetCell() : nullptr;
    if (!cell) return;
    NiNode* cellNode = cell->Get3DNodeIfAny();
    NiAVObject* node = reference->GetSceneNode();
    if (!cellNode || !node) return;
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

} // namespace

void InstallRenderWorldServices() {
    RenderWorld world = GetRenderWorld();
    world.cellReferences = &CellReferences;
    world.getPlacement = &GetPlacement;
    world.setPlacement = &SetPlacement;
    world.exteriorCellAt = &ExteriorCellAt;
    world.moveReferenceToCell = &MoveToCell;
    world.attachToCell = &AttachToCell;
    world.release3D = &Release3D;
    world.doorMarker = &DoorMarker;
    SetRenderWorld(world);
}
