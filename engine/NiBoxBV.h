#pragma once
// Oriented box collision volume: centre, three unit axes and the half extent
// along each.

#include "engine/NiBoundingVolume.h"

class NiBoxBV : public NiBoundingVolume {
public:
    NiBoxBV() = default;
    NiBoxBV(const Point3& center, const Point3 axes[3], const float extents[3]);
    Type GetType() const override { return BOX_BV; }
    std::unique_ptr<NiBoundingVolume> Clone() const override { return std::make_unique<NiBoxBV>(*this); }
    void UpdateWorldData(const NiBoundingVolume& model, const NiTransform& world) override;
    bool Contains(const Point3& p) const override;
    bool IsEqualTo(const NiBoundingVolume& other) const override;
    RefPtr<NiNode> CreateWireframe(const NiColor& color) const override;
    // The eight corners (sign bits of i: x 1, y 2, z 4).
    Point3 GetCorner(int i) const;

    Point3 m_center;
    Point3 m_axis[3] = {Point3::UNIT_X, Point3::UNIT_Y, Point3::UNIT_Z};
    float m_extent[3] = {0, 0, 0};
};
