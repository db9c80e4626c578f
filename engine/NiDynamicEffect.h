#pragma once
// Lights and other effects. An effect applies to the subtree of every node
// whose effect list holds it (NiNode::AttachEffect); where it sits in the tree
// only gives its position and direction.

#include <vector>

#include "engine/NiAVObject.h"

class NiDynamicEffect : public NiAVObject {
    NI_DECLARE_RTTI
public:
    enum EffectType { AMBIENT_LIGHT = 0, DIRECTIONAL_LIGHT = 2, POINT_LIGHT = 1, SPOT_LIGHT = 3 };
    virtual int GetEffectType() const = 0;
    bool GetSwitch() const { return m_on; }
    void SetSwitch(bool on) { m_on = on; }

    // Opaque numbers some model files carry; not links.
    std::vector<uint32_t> m_affectedNodePointers;
    bool m_on = true;

protected:
    NiDynamicEffect() = default;
};
