#pragma once
// Pushes particles away from a point or plane for a while.

#include "engine/NiParticleModifier.h"
#include "engine/Point3.h"

class NiParticleBomb : public NiParticleModifier {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiParticleBomb)
public:
    NiParticleBomb() = default;
    bool IsEqualTo(const NiObject* other) const override;
    float m_decay = 0.0f;
    float m_duration = 0.0f;
    float m_deltaV = 0.0f;
    float m_start = 0.0f;
    uint32_t m_decayType = 0;
    Point3 m_position;
    Point3 m_direction;
};
