#pragma once
// Half-space collision volume: the points p with normal . p <= constant (the
// plane's back side is solid); the centre is a point on the plane used for
// display.

#include "engine/NiBoundingVolume.h"

class NiHalfSpaceBV : public NiBoundingVolume {
public:
    NiHalfSpaceBV() = default;
    NiHalfSpaceBV(const Point3& normal, float constant, const Point3& center)
        : m_normal(normal), m_constant(constant), m_center(center) {}
    Type GetType() const override { return HALFSPACE_BV; }
    std::unique_ptr<NiBoundingVolume> Clone() const override { return std::make_unique<NiHalfSpaceBV>(*this); }
    void UpdateWorldData(const NiBoundingVolume& model, const NiTransform& world) override;
    bool Contains(const Point3& p) const override { return m_normal.Dot(p) <= m_constant; }
    bool IsEqualTo(const NiBoundingVolume& other) const override;
    RefPtr<NiNode> CreateWireframe(const NiColor& color) const override;
    // Signed distance of a point from the plane (positive outside).
    float Distance(const Point3& p) const { return m_normal.Dot(p) - m_constant; }

    Point3 m_normal = Point3::UNIT_Z;
    float m_constant = 0.0f;
    Point3 m_center;
};
