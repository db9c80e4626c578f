#pragma once
// Emitter modifier chain entry of a particle system.

#include "engine/NiObject.h"

class NiParticleSystemController;

class NiEmitterModifier : public NiObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiEmitterModifier)
public:
    NiEmitterModifier() = default;
    bool IsEqualTo(const NiObject* other) const override;
    void FinishClone() const override;

    RefPtr<NiEmitterModifier> m_next;
    NiParticleSystemController* m_controller = nullptr;  // owner, not counted
};
