#pragma once
// Light from a direction: the light shines along its world x axis (the first
// column of its world rotation).

#include "engine/NiLight.h"

class NiDirectionalLight : public NiLight {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiDirectionalLight)
public:
    NiDirectionalLight() = default;
    int GetEffectType() const override { return DIRECTIONAL_LIGHT; }
    Point3 GetWorldDirection() const { return GetWorldRotate().GetCol(0); }
};
