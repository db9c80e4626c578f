#pragma once
// Point light limited to a cone along its world x axis.

#include "engine/NiPointLight.h"

class NiSpotLight : public NiPointLight {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiSpotLight)
public:
    NiSpotLight() = default;
    int GetEffectType() const override { return SPOT_LIGHT; }
    Point3 GetWorldDirection() const { return GetWorldRotate().GetCol(0); }
    bool IsEqualTo(const NiObject* other) const override;

    float m_outerSpotAngle = 0.0f;  // degrees
    float m_exponent = 1.0f;
};
