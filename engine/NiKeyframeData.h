#pragma once
// Transform animation: rotation keys (quaternions, or three Euler
// angle curves when the rotation type is EULERKEY), a position curve and a
// uniform scale curve.

#include "engine/NiAnimationKey.h"
#include "engine/NiObject.h"

class NiKeyframeData : public NiObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiKeyframeData)
public:
    NiKeyframeData() = default;
    bool IsEqualTo(const NiObject* other) const override;
    uint32_t m_rotationType = LINKEY;
    // Rotation at a time (false when the data has no rotation keys).
    bool GetRotation(float time, Matrix3& out) const;
    std::vector<NiQuatKey> m_rotationKeys;
    float m_eulerOrder = 0.0f;          // kept from model files (EULERKEY only)
    NiFloatKeyGroup m_eulerRotations[3];  // X, Y, Z angle curves (EULERKEY only)
    NiPosKeyGroup m_translations;
    NiFloatKeyGroup m_scales;
};
