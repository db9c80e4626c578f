/*
 * Gives leveled creature lists their tags and warning text, and a visible marker when placed in a
 * cell. Load3D gets the marker from the model loader, and ReleaseClones unloads it again.
 */
#include "objects/VRK3ObjectLEVC.h"

#include "engine/NiNode.h"
#include "records/ModelLoader.h"
#include "records/VRK3File.h"

namespace {
const LeveledList::Kind LeveledCreatures{MakeTag("LEVC"), MakeTag("CNAM"),
                                         "Unable to locate creature '%s' in Leveled Creature '%s'."};
} // namespace

VRK3ObjectLEVC::VRK3ObjectLEVC() : LeveledListRecord(LeveledCreatures) {}

RefPtr<NiNode> VRK3ObjectLEVC::Load3D(VRK3Object*) {
    auto node = MakeRef<NiNode>();
    node->SetName(GetID());
    SetSceneNode(node);
    ModelLoader* loader = GetModelLoader();
    if (NiNode* marker = loader ? loader->LoadNIF(MarkerModel) : nullptr) {
        // The marker is cloned, so the new name goes to the copy and not to the loader's model.
        RefPtr<NiObject> copy = marker->Clone();
        if (auto* shown = dynamic_cast<NiAVObject*>(copy.Get())) {
            shown->SetName("LevCrea Marker");
            node->AttachChild(shown, true);
        }
    }
    // Runs after the marker is attached, so the node is complete by then.
    ComputeBounds();
    node->UpdateProperties();
    return node;
}

void VRK3ObjectLEVC::ReleaseClones(VRK3Object*) {
    if (ModelLoader* loader = GetModelLoader()) loader->UnloadFile(MarkerModel);
    ReleaseModel();
}
