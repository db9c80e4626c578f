#pragma once
// Node that switches collision for its subtree (flag bit 5 set = on).

#include "engine/NiNode.h"

class NiCollisionSwitch : public NiNode {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiCollisionSwitch)
public:
    NiCollisionSwitch() = default;
    bool IsEqualTo(const NiObject* other) const override;
    enum : uint16_t { COLLISION_ON = 0x0020 };
    bool GetCollide() const { return (GetFlags() & COLLISION_ON) != 0; }
    void SetCollide(bool on) { SetFlagBits(COLLISION_ON, on); }
};
