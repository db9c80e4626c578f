#pragma once
// Base of particle colliders: the bounce factor.

#include "engine/NiParticleModifier.h"

class NiParticleCollider : public NiParticleModifier {
    NI_DECLARE_RTTI
public:
    bool IsEqualTo(const NiObject* other) const override;
    float m_bounce = 1.0f;

protected:
    NiParticleCollider() = default;
};
