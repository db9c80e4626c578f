#pragma once
// Node whose animation behaviour is set by its flag word.

#include "engine/NiNode.h"

class NiBSAnimationNode : public NiNode {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiBSAnimationNode)
public:
    NiBSAnimationNode() = default;
};
