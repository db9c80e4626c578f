#pragma once
// Node that holds a particle system.

#include "engine/NiNode.h"

class NiBSParticleNode : public NiNode {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiBSParticleNode)
public:
    NiBSParticleNode() = default;
};
