#pragma once
// Capsule collision volume as model files carry it: centre, origin, extent and
// radius. Tests treat it as the sphere of radius (extent + radius) around its
// centre, which contains the capsule.

#include "engine/NiBoundingVolume.h"

class NiCapsuleBV : public NiBoundingVolume {
public:
    NiCapsuleBV() = default;
    Type GetType() const override { return CAPSULE_BV; }
    std::unique_ptr<NiBoundingVolume> Clone() const override { return std::make_unique<NiCapsuleBV>(*this); }
    void UpdateWorldData(const NiBoundingVolume& model, const NiTransform& world) override;
    bool Contains(const Point3& p) const override;
    bool IsEqualTo(const NiBoundingVolume& other) const override;
    RefPtr<NiNode> CreateWireframe(const NiColor& color) const override;

    Point3 m_center;
    Point3 m_origin;
    float m_extent = 0.0f;
    float m_radius = 0.0f;
};
