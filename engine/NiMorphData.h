#pragma once
// Morph targets: per target a weight curve and one vector per vertex.

#include "engine/NiAnimationKey.h"
#include "engine/NiObject.h"
#include "engine/Point3.h"

class NiMorphData : public NiObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiMorphData)
public:
    NiMorphData() = default;
    bool IsEqualTo(const NiObject* other) const override;
    struct Morph {
        NiFloatKeyGroup weights;  // interpolation stored even without keys
        std::vector<Point3> vectors;
        bool operator==(const Morph& o) const { return weights == o.weights && vectors == o.vectors; }
    };
    uint32_t m_vertexCount = 0;
    uint8_t m_relativeTargets = 1;
    std::vector<Morph> m_morphs;
};
