/*
 * Puts references into cells and hangs their scene nodes under the node of the cell they stand in.
 * CreateReference needs a scene node before it goes on, then settles the position, finds the cell
 * and attaches the node. PlaceReference only fills in a placement, while MoveReferenceToCell
 * carries over a node that already exists. The current interior, the land height and the marker
 * setting come from WorldServices, whose unset entries are skipped.
 */
#include "world/WorldPlacement.h"

#include "records/BoundObject.h"
#include "records/DataHandler.h"
#include "records/Warnings.h"
#include "world/BuiltInObjects.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace {

// How far a new object lands in front of the view: farther for larger objects.
float PushDistance(BoundObject* object) {
    Point3 low, high;
    object->GetBoundMin(&low);
    object->GetBoundMax(&high);
    const float largest = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    // An object whose longest side is 100 lands 2.5 * 100 + 60 = 310 units away; from a side of
    // about 1614 on, the cap of 4096 holds.
    return std::min(2.5f * largest + 60.0f, 4096.0f);
}

} // namespace

VRK3Reference* CreateReference(DataHandler* handler, VRK3Object* object, Point3* position, Point3* vector,
                               bool* cellCreated, VRK3Reference* reference, VRK3Cell* cell) {
    if (!object || !position || !vector) return nullptr;
    if (!object->IsBoundObject()) {
        ReportWarning("Trying to create reference for non-BoundObject '%s'.", object->GetID());
        return nullptr;
    }
    auto* base = static_cast<BoundObject*>(object);
    const bool isNew = reference == nullptr;
    if (isNew) reference = new VRK3Reference();
    reference->SetModified(true);
    VRK3Reference::Placement* placement = reference->GetPlacement();
    placement->baseObject = base;
    // For a new reference the vector is a direction, so it must not end up as the rotation.
    placement->rotation = isNew ? Point3() : *vector;
    object->SetFlag80(true);
    reference->SetBaseObject(placement);

    // Asked for before any cell is looked up or changed, so a missing model leaves no reference
    // behind in a cell.
    NiAVObject* node = reference->GetSceneNode();
    if (!node) {
        ReportWarning("Object \"%s\" model \"%s\" not found.\r\nThe reference will NOT be added.\r\n",
                      object->GetID(), object->GetModel());
        // A given reference still belongs to its caller (and perhaps a cell).
        if (isNew) delete reference;
        return nullptr;
    }

    const WorldServices& world = GetWorldServices();
    if (isNew) {
        *position = *position + *vector * PushDistance(base);
        const bool indoors = world.currentInterior && world.currentInterior();
        float height = 0.0f;
        // The land only lifts: over land at 120 a z of 50 becomes 120, while a z of 300 stays.
        if (!indoors && world.landHeightAt && world.landHeightAt(*position, &height) && position->z < height)
            position->z = height;
    }
    // Looked up after the push, which may have carried the position over a cell border.
    if (!cell && handler)
        cell = static_cast<VRK3Cell*>(
            handler->GetOrCreateExteriorCell(position->x, position->y, position->z, cellCreated));
    if (isNew && cell) cell->AddReference(reference);

    NiNode* parent = cell ? cell->Get3DNode() : nullptr;
    node->SetTranslate(*position);
    node->SetRotate(reference->GetRotationMatrix());
    if (parent) {
        // A node already under this parent stays where it is; otherwise it leaves its former
        // parent before it joins the new one.
        if (node->GetParent() != parent) {
            if (NiNode* former = node->GetParent()) former->DetachChild(node);
            parent->AttachChild(node);
        }
        if (reference->IsEditorMarker()) node->SetAppCulled(!(world.markersShown && world.markersShown()));
        // An object scale of 1.5 and a given reference's scale of 2 make 3; a new reference takes
        // the object's scale alone.
        float scale = std::fabs(object->GetScale());
        if (!isNew) scale *= reference->GetScale();
        node->SetScale(scale);
        parent->Update(0.0f);
    }
    // Stored only now, because the push and the land may have changed the position since the
    // placement was filled.
    placement->position = *position;
    reference->SetPosition(position->x, position->y, position->z);
    node->UpdateEffects();
    node->UpdateProperties();
    node->Update(0.0f);
    return reference;
}

VRK3Reference* PlaceReference(VRK3Cell* cell, VRK3Object* object, const Point3& position,
                              const Point3& rotation) {
    if (!cell || !object || !object->IsBoundObject()) return nullptr;
    auto* reference = new VRK3Reference();
    VRK3Reference::Placement placement;
    placement.baseObject = static_cast<BoundObject*>(object);
    placement.position = position;
    placement.rotation = rotation;
    placement.appliedPosition = position;
    placement.appliedRotation = rotation;
    reference->SetBaseObject(&placement);
    cell->AddReference(reference);
    reference->MarkModified();
    return reference;
}

bool MoveReferenceToCell(VRK3Cell* cell, VRK3Reference* reference) {
    if (!cell || !reference) return true;
    NiAVObject* node = reference->GetSceneNodeIfAny();
    if (node && node->GetParent()) node->GetParent()->DetachChild(node);
    // Read before the adoption, so that a door or travel marker can put the cell's flag back
    // afterwards.
    const bool modified = cell->IsModified();
    cell->AdoptReference(reference);
    if (IsDoorOrTravelMarker(reference->GetBase())) cell->SetModified(modified);
    // If the cell has no scene node, the reference's node stays detached.
    if (NiNode* parent = cell->Get3DNodeIfAny(); parent && node) {
        parent->AttachChild(node);
        node->Update(0.0f);
    }
    return true;
}
