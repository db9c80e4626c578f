#pragma once
// Plays keyframe sequences on a model: each sequence added to the manager can
// be attached (its controllers bound by name to the model's objects) or
// detached, and is evaluated at the manager's time plus its own offset, so
// that several sequences driving different bones play at different times.
// The manager holds no sequence: their owner outlives its use of them.
#include <vector>

#include "engine/NiNode.h"
#include "engine/NiTimeController.h"

class NiKeyframeSequence;

class NiKeyframeManager {
public:
    explicit NiKeyframeManager(NiNode* root) : m_root(root) {}
    NiKeyframeManager(const NiKeyframeManager&) = delete;
    NiKeyframeManager& operator=(const NiKeyframeManager&) = delete;

    NiNode* GetRoot() const { return m_root; }
    void AddSequence(NiKeyframeSequence* sequence);
    // Also detaches it.
    void RemoveSequence(NiKeyframeSequence* sequence);
    bool HasSequence(const NiKeyframeSequence* sequence) const;
    NiKeyframeSequence* FindSequence(const char* name) const;

    // False for a sequence the manager does not hold; attaching an attached
    // one changes nothing.
    bool Attach(NiKeyframeSequence* sequence);
    bool Detach(NiKeyframeSequence* sequence);
    bool IsAttached(const NiKeyframeSequence* sequence) const;
    void SetTimeOffset(NiKeyframeSequence* sequence, float offset);
    float GetTimeOffset(const NiKeyframeSequence* sequence) const;

    // Poses the bound objects: each attached sequence at time + its offset,
    // in the order they were attached.
    void Update(float time);

private:
    struct Entry {
        NiKeyframeSequence* sequence = nullptr;
        float offset = 0.0f;
        bool attached = false;
        unsigned order = 0;
        std::vector<std::pair<RefPtr<NiTimeController>, NiAVObject*>> bindings;
    };
    Entry* Find(const NiKeyframeSequence* sequence);
    const Entry* Find(const NiKeyframeSequence* sequence) const;

    NiNode* m_root;
    std::vector<Entry> m_entries;
    unsigned m_nextOrder = 0;
};
