#pragma once
// The node under which a model keeps its collision geometry. A node attached
// to it is flattened: plain nodes dissolve into their children (their
// transforms folded in), and what stays loses its properties, controllers,
// extra data and name, so that only bare geometry remains for the world's
// collision tests. A node tagged "sgoKeep" is attached whole. Model files may
// hold the class; reading one attaches nothing, so a stored collision tree
// stays as it was written.
#include "engine/NiNode.h"

class RootCollisionNode : public NiNode {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(RootCollisionNode)
public:
    RootCollisionNode() = default;

    void AttachChild(NiAVObject* child, bool firstAvailable = false) override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

protected:
    RootCollisionNode& operator=(const RootCollisionNode&) { return *this; }
};
