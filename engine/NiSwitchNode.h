/*
 * Selects one child of a node by number: GetActiveChild looks it up from m_index on each call, so
 * SetIndex needs no further update.
 */
#pragma once
// Node that draws and picks only its active child.

#include "engine/NiNode.h"

class NiSwitchNode : public NiNode {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiSwitchNode)
public:
    NiSwitchNode() = default;
    bool IsEqualTo(const NiObject* other) const override;
    unsigned GetIndex() const { return m_index; }
    void SetIndex(unsigned i) { m_index = i; }
    NiAVObject* GetActiveChild() const { return GetAt(m_index); }
    void OnDisplay(NiCullingProcess& culler) override;
    bool TestRay(NiPick& pick) override;

    uint32_t m_index = 0;
};
