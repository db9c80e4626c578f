#pragma once
// Marks the part of a model that actors steer around; its presence sets the
// object's record flag 0x4000. No behaviour of its own. Model files may hold it.
#include "engine/NiNode.h"

class AvoidNode : public NiNode {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(AvoidNode)
public:
    AvoidNode() = default;

    void GetViewerStrings(std::vector<std::string>& lines) const override;

protected:
    AvoidNode& operator=(const AvoidNode&) { return *this; }
};
