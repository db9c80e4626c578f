/*
 * Holds the spin settings as public data on top of the modifier chain link; by default the axis is
 * not random and the speed is zero.
 */
#pragma once
// Spins particles about an axis.

#include "engine/NiParticleModifier.h"
#include "engine/Point3.h"

class NiParticleRotation : public NiParticleModifier {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiParticleRotation)
public:
    NiParticleRotation() = default;
    bool IsEqualTo(const NiObject* other) const override;
    uint8_t m_randomInitialAxis = 0;
    Point3 m_initialAxis;
    float m_rotationSpeed = 0.0f;
};
