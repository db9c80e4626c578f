/*
 * Adds a radius and a position to the base collider; the radius stays 0 until it is set.
 */
#pragma once
// Particles bounce off a sphere.

#include "engine/NiParticleCollider.h"
#include "engine/Point3.h"

class NiSphericalCollider : public NiParticleCollider {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiSphericalCollider)
public:
    NiSphericalCollider() = default;
    bool IsEqualTo(const NiObject* other) const override;
    float m_radius = 0.0f;
    Point3 m_position;
};
