#pragma once
// Grows particles at the start of life and fades them at the end.

#include "engine/NiParticleModifier.h"

class NiParticleGrowFade : public NiParticleModifier {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiParticleGrowFade)
public:
    NiParticleGrowFade() = default;
    bool IsEqualTo(const NiObject* other) const override;
    float m_grow = 0.0f;
    float m_fade = 0.0f;
};
