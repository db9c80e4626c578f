#pragma once
// The lights (and other dynamic effects) in force at one geometry object:
// every effect in the effect list of the object's ancestors. Filled by
// NiAVObject::UpdateEffects.

#include <algorithm>
#include <vector>

#include "engine/NiDynamicEffect.h"

class NiDynamicEffectState {
public:
    const std::vector<RefPtr<NiDynamicEffect>>& GetEffects() const { return m_effects; }
    void Add(NiDynamicEffect* effect) {
        if (effect && std::find(m_effects.begin(), m_effects.end(), effect) == m_effects.end())
            m_effects.push_back(effect);
    }
    void Clear() { m_effects.clear(); }
    bool operator==(const NiDynamicEffectState& o) const { return m_effects == o.m_effects; }

private:
    // Counted, so an effect detached without a new UpdateEffects stays valid.
    std::vector<RefPtr<NiDynamicEffect>> m_effects;
};
