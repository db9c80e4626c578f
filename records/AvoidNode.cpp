/*
 * Gives the marker node its run-time type, its cloning and its viewer heading.
 */
#include "records/AvoidNode.h"

NI_IMPLEMENT_RTTI(AvoidNode, NiNode)

NI_IMPLEMENT_DATA_CLONE(AvoidNode, NiNode)

void AvoidNode::GetViewerStrings(std::vector<std::string>& lines) const {
    NiNode::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("AvoidNode"));
}
