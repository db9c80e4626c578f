/*
 * Keeps the rectangle (position, two vectors, height, width) and its plane (normal, constant) as
 * separate public fields, so changing one does not update the other.
 */
#pragma once
// Particles bounce off a rectangle of a plane.

#include "engine/NiParticleCollider.h"
#include "engine/Point3.h"

class NiPlanarCollider : public NiParticleCollider {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiPlanarCollider)
public:
    NiPlanarCollider() = default;
    bool IsEqualTo(const NiObject* other) const override;
    float m_height = 0.0f;
    float m_width = 0.0f;
    Point3 m_position;
    Point3 m_xVector;
    Point3 m_yVector;
    Point3 m_planeNormal;
    float m_planeConstant = 0.0f;
};
