#pragma once
// Base of particle colliders: the bounce factor.

#include "engine/NiParticleModifier.h"

class NiParticleCollider : public NiParticleModifier {
    NI_DECLARE_RTTI
public:
    float m_bounce = 1.0f;

protected:
    NiParticleCollider() = default;
};
