/*
 * Groups collision volumes so that they can be handled as one volume. The union owns its members
 * through unique pointers, which is why copying is written by hand and why Clone goes through the
 * copy constructor.
 */
#pragma once
// Union of collision volumes (nested unions allowed).

#include <memory>
#include <vector>

#include "engine/NiBoundingVolume.h"

class NiUnionBV : public NiBoundingVolume {
public:
    NiUnionBV() = default;
    NiUnionBV(const NiUnionBV& o);
    NiUnionBV& operator=(const NiUnionBV& o);
    Type GetType() const override { return UNION_BV; }
    std::unique_ptr<NiBoundingVolume> Clone() const override { return std::make_unique<NiUnionBV>(*this); }
    void UpdateWorldData(const NiBoundingVolume& model, const NiTransform& world) override;
    bool Contains(const Point3& p) const override;
    bool IsEqualTo(const NiBoundingVolume& other) const override;
    RefPtr<NiNode> CreateWireframe(const NiColor& color) const override;
    void AddBoundingVolume(std::unique_ptr<NiBoundingVolume> v) { m_volumes.push_back(std::move(v)); }
    size_t GetSize() const { return m_volumes.size(); }
    // The pointer stays owned by the union, and i must be below GetSize() because nothing checks
    // it.
    const NiBoundingVolume* GetBoundingVolume(size_t i) const { return m_volumes[i].get(); }

    std::vector<std::unique_ptr<NiBoundingVolume>> m_volumes;
};
