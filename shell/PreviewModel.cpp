/*
 * Fills a model root from a file and answers questions about the tree below it. Loading clears the
 * root, attaches the file's scene objects, marks helper shapes, then refreshes properties, effects
 * and bounds. Marking and both controller queries share one recursive walk, while the camera
 * distance reads the world bound that the load's last update leaves.
 */
#include "shell/PreviewModel.h"

#include "engine/NiNode.h"
#include "engine/NiTimeController.h"
#include "engine/NiWireframeProperty.h"
#include "platform/AsciiCase.h"
#include "records/VRK3Stream.h"

#include <algorithm>

namespace {

// The three prefixes match in any letter case, but "Bounding Box" must match whole and exactly.
bool IsHelperName(const std::string& name) {
    return platform::StartsWithNoCase(name, "Collision") || platform::StartsWithNoCase(name, "Tri Bip01") ||
           platform::StartsWithNoCase(name, "Tri Shadow") || name == "Bounding Box";
}

// Visits a parent before its children; the null test also skips empty child slots.
template <class Visit> void Walk(NiAVObject* object, const Visit& visit) {
    if (!object) return;
    visit(object);
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (unsigned i = 0; i < node->GetArrayCount(); ++i)
            Walk(node->GetAt(i), visit);
}

} // namespace

bool LoadPreviewModel(NiNode* modelRoot, const char* path, std::string* caption) {
    if (!modelRoot || !path) return false;
    modelRoot->RemoveAllChildren();
    // The centring below subtracts a world-space centre from a local translation, which relies on
    // the root's move and rotation being reset here.
    modelRoot->SetTranslate(0.0f, 0.0f, 0.0f);
    modelRoot->SetRotate(Matrix3());
    modelRoot->Update(0.0f, true, true);
    VRK3Stream stream;
    NiStream::SetTexturePath("Textures");
    if (!stream.Load(path) && !stream.Load(("Meshes\\" + std::string(path)).c_str())) {
        if (caption) *caption = "Preview Window";
        return false;
    }
    modelRoot->SetName(path);
    if (caption) *caption = std::string("Preview - ") + path;
    bool attached = false;
    for (unsigned i = 0; i < stream.GetObjectCount(); ++i) {
        auto* object = NiDynamicCast<NiAVObject>(stream.GetObjectAt(i));
        if (!object) continue;
        modelRoot->AttachChild(object);
        if (!attached) {
            // The first object is centred on the origin.
            object->Update(0.0f, true, true);
            // The bound is current only after the Update above. With translation x 10 and centre x
            // 25, the new x is -15 and the centre lands on 0.
            const Point3 centre = object->GetWorldBound().center;
            object->SetTranslate(object->GetTranslate() - centre);
        }
        attached = true;
    }
    MarkHelperNodesWireframe(modelRoot);
    modelRoot->UpdateProperties();
    modelRoot->UpdateEffects();
    modelRoot->Update(0.0f, true, true);
    return attached;
}

void MarkHelperNodesWireframe(NiNode* root) {
    Walk(root, [](NiAVObject* object) {
        if (!IsHelperName(object->GetName())) return;
        RefPtr<NiWireframeProperty> wireframe = new NiWireframeProperty();
        wireframe->SetWireframe(true);
        object->GetPropertyList().AddHead(wireframe);
    });
}

float ControllerEndTime(NiAVObject* object) {
    float end = 0.0f;
    Walk(object, [&end](NiAVObject* each) {
        for (const RefPtr<NiTimeController>& controller : each->GetControllerList())
            if (controller) end = std::max(end, controller->GetEndKeyTime());
    });
    return end;
}

bool HasControllers(NiAVObject* object) {
    bool found = false;
    Walk(object, [&found](NiAVObject* each) { found = found || !each->GetControllerList().empty(); });
    return found;
}

// A radius of 100 gives 260; a null root gives 60.
float PreviewCameraDistance(NiNode* modelRoot) {
    return modelRoot ? 2.0f * modelRoot->GetWorldBound().radius + 60.0f : 60.0f;
}
