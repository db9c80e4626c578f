/*
 * Binds the tracks of registered sequences to objects found by name under one root, then drives
 * their controllers on each update. A sequence must be added before it can be attached or given an
 * offset. Attach resolves the names once and stores the result, and Update works from those stored
 * bindings, so objects added or renamed later are picked up only by detaching and attaching again.
 * Bound objects are held by plain pointer and must outlive their bindings.
 */
#include "engine/NiKeyframeManager.h"

#include <algorithm>

#include "engine/NiKeyframeSequence.h"
#include "engine/NiTimeController.h"
#include "platform/AsciiCase.h"

namespace {

// Searches depth first, testing an object before its children and ignoring case, so among objects
// with equal names the first in that order wins.
NiAVObject* FindByName(NiAVObject* object, const std::string& name) {
    if (!object) return nullptr;
    if (platform::EqualsNoCase(object->GetName(), name)) return object;
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (const RefPtr<NiAVObject>& child : node->GetChildren())
            if (NiAVObject* found = FindByName(child.Get(), name)) return found;
    return nullptr;
}

} // namespace

// The returned pointer goes into m_entries and lasts only until a sequence is added or removed.
NiKeyframeManager::Entry* NiKeyframeManager::Find(const NiKeyframeSequence* sequence) {
    for (Entry& entry : m_entries)
        if (entry.sequence == sequence) return &entry;
    return nullptr;
}

const NiKeyframeManager::Entry* NiKeyframeManager::Find(const NiKeyframeSequence* sequence) const {
    return const_cast<NiKeyframeManager*>(this)->Find(sequence);
}

void NiKeyframeManager::AddSequence(NiKeyframeSequence* sequence) {
    // Null and already held sequences are ignored, which keeps at most one entry per sequence. A
    // new entry starts detached with offset 0.
    if (!sequence || Find(sequence)) return;
    Entry entry;
    entry.sequence = sequence;
    m_entries.push_back(std::move(entry));
}

void NiKeyframeManager::RemoveSequence(NiKeyframeSequence* sequence) {
    // The time offset goes with the entry, so a sequence added again starts at offset 0.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [sequence](const Entry& entry) { return entry.sequence == sequence; }),
                    m_entries.end());
}

bool NiKeyframeManager::HasSequence(const NiKeyframeSequence* sequence) const {
    return Find(sequence) != nullptr;
}

NiKeyframeSequence* NiKeyframeManager::FindSequence(const char* name) const {
    for (const Entry& entry : m_entries)
        if (name && entry.sequence->GetName() == name) return entry.sequence;
    return nullptr;
}

bool NiKeyframeManager::Attach(NiKeyframeSequence* sequence) {
    Entry* entry = Find(sequence);
    if (!entry) return false;
    // Returning early keeps the existing bindings and the place in the play order.
    if (entry->attached) return true;
    entry->bindings.clear();
    for (const NiKeyframeSequence::Track& track : sequence->GetTracks()) {
        // Tracks without a controller or without a matching object are skipped rather than failing
        // the attach, so a sequence can be attached with no bindings at all.
        if (!track.controller) continue;
        NiAVObject* target = FindByName(m_root, track.target);
        if (!target) continue;
        track.controller->SetTargetPointer(target);
        entry->bindings.emplace_back(track.controller, target);
    }
    entry->attached = true;
    // The number grows with each attach, so a sequence detached and attached again moves to the
    // end of the play order.
    entry->order = m_nextOrder++;
    return true;
}

bool NiKeyframeManager::Detach(NiKeyframeSequence* sequence) {
    Entry* entry = Find(sequence);
    if (!entry) return false;
    entry->attached = false;
    // Releases the controller references. The objects are not reset and stay in their last pose.
    entry->bindings.clear();
    return true;
}

bool NiKeyframeManager::IsAttached(const NiKeyframeSequence* sequence) const {
    const Entry* entry = Find(sequence);
    return entry && entry->attached;
}

void NiKeyframeManager::SetTimeOffset(NiKeyframeSequence* sequence, float offset) {
    if (Entry* entry = Find(sequence)) entry->offset = offset;
}

float NiKeyframeManager::GetTimeOffset(const NiKeyframeSequence* sequence) const {
    const Entry* entry = Find(sequence);
    return entry ? entry->offset : 0.0f;
}

void NiKeyframeManager::Update(float time) {
    std::vector<Entry*> attached;
    for (Entry& entry : m_entries)
        if (entry.attached) attached.push_back(&entry);
    // Sequences run in attach order, so when two drive the same object the values of the later one
    // remain.
    std::sort(attached.begin(), attached.end(),
              [](const Entry* a, const Entry* b) { return a->order < b->order; });
    for (Entry* entry : attached)
        for (auto& [controller, target] : entry->bindings) {
            // A controller has a single target, which another manager playing the same sequence
            // may have changed since Attach, so it is set again before each use.
            controller->SetTargetPointer(target);
            // At time 10, a sequence with offset -2 is evaluated at 8.
            controller->Update(time + entry->offset);
        }
}
