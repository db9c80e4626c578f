#pragma once
// Lights and other effects. An effect applies to the subtree of every node
// whose effect list holds it (NiNode::AttachEffect); where it sits in the tree
// only gives its position and direction. The effect knows those nodes in turn
// (GetAffectedNodes), so it can be taken out of every list it is in.

#include <vector>

#include "engine/NiAVObject.h"

class NiNode;

class NiDynamicEffect : public NiAVObject {
    NI_DECLARE_RTTI
public:
    enum EffectType { AMBIENT_LIGHT = 0, DIRECTIONAL_LIGHT = 2, POINT_LIGHT = 1, SPOT_LIGHT = 3 };
    virtual int GetEffectType() const = 0;
    bool GetSwitch() const { return m_on; }
    void SetSwitch(bool on) { m_on = on; }

    // The nodes whose effect lists hold this effect, in the order they took it.
    // Plain pointers: the nodes hold the effect, and a node leaves this list
    // when it lets the effect go or is destroyed.
    const std::vector<NiNode*>& GetAffectedNodes() const { return m_affectedNodes; }
    // Counts changes of the effect's values (colours, attenuation), so a
    // renderer that keeps derived state knows when to refresh it.
    void MarkAsChanged() { ++m_revision; }
    unsigned GetRevision() const { return m_revision; }

    // Opaque numbers some model files carry; not links.
    std::vector<uint32_t> m_affectedNodePointers;
    bool m_on = true;

protected:
    NiDynamicEffect() = default;
    // A copy lights no node until it is attached itself.
    NiDynamicEffect& operator=(const NiDynamicEffect& other) {
        m_affectedNodePointers = other.m_affectedNodePointers;
        m_on = other.m_on;
        m_revision = other.m_revision;
        return *this;
    }

private:
    friend class NiNode;
    std::vector<NiNode*> m_affectedNodes;
    unsigned m_revision = 0;
};
