#include "records/AvoidNode.h"

NI_IMPLEMENT_RTTI(AvoidNode, NiNode)

NiObject* AvoidNode::CreateClone() const {
    auto* copy = new AvoidNode;
    CopyMembers(copy);
    return copy;
}

void AvoidNode::CopyMembers(AvoidNode* dest) const {
    NiNode::CopyMembers(dest);
}

void AvoidNode::GetViewerStrings(std::vector<std::string>& lines) const {
    NiNode::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("AvoidNode"));
}
