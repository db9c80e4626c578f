#pragma once
// Particle data with a rotation per particle.

#include "engine/NiParticlesData.h"
#include "engine/NiQuaternion.h"

class NiRotatingParticlesData : public NiParticlesData {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiRotatingParticlesData)
public:
    NiRotatingParticlesData() = default;
    bool IsEqualTo(const NiObject* other) const override;
    std::vector<NiQuaternion> m_rotations;  // empty or one per vertex
};
