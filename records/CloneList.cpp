/*
 * Keeps a count and a list of the clones of one model, where the count may exceed the list,
 * because null clones are counted but not listed.
 */
#include "records/CloneList.h"

#include "records/SceneHooks.h"
#include "records/VRK3Object.h"

#include <algorithm>

bool CloneList::AddClone(VRK3Object* clone) {
    ++count_;
    if (clone) clones_.push_back(clone);
    return true;
}

bool CloneList::Remove(VRK3Object* clone) {
    if (!clone) {
        if (count_ == 0) return false;
        --count_;
        return true;
    }
    const auto found = std::find(clones_.begin(), clones_.end(), clone);
    if (found == clones_.end()) return false;
    clones_.erase(found);
    --count_;
    return true;
}

void CloneList::Rebuild3D() {
    if (rebuilding_) return;
    rebuilding_ = true;
    // A clone's rebuild may not change this list; walk a copy all the same.
    const std::vector<VRK3Object*> clones = clones_;
    for (VRK3Object* clone : clones) {
        NiAVObject* old = clone->GetSceneNode();
        // The counted reference keeps the parent alive while its child is detached and replaced.
        RefPtr<NiNode> parent = old ? old->GetParent() : nullptr;
        if (parent) parent->DetachChild(old);
        // With the node set to null, the next GetSceneNode has to supply a new one instead of the
        // old.
        clone->SetSceneNode(nullptr);
        NiAVObject* fresh = clone->GetSceneNode();
        if (parent && fresh) parent->AttachChild(fresh, true);
    }
    UpdateWorldObjectRoot();
    rebuilding_ = false;
}
