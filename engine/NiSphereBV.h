/*
 * Wraps one BoundingSphere as a collision volume behind the NiBoundingVolume interface. Point
 * tests use the stored sphere as it is, so it must already be in the same space as the point.
 */
#pragma once
// Sphere collision volume.

#include "engine/BoundingSphere.h"
#include "engine/NiBoundingVolume.h"

class NiSphereBV : public NiBoundingVolume {
public:
    NiSphereBV() = default;
    explicit NiSphereBV(const BoundingSphere& s) : m_sphere(s) {}
    Type GetType() const override { return SPHERE_BV; }
    // The copy holds its own sphere by value, and the caller owns it.
    std::unique_ptr<NiBoundingVolume> Clone() const override { return std::make_unique<NiSphereBV>(*this); }
    void UpdateWorldData(const NiBoundingVolume& model, const NiTransform& world) override;
    bool Contains(const Point3& p) const override { return m_sphere.Contains(p, 0.0f); }
    bool IsEqualTo(const NiBoundingVolume& other) const override;
    RefPtr<NiNode> CreateWireframe(const NiColor& color) const override;

    BoundingSphere m_sphere;
};
