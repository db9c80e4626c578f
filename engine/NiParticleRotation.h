#pragma once
// Spins particles about an axis.

#include "engine/NiParticleModifier.h"

class NiParticleRotation : public NiParticleModifier {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiParticleRotation)
public:
    NiParticleRotation() = default;
    uint8_t m_randomInitialAxis = 0;
    Point3 m_initialAxis;
    float m_rotationSpeed = 0.0f;
};
