#pragma once
// Pulls particles along a direction (wind) or toward a point.

#include "engine/NiParticleModifier.h"
#include "engine/Point3.h"

class NiGravity : public NiParticleModifier {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiGravity)
public:
    NiGravity() = default;
    bool IsEqualTo(const NiObject* other) const override;
    enum ForceType : uint32_t { FORCE_PLANAR = 0, FORCE_SPHERICAL = 1 };
    float m_decay = 0.0f;
    float m_force = 0.0f;
    uint32_t m_type = FORCE_PLANAR;
    Point3 m_position;
    Point3 m_direction;
};
