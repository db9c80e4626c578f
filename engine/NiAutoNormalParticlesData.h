#pragma once
// Particle data whose normals are made at run time.

#include "engine/NiParticlesData.h"

class NiAutoNormalParticlesData : public NiParticlesData {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiAutoNormalParticlesData)
public:
    NiAutoNormalParticlesData() = default;
};
