/*
 * Ties a particle modifier to its colour curve through a counted reference, so several modifiers
 * can hold the same data object.
 */
#pragma once
// Colours particles over their life.

#include "engine/NiColorData.h"
#include "engine/NiParticleModifier.h"

class NiParticleColorModifier : public NiParticleModifier {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiParticleColorModifier)
public:
    NiParticleColorModifier() = default;
    bool IsEqualTo(const NiObject* other) const override;
    RefPtr<NiColorData> m_colorData;
};
