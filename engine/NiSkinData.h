#pragma once
// Bind pose of a skinned mesh: the skin transform and, per bone, its
// transform, bound and vertex weights.

#include "engine/BoundingSphere.h"
#include "engine/NiSkinPartition.h"
#include "engine/NiTransform.h"

class NiSkinData : public NiObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiSkinData)
public:
    NiSkinData() = default;
    bool IsEqualTo(const NiObject* other) const override;
    struct VertexWeight {
        uint16_t vertex = 0;
        float weight = 0.0f;
        bool operator==(const VertexWeight& o) const { return vertex == o.vertex && weight == o.weight; }
    };
    struct BoneData {
        NiTransform skinToBone;
        BoundingSphere bound;
        std::vector<VertexWeight> weights;
        bool operator==(const BoneData& o) const {
            return skinToBone == o.skinToBone && bound == o.bound && weights == o.weights;
        }
    };
    NiTransform m_rootParentToSkin;
    RefPtr<NiSkinPartition> m_partition;
    std::vector<BoneData> m_bones;
};
