#pragma once
// A node that keeps the animation nodes handed over to it and advances them in
// its own pass (UpdateManagedNodes), optionally skipping everything but the
// controllers of nodes that were not drawn and lie beyond a camera's far
// distance. Cells use managers as their scene nodes and run the pass every
// frame; the scene's normal update then leaves managed nodes alone.
//
// The managed array has no gaps: a removal moves the last entry into the freed
// index. It holds a reference to every node and is never stored or copied.
#include <vector>

#include "engine/NiNode.h"

class NiCamera;
class NiZVAnimationNode;

class NiZVAnimationManager : public NiNode {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiZVAnimationManager)
public:
    NiZVAnimationManager() = default;
    ~NiZVAnimationManager() override;

    // The manager's pass. A node held by nothing but the array, or no longer
    // "Animated", is dropped; one that was drawn (or any, without a camera) is
    // updated; one that was not drawn and lies beyond the camera's far distance
    // only runs its controllers.
    void UpdateManagedNodes(float time, const NiCamera* camera);

    // Appends the node (the array has no empty index to fill) and marks it
    // managed. Callers test the node's "Managed" bit first.
    void AddManagedNode(NiZVAnimationNode* node);
    bool RemoveManagedNode(NiZVAnimationNode* node);
    void RemoveManagedNodeAt(unsigned index);
    bool IsManaged(const NiZVAnimationNode* node) const;
    unsigned GetManagedCount() const { return unsigned(m_managed.size()); }
    NiZVAnimationNode* GetManagedAt(unsigned index) const;

    // Detaching a child first takes every animated animation node of its
    // subtree out of the array.
    RefPtr<NiAVObject> DetachChild(NiAVObject* child) override;
    RefPtr<NiAVObject> DetachChildAt(unsigned i) override;

    void GetViewerStrings(std::vector<std::string>& lines) const override;

protected:
    NiZVAnimationManager& operator=(const NiZVAnimationManager&) { return *this; }

private:
    void RemoveManagedSubtree(NiAVObject* object);
    int FindManaged(const NiZVAnimationNode* node) const;

    std::vector<RefPtr<NiZVAnimationNode>> m_managed;
};
