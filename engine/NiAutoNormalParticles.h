#pragma once
// Particles with normals made at run time.

#include "engine/NiParticles.h"

class NiAutoNormalParticles : public NiParticles {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiAutoNormalParticles)
public:
    NiAutoNormalParticles() = default;
};
