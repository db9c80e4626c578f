#pragma once
// Light without position or direction; only its ambient colour counts.

#include "engine/NiLight.h"

class NiAmbientLight : public NiLight {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiAmbientLight)
public:
    NiAmbientLight() = default;
    int GetEffectType() const override { return AMBIENT_LIGHT; }
};
