/*
 * Decides which part of an object's loaded model serves as its collision geometry and reports it
 * through OnCollisionBuilt. ProcessModelCollision drives the steps: MarkCollisionNodes reads the
 * scene's string extra data and direct children, then a root collision node is sought at any
 * depth, then CollectCollisionNodes goes by node names, and if that leaves no collision root the
 * whole scene is passed. The steps share the object's collision root, which MarkCollisionNodes
 * clears at the start and the later ones test, so their order matters.
 */
#include "records/ModelCollision.h"

#include "engine/NiGeometry.h"
#include "engine/NiStringExtraData.h"
#include "engine/NiWireframeProperty.h"
#include "platform/AsciiCase.h"
#include "records/AvoidNode.h"
#include "records/DataHandler.h"
#include "records/RootCollisionNode.h"
#include "records/SceneHooks.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"

#include <cmath>
#include <string_view>

namespace {

constexpr uint32_t TagREFR = MakeTag("REFR");
// Engine flag of shadow geometry that the editor neither draws nor collides with.
constexpr uint16_t kShadowFlag = 0x0040;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && platform::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool IsReference(const VRK3Object* object) {
    return object->GetTag() == TagREFR;
}

// The data handler's shared collision wireframe, unless the node has a
// wireframe property already.
void GiveWireframe(NiAVObject* node) {
    if (node->GetProperty(NiProperty::WIREFRAME)) return;
    DataHandler* handler = DataHandler::Current();
    if (NiWireframeProperty* wireframe = handler ? handler->GetCollisionWireframe() : nullptr)
        node->AttachProperty(wireframe);
}

void SetAvoidFlagFrom(VRK3Object* object, NiAVObject* collisionRoot) {
    if (FindAvoidNode(collisionRoot)) object->SetFlag4000(true);
}

// Detaches every child of the node, the last first.
void DetachAllChildren(NiAVObject* object) {
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (unsigned i = node->GetArrayCount(); i-- > 0;)
            node->DetachChildAt(i);
}

void StripOwnParts(NiAVObject* object, bool clearName) {
    object->DetachAllProperties();
    object->RemoveAllExtraData();
    object->RemoveAllControllers();
    if (clearName) object->SetName(std::string());
    object->UpdateProperties();
}

// Depth first, the object itself before its children and the last child before the first: of
// several matches, the one under the highest slot wins. Null finds nothing.
template <class T> T* FindOfClass(NiAVObject* object) {
    if (!object) return nullptr;
    if (auto* found = NiDynamicCast<T>(object)) return found;
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (unsigned i = node->GetArrayCount(); i-- > 0;)
            if (T* found = FindOfClass<T>(node->GetAt(i))) return found;
    return nullptr;
}

} // namespace

RootCollisionNode* FindRootCollisionNode(NiAVObject* object) {
    return FindOfClass<RootCollisionNode>(object);
}
AvoidNode* FindAvoidNode(NiAVObject* object) {
    return FindOfClass<AvoidNode>(object);
}

NiGeometry* FindTriShape(NiAVObject* object, const char* name) {
    if (!object || !name) return nullptr;
    if (auto* node = NiDynamicCast<NiNode>(object)) {
        for (unsigned i = node->GetArrayCount(); i-- > 0;)
            if (NiGeometry* found = FindTriShape(node->GetAt(i), name)) return found;
        return nullptr;
    }
    // Only geometry is compared; a node's own name plays no part, and unnamed geometry never
    // matches.
    auto* geometry = NiDynamicCast<NiGeometry>(object);
    if (!geometry || geometry->GetName().empty()) return nullptr;
    const std::string& own = geometry->GetName();
    if (platform::EqualsNoCase(own, name)) return geometry;
    const std::string_view wanted(name);
    // A shape may lack the four-character prefix the caller asks with: "Tri Chest" also finds a
    // shape named "Chest". It does not work the other way round: "Chest" does not find "Tri
    // Chest".
    if (!StartsWithNoCase(own, "Tri ") && wanted.size() > 4 && platform::EqualsNoCase(own, wanted.substr(4)))
        return geometry;
    return nullptr;
}

// Gives the child the transform it has as seen from the node's parent, so that it can be taken out
// from under the node and stay in place. For a parent at (10, 0, 0) with scale 2 and no rotation,
// a child at (1, 0, 0) with scale 3 ends at (12, 0, 0) with scale 6. A second call would apply the
// parent again.
void MergeChildTransform(const NiAVObject* node, NiAVObject* child) {
    const NiTransform& parent = node->GetLocalTransform();
    NiTransform local = child->GetLocalTransform();
    local.translate = parent.translate + parent.rotate * local.translate * parent.scale;
    local.rotate = parent.rotate * local.rotate;
    // The sign is dropped: a parent scale of -2 and a child scale of 3 give 6.
    local.scale = std::abs(parent.scale * local.scale);
    child->SetLocalTransform(local);
}

// Strips the whole tree and clears the names too, so look-ups by name find nothing in it
// afterwards.
void StripCollisionObject(NiAVObject* object) {
    if (!object) return;
    StripOwnParts(object, true);
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (unsigned i = node->GetArrayCount(); i-- > 0;)
            StripCollisionObject(node->GetAt(i));
}

// Keeps the names and goes one level down only, to geometry directly under the node; nested nodes
// are left as they are.
void StripCollisionNode(NiAVObject* object) {
    if (!object) return;
    StripOwnParts(object, false);
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (unsigned i = node->GetArrayCount(); i-- > 0;)
            if (auto* geometry = NiDynamicCast<NiGeometry>(node->GetAt(i))) StripOwnParts(geometry, false);
}

// True when a node whose name starts with NoCollision was found at any depth. Such a node loses
// its children at once, so the walk does not go into it.
bool ScanModelNodes(VRK3Object* object, NiNode* node) {
    bool result = false;
    for (unsigned i = 0; i < node->GetArrayCount(); ++i) {
        NiAVObject* child = node->GetAt(i);
        if (!child) continue;
        const std::string& name = child->GetName();
        // Tested before the shorter "NoCollision", which would match these names as well and leave
        // the camera's flag unset.
        if (StartsWithNoCase(name, "NoCollisionCamera")) {
            child->SetAppCulled(true);
            DetachAllChildren(child);
            object->SetFlag8000(true);
            result = true;
        } else if (StartsWithNoCase(name, "NoCollision")) {
            child->SetAppCulled(true);
            DetachAllChildren(child);
            result = true;
        } else if (StartsWithNoCase(name, "RemoveInGame")) {
            node->DetachChild(child);
        } else if (auto* geometry = NiDynamicCast<NiGeometry>(child)) {
            if (StartsWithNoCase(name, "Tri Shadow") || StartsWithNoCase(name, "Shadow")) {
                geometry->SetAppCulled(true);
                geometry->SetFlagBits(kShadowFlag, true);
                if (NiGeometryData* data = geometry->GetModelData()) data->KeepVerticesOnly();
            }
        } else if (auto* inner = NiDynamicCast<NiNode>(child)) {
            // An AvoidNode is flagged and still walked, since its children may carry names of
            // their own that count.
            if (NiIsKindOf<AvoidNode>(inner)) object->SetFlag4000(true);
            if (ScanModelNodes(object, inner)) result = true;
        }
    }
    return result;
}

bool MarkCollisionNodes(VRK3Object* object, NiNode* root) {
    // Cleared first, so that a root left from an earlier model is not taken for this one's by the
    // checks that follow.
    object->SetCollisionRoot(nullptr);
    for (const RefPtr<NiExtraData>& extra : root->GetExtraDataList()) {
        auto* text = NiDynamicCast<NiStringExtraData>(extra.Get());
        if (!text || text->GetValue().empty()) continue;
        const std::string& value = text->GetValue();
        // Ends the look through the extra data: an NC or RCN entry after it is not seen, but the
        // search among the children below still runs.
        if (StartsWithNoCase(value, "MRK")) break;
        if (StartsWithNoCase(value, "NC")) {
            // "NC" alone asks for no collision; with a capital C as third letter, as in "NCC", the
            // object gets the camera's flag too.
            if (value.size() > 2 && value[2] == 'C') object->SetFlag8000(true);
            return true;
        }
        // Returns even when no root collision node exists, so ScanModelNodes is not run for such a
        // model; ProcessModelCollision then goes on to collect nodes by name.
        if (StartsWithNoCase(value, "RCN")) {
            RootCollisionNode* collision = FindRootCollisionNode(root);
            object->SetCollisionRoot(collision);
            if (collision) SetAvoidFlagFrom(object, collision);
            return false;
        }
    }
    // Only direct children count here, the last one first. When one is found, the names in the
    // rest of the model are not scanned.
    for (unsigned i = root->GetArrayCount(); i-- > 0;)
        if (auto* collision = NiDynamicCast<RootCollisionNode>(root->GetAt(i))) {
            object->SetCollisionRoot(collision);
            SetAvoidFlagFrom(object, collision);
            break;
        }
    if (!object->GetCollisionRoot()) ScanModelNodes(object, root);
    return false;
}

bool CollectCollisionNodes(VRK3Object* object, NiAVObject* node, void* argument) {
    if (!node) return false;
    if (StartsWithNoCase(node->GetName(), "Collision")) {
        // For a reference each matching node is stripped and reported where it stands; for other
        // objects the matching nodes are gathered under one collision root.
        if (IsReference(object)) {
            StripCollisionNode(node);
            object->OnCollisionBuilt(node, false, argument);
            GiveWireframe(node);
            return true;
        }
        // The first match makes the root and later ones join it. It is attached to the scene only
        // if the held scene object is a node.
        if (!object->GetCollisionRoot()) {
            RefPtr<RootCollisionNode> collision = new RootCollisionNode;
            object->SetCollisionRoot(collision);
            GiveWireframe(collision);
            collision->SetAppCulled(!WorldShowsMarkers());
            if (auto* scene = NiDynamicCast<NiNode>(object->GetHeldSceneNode()))
                scene->AttachChild(collision, true);
        }
        NiNode* collision = object->GetCollisionRoot();
        // The new root hangs in the scene being walked, so the walk may come upon nodes already
        // gathered; those are left where they are.
        if (node->GetParent() != collision) collision->AttachChild(node);
        return true;
    }
    auto* inner = NiDynamicCast<NiNode>(node);
    if (!inner) return false;
    bool result = false;
    // Every child is visited even after a match, because each match has its own work to do. Below
    // a matching node the walk does not go.
    for (unsigned i = inner->GetArrayCount(); i-- > 0;)
        if (CollectCollisionNodes(object, inner->GetAt(i), argument)) result = true;
    return result;
}

void ProcessModelCollision(VRK3Object* object, void* argument) {
    if (!object) return;
    auto* scene = NiDynamicCast<NiNode>(object->GetHeldSceneNode());
    if (!scene) return;
    // The model asks for no collision: only the flag is set, and OnCollisionBuilt is not called.
    if (MarkCollisionNodes(object, scene)) {
        object->SetFlag10(true);
        return;
    }
    if (NiNode* collision = object->GetCollisionRoot()) {
        collision->SetAppCulled(true);
        GiveWireframe(collision);
        object->OnCollisionBuilt(collision, false, argument);
        return;
    }
    // Reached when the root collision node lies deeper than the scene's direct children, the only
    // ones MarkCollisionNodes looks at without an RCN entry.
    if (RootCollisionNode* found = FindRootCollisionNode(scene)) {
        found->SetAppCulled(true);
        object->SetCollisionRoot(found);
        GiveWireframe(found);
        if (IsReference(object)) object->OnCollisionBuilt(found, false, argument);
        return;
    }
    CollectCollisionNodes(object, scene, argument);
    // Asked again, since CollectCollisionNodes may have made a root. The second argument tells the
    // receiver whether it gets the whole scene (true) or a collision node (false).
    if (NiNode* collision = object->GetCollisionRoot())
        object->OnCollisionBuilt(collision, false, argument);
    else
        object->OnCollisionBuilt(scene, true, argument);
}
