#pragma once
// Grouping node: child slots (a slot may be empty, as in model files), and the
// effect list whose lights apply to the subtree. Its world bound grows to
// contain every child's.

#include <vector>

#include "engine/NiAVObject.h"
#include "engine/NiDynamicEffect.h"

class NiNode : public NiAVObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiNode)
public:
    NiNode() = default;
    explicit NiNode(unsigned reserveChildren) { m_children.reserve(reserveChildren); }
    ~NiNode() override;

    // Child slots. GetArrayCount counts slots, GetChildCount the filled ones.
    unsigned GetArrayCount() const { return unsigned(m_children.size()); }
    unsigned GetChildCount() const;
    NiAVObject* GetAt(unsigned i) const { return i < m_children.size() ? m_children[i].Get() : nullptr; }
    const std::vector<RefPtr<NiAVObject>>& GetChildren() const { return m_children; }
    // Attaches at the end, or in the first empty slot when firstAvailable. A
    // child that has another parent is detached from it first; this node or
    // one of its ancestors is refused (it would make the tree a loop).
    virtual void AttachChild(NiAVObject* child, bool firstAvailable = false);
    // Empties the child's slot; returns the child (null when not a child).
    virtual RefPtr<NiAVObject> DetachChild(NiAVObject* child);
    virtual RefPtr<NiAVObject> DetachChildAt(unsigned i);
    // Puts a child in slot i (growing the array); returns the old occupant.
    RefPtr<NiAVObject> SetAt(unsigned i, NiAVObject* child);
    void RemoveAllChildren();
    // Drops empty slots at the end.
    void CompactChildArray();

    // Effects (lights) applied to this subtree, in list order. An effect is
    // listed at most once; attaching one already listed changes nothing.
    const std::vector<RefPtr<NiDynamicEffect>>& GetEffectList() const { return m_effects; }
    void AttachEffect(NiDynamicEffect* effect);
    // Puts the effect before entry `index` (at the end when past it).
    void InsertEffect(unsigned index, NiDynamicEffect* effect);
    bool DetachEffect(NiDynamicEffect* effect);
    void DetachAllEffects();

    void UpdateDownwardPass(float time, bool runControllers, bool updateChildren) override;
    void UpdateUpwardPass() override;
    void UpdateControllers(float time) override;
    void UpdateWorldBound() override;
    void UpdatePropertiesDownward(const NiPropertyState& parentState) override;
    void UpdateEffectsDownward(const NiDynamicEffectState& parentState) override;
    void OnDisplay(NiCullingProcess& culler) override;
    bool TestRay(NiPick& pick) override;
    NiAVObject* GetObjectByName(const std::string& name) override;
    void UpdateWorldVertices() override;
    void FreeWorldVertices() override;
    void SetCulled(bool culled) override { NiAVObject::SetCulled(culled); }

    void FinishClone() const override;
    bool IsEqualTo(const NiObject* other) const override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

protected:
    NiNode& operator=(const NiNode&) { return *this; }
    bool WouldMakeCycle(const NiAVObject* child) const;

private:
    std::vector<RefPtr<NiAVObject>> m_children;
    std::vector<RefPtr<NiDynamicEffect>> m_effects;
};
