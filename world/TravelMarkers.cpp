/*
 * Gives the actor library a table of functions that create, move, hide, show and delete marker
 * references. Creating and loading share one helper, but only creating can also put the marker
 * into a cell. Markers travel as plain object pointers and are cast to references unchecked, so
 * callers must pass nothing else. A marker sits in at most one owner list, and the functions that
 * move or delete it take it out of that list first.
 */
#include "world/TravelMarkers.h"

#include "actors/TravelDestinations.h"
#include "engine/NiNode.h"
#include "records/BoundObject.h"
#include "world/BuiltInObjects.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

namespace {

// Returns null without a base or when the base is not a bound object. The new marker is in no list
// yet, so the caller has to keep hold of it.
VRK3Reference* NewMarker(VRK3Object* markerObject, const Point3& position, const Point3& rotation) {
    auto* base = static_cast<BoundObject*>(markerObject);
    if (!base || !base->IsBoundObject()) return nullptr;
    auto* marker = new VRK3Reference();
    VRK3Reference::Placement block;
    block.baseObject = base;
    block.position = position;
    block.rotation = rotation;
    block.appliedPosition = position;
    block.appliedRotation = rotation;
    marker->SetBaseObject(&block);
    return marker;
}

// Out of the list that holds it, into the cell's.
void MoveToCell(VRK3Form* cell, VRK3Object* marker) {
    if (!cell || !marker) return;
    // A marker fresh from NewMarker has no list and is simply added; one already placed must leave
    // its old list first, or two lists would hold it.
    if (ObjectList* list = marker->GetOwnerList()) list->Remove(marker);
    static_cast<VRK3Cell*>(cell)->AddReference(static_cast<VRK3Reference*>(marker));
}

} // namespace

void InstallTravelMarkerServices() {
    TravelMarkerServices services;
    services.markerObject = &GetTravelMarker;
    services.setMarkerObject = &SetTravelMarker;
    services.createMarker = [](DataHandler*, VRK3Object* markerObject, VRK3Form* cell, const Point3& position,
                               const Point3& rotation) -> VRK3Object* {
        VRK3Reference* marker = NewMarker(markerObject, position, rotation);
        if (marker && cell) MoveToCell(cell, marker);
        return marker;
    };
    services.loadMarker = [](VRK3Object* markerObject, const Point3& position,
                             const Point3& rotation) -> VRK3Object* {
        return NewMarker(markerObject, position, rotation);
    };
    services.buildSceneNode = [](VRK3Object* marker) { return marker->GetSceneNode() != nullptr; };
    services.setOwner = [](VRK3Object* marker, VRK3Object* owner) {
        static_cast<VRK3Reference*>(marker)->SetMarker(owner);
    };
    services.getPlacement = [](VRK3Object* marker, Point3* position, Point3* rotation) {
        auto* reference = static_cast<VRK3Reference*>(marker);
        *position = reference->GetStoredPosition();
        *rotation = reference->GetRotation();
        return true;
    };
    services.moveToCell = &MoveToCell;
    // The rule of a teleport door's destination, which has the same fields.
    services.resolveAsDoor = [](DataHandler* handler, TravelDestination* destination) {
        // Only the cell comes back from the door. The name is cleared even when nothing was found,
        // so a destination can be resolved by name just once.
        VRK3DoorDestination door;
        door.cellName = destination->cellName;
        door.hasCellName = destination->hasCellName;
        door.marker = static_cast<VRK3Reference*>(destination->marker);
        const bool found = door.ResolveCell(handler);
        destination->cell = door.cell;
        destination->cellName.clear();
        destination->hasCellName = false;
        return found;
    };
    services.deleteMarker = [](VRK3Object* marker, VRK3Form*) {
        // Unlinked before the delete, or the list would keep a dangling pointer.
        if (ObjectList* list = marker->GetOwnerList()) list->Remove(marker);
        delete marker;
    };
    services.hideMarker = [](VRK3Object* marker) {
        NiAVObject* node = static_cast<VRK3Reference*>(marker)->GetSceneNodeIfAny();
        // The marker stays in its list and is only flagged and taken out of the scene, so
        // showMarker can bring the same object back.
        marker->SetDeleted(true);
        if (node && node->GetParent()) node->GetParent()->DetachChild(node);
    };
    services.showMarker = [](VRK3Object* marker, VRK3Form* cell) {
        marker->SetDeleted(false);
        NiAVObject* node = static_cast<VRK3Reference*>(marker)->GetSceneNodeIfAny();
        // Without a cell, or while the cell has no 3D node, the marker is undeleted but its node
        // is not attached.
        NiNode* parent = cell ? static_cast<VRK3Cell*>(cell)->Get3DNode() : nullptr;
        if (node && parent) parent->AttachChild(node);
    };
    SetTravelMarkerServices(services);
}
