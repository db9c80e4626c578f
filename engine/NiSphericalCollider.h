#pragma once
// Particles bounce off a sphere.

#include "engine/NiParticleCollider.h"

class NiSphericalCollider : public NiParticleCollider {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiSphericalCollider)
public:
    NiSphericalCollider() = default;
    float m_radius = 0.0f;
    Point3 m_position;
};
