/*
 * Sorts what is attached under a collision root into three paths: kept whole by its tag, dissolved
 * when it is a plain NiNode, or attached and then stripped. Dissolving calls AttachChild again for
 * each child it finds, so the same sorting reaches any depth.
 */
#include "records/RootCollisionNode.h"

#include "engine/NiStringExtraData.h"
#include "records/ModelCollision.h"

NI_IMPLEMENT_RTTI(RootCollisionNode, NiNode)

namespace {

// A string extra data of the node that holds "sgoKeep" (with case).
bool HasKeepTag(const NiAVObject& node) {
    for (const RefPtr<NiExtraData>& extra : node.GetExtraDataList())
        if (auto* text = NiDynamicCast<NiStringExtraData>(extra.Get()))
            if (text->GetValue().find("sgoKeep") != std::string::npos) return true;
    return false;
}

} // namespace

NI_IMPLEMENT_DATA_CLONE(RootCollisionNode, NiNode)

void RootCollisionNode::AttachChild(NiAVObject* child, bool firstAvailable) {
    if (!child) return;
    auto* node = NiDynamicCast<NiNode>(child);
    if (node && HasKeepTag(*node)) {
        NiNode::AttachChild(child, firstAvailable);
        return;
    }
    // The exact kind is asked for, so a node of a class derived from NiNode does not dissolve.
    if (node && NiIsExactKindOf<NiNode>(node)) {
        // A plain node dissolves: its children come here with its transform.
        RefPtr<NiNode> dissolved = node;
        for (unsigned i = dissolved->GetArrayCount(); i-- > 0;) {
            RefPtr<NiAVObject> grandchild = dissolved->GetAt(i);
            if (!grandchild) continue;
            // Must come before the recursive call: an inner plain node then already carries the
            // outer transform when it dissolves in turn.
            MergeChildTransform(dissolved, grandchild);
            AttachChild(grandchild, firstAvailable);
        }
        if (NiNode* parent = dissolved->GetParent()) parent->DetachChild(dissolved);
        return;
    }
    NiNode::AttachChild(child, firstAvailable);
    StripCollisionObject(child);
}

void RootCollisionNode::GetViewerStrings(std::vector<std::string>& lines) const {
    NiNode::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("RootCollisionNode"));
}
