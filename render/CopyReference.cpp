/*
 * Makes a second placed reference from an existing one and puts it into the world. The copy gets
 * its base object and placement before its scene node is asked for, then scale and ownership, and
 * last its cell. Until the cell takes it, the copy belongs to this function, which deletes it on
 * each failure.
 */
#include "render/CopyReference.h"

#include "engine/NiNode.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

VRK3Reference* CopyReference(DataHandler* handler, VRK3Reference* source, const float offset[3]) {
    if (!handler || !source || source->GetTag() != MakeTag("REFR") || !source->GetBase()) return nullptr;
    auto* copy = new VRK3Reference;
    copy->SetModified(true);
    // The placed values: a source in the middle of a drag is copied where it shows.
    VRK3Reference::Placement placement;
    placement.baseObject = source->GetBase();
    placement.rotation = placement.appliedRotation = source->GetRotation();
    placement.position = placement.appliedPosition =
        source->GetStoredPosition() + Point3(offset[0], offset[1], offset[2]);
    placement.baseObject->SetFlag80(true);
    copy->SetBaseObject(&placement);
    NiAVObject* node = copy->GetSceneNode();
    if (!NiIsKindOf<NiNode>(node)) {
        const char* model = source->GetBase()->GetModel();
        ReportWarning("Object %s model %s not found.\r\nThe reference will NOT be added.\r\n",
                      source->GetID(), model ? model : "");
        delete copy;
        return nullptr;
    }
    if (source->GetScale() != 1.0f) copy->SetScale(source->GetScale(), true);
    if (const VRK3ItemData* items = source->GetItemData()) {
        VRK3ItemData* data = copy->GetOrCreateItemData();
        data->owner = items->owner;
        data->ownerVariable = items->ownerVariable;
        data->rank = items->rank;
    }
    // The offset can cross a cell border: 8100 plus 200 is 8300, one column on from the source.
    // The cell is therefore found from the copy's own position.
    const Point3& at = copy->GetStoredPosition();
    bool created = false;
    auto* cell = static_cast<VRK3Cell*>(handler->GetOrCreateExteriorCell(at.x, at.y, at.z, &created));
    if (!cell) {
        delete copy;
        return nullptr;
    }
    // A new cell enters the grid before its node is asked for below. A cell without a node still
    // takes the reference, but the copy is not hung into a scene.
    if (created && VRK::Current()) VRK::Current()->LoadCellIntoGrid(cell);
    cell->AddReference(copy);
    if (NiNode* cellNode = cell->Get3DNode()) cellNode->AttachChild(node);
    node->Update(0.0f, true, true);
    return copy;
}
