#pragma once
// Particle geometry data: the vertices are the particle positions.

#include <vector>

#include "engine/NiGeometryData.h"

class NiParticlesData : public NiGeometryData {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiParticlesData)
public:
    NiParticlesData() = default;
    bool IsEqualTo(const NiObject* other) const override;
    uint16_t m_numParticles = 0;  // capacity as the file states it
    float m_particleRadius = 0.0f;
    uint16_t m_numActive = 0;
    std::vector<float> m_sizes;   // empty or one per vertex
};
