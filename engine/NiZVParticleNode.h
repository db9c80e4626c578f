#pragma once
// An animation node that holds a particle system. "bFollow" (flag word bit
// 0x80) says whether the system moves with its parent. A non-following node
// takes its world position and scale from its parent once, at its first
// update, and then stays where it is in the world, so that particles already
// emitted are not dragged along; its particle controller then gets a dynamic
// bound. Ray tests never hit a particle node.
#include "engine/NiZVAnimationNode.h"

class NiParticleSystemController;

class NiZVParticleNode : public NiZVAnimationNode {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiZVParticleNode)
public:
    enum : uint16_t { FOLLOW = 0x0080 };

    // The loader's default instance follows; the flag word read decides.
    explicit NiZVParticleNode(bool follow = true) { SetFollow(follow); }

    bool GetFollow() const { return (GetFlags() & FOLLOW) != 0; }
    void SetFollow(bool on) { SetFlagBits(FOLLOW, on); }

    // The first particle-system controller of the object, else of its
    // children's subtrees (highest index first); null when there is none.
    static NiParticleSystemController* FindParticleController(NiObjectNET* object);
    // Sets "Dynamic Bound" of that controller; false when there is none.
    static bool SetDynamicBound(NiObjectNET* object, bool dynamic);

    void FinishLink() override;
    bool TestRay(NiPick& pick) override;
    void UpdateWorldData() override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

protected:
    NiZVParticleNode& operator=(const NiZVParticleNode&) { return *this; }
};
