#pragma once
// Base of the modifiers that act on a particle system (a chain).

#include "engine/NiObject.h"

class NiParticleSystemController;

class NiParticleModifier : public NiObject {
    NI_DECLARE_RTTI
public:
    bool IsEqualTo(const NiObject* other) const override;
    NiParticleModifier* GetNext() const { return m_next; }
    void FinishClone() const override;

    RefPtr<NiParticleModifier> m_next;
    NiParticleSystemController* m_controller = nullptr;  // owner, not counted

protected:
    NiParticleModifier() = default;
};
