/*
 * Searches a model's tree by name and strips it of helper geometry, recursing through node
 * children. RemoveHelperNodes first gathers the bounding boxes of an unshared model and detaches
 * them, then lets CleanChildren cull or detach geometry by flag and name. The two finders change
 * nothing and stop at the first match.
 */
#include "records/ModelHelperNodes.h"

#include "engine/NiGeometry.h"
#include "engine/NiNode.h"
#include "platform/AsciiCase.h"

#include <vector>

namespace {

constexpr unsigned short kHiddenFlag = 0x40;

// Only gathers: the caller detaches afterwards, so no child list changes while it is being walked.
void CollectNamed(NiAVObject* object, const char* name, std::vector<NiAVObject*>& found) {
    if (!object) return;
    if (platform::EqualsNoCase(object->GetName(), name)) found.push_back(object);
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (const RefPtr<NiAVObject>& child : node->GetChildren())
            CollectNamed(child.Get(), name, found);
}

void CleanChildren(NiNode* node, bool skeletonOnly) {
    // A copy holding its own references: DetachChild below changes the node's list, and a detached
    // child must live until its turn ends.
    std::vector<RefPtr<NiAVObject>> children(node->GetChildren().begin(), node->GetChildren().end());
    for (const RefPtr<NiAVObject>& child : children) {
        if (!child) continue;
        if (auto* inner = NiDynamicCast<NiNode>(child.Get())) {
            CleanChildren(inner, skeletonOnly);
            continue;
        }
        if (!NiDynamicCast<NiGeometry>(child.Get())) continue;
        const std::string& name = child->GetName();
        // Tested before the names, so a hidden "Tri Bip01" geometry is culled but stays attached,
        // in either mode.
        if (child->GetFlags() & kHiddenFlag) {
            child->SetAppCulled(true);
        } else if (platform::StartsWithNoCase(name, "Tri Shadow")) {
            child->SetAppCulled(true);
            child->SetFlags(static_cast<unsigned short>(child->GetFlags() | kHiddenFlag));
        } else if (skeletonOnly) {
            // Geometry without a name stays attached, even in a skeleton.
            if (!name.empty() && !platform::EqualsNoCase(name, "Tri Bounding Box"))
                node->DetachChild(child.Get());
        } else if (platform::StartsWithNoCase(name, "Tri Bip")) {
            node->DetachChild(child.Get());
        }
    }
}

} // namespace

NiAVObject* FindObjectNoCase(NiAVObject* root, const char* name) {
    if (!root || !name) return nullptr;
    if (platform::EqualsNoCase(root->GetName(), name)) return root;
    if (auto* node = NiDynamicCast<NiNode>(root))
        for (const RefPtr<NiAVObject>& child : node->GetChildren())
            if (NiAVObject* found = FindObjectNoCase(child.Get(), name)) return found;
    return nullptr;
}

NiNode* FindNodeNoCase(NiAVObject* root, const char* name) {
    if (!root || !name) return nullptr;
    auto* node = NiDynamicCast<NiNode>(root);
    // The search descends through nodes only, so stopping at a geometry loses no match.
    if (!node) return nullptr;
    if (platform::EqualsNoCase(node->GetName(), name)) return node;
    for (const RefPtr<NiAVObject>& child : node->GetChildren())
        if (NiNode* found = FindNodeNoCase(child.Get(), name)) return found;
    return nullptr;
}

void RemoveHelperNodes(NiNode* root, bool skeletonOnly) {
    if (!root) return;
    // Only a model nobody holds yet may lose nodes that others could share.
    if (root->GetRefCount() <= 1) {
        std::vector<NiAVObject*> boxes;
        CollectNamed(root, "Bounding Box", boxes);
        // The gathering starts at the root, which may bear the name itself and must stay.
        for (NiAVObject* box : boxes)
            if (box != root && box->GetParent()) box->GetParent()->DetachChild(box);
    }
    CleanChildren(root, skeletonOnly);
}
