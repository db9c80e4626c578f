/*
 * Loads and hands out the shared base animations, one set per DataHandler in a map keyed by its
 * address. LoadBaseAnimation fills a slot through the handler's model loader: keyframes first,
 * then a group table pointing into them, then the model. The getters give null for a bad index or
 * an empty slot; what they return is borrowed and can be relied on only until the slot is released
 * or loaded again. Models and keyframes are released separately, and both go back to the loader,
 * so this has to happen while it exists.
 */
#include "records/BaseAnimations.h"

#include "records/AnimGroupParser.h"
#include "records/DataHandler.h"
#include "records/KeyframeExtraction.h"
#include "records/ModelHelperNodes.h"
#include "records/ModelLoader.h"
#include "records/Warnings.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace {

// The first index is the sex, the second the view; the slots in baseAnims_ use the same order.
const char* const kBaseAnimFiles[2][2] = {
    {"base_anim.nif", "base_anim.1st.nif"},
    {"base_anim_female.nif", "base_anim_female.1st.nif"},
};
const char* const kKnAFiles[3] = {"base_animKnA.nif", "base_animKnA.1st.nif", "heskari_swimKnA.nif"};

} // namespace

const char* BaseAnimations::GetBaseAnimFileName(std::int32_t sex, std::int32_t view) {
    if (sex != 0 && sex != 1) return nullptr;
    return kBaseAnimFiles[sex][view == 1 ? 1 : 0];
}

const char* BaseAnimations::GetKnAFileName(std::int32_t index) {
    return index >= 0 && index < 3 ? kKnAFiles[index] : nullptr;
}

BaseAnimations::BaseAnimation* BaseAnimations::FindBaseAnim(std::int32_t sex, std::int32_t view) {
    if (sex != 0 && sex != 1) return nullptr;
    return &baseAnims_[sex][view == 1 ? 1 : 0];
}

const BaseAnimations::BaseAnimation* BaseAnimations::FindBaseAnim(std::int32_t sex, std::int32_t view) const {
    // Shares the non-const search. The result is const again, so nothing is changed through the
    // cast.
    return const_cast<BaseAnimations*>(this)->FindBaseAnim(sex, view);
}

NiNode* BaseAnimations::GetBaseAnimRoot(std::int32_t sex, std::int32_t view) const {
    const BaseAnimation* slot = FindBaseAnim(sex, view);
    return slot ? slot->root.Get() : nullptr;
}

NiNode* BaseAnimations::GetKnARoot(std::int32_t index) const {
    return index >= 0 && index < 3 ? knaAnims_[index].root.Get() : nullptr;
}

KeyframeEntry* BaseAnimations::GetBaseAnimKF(std::int32_t sex, std::int32_t view) const {
    const BaseAnimation* slot = FindBaseAnim(sex, view);
    return slot ? slot->keyframes : nullptr;
}

KeyframeEntry* BaseAnimations::GetKnAKF(std::int32_t index) const {
    return index >= 0 && index < 3 ? knaAnims_[index].keyframes : nullptr;
}

VRK3AnimGroup* BaseAnimations::GetBaseAnimGroups(std::int32_t sex, std::int32_t view) const {
    KeyframeEntry* entry = GetBaseAnimKF(sex, view);
    return entry ? entry->groups : nullptr;
}

VRK3AnimGroup* BaseAnimations::GetKnAAnimGroups(std::int32_t index) const {
    KeyframeEntry* entry = GetKnAKF(index);
    return entry ? entry->groups : nullptr;
}

VRK3AnimGroup* BaseAnimations::GetBaseAnimGroup(std::int32_t sex, std::int32_t view,
                                                std::uint8_t group) const {
    const BaseAnimation* slot = FindBaseAnim(sex, view);
    // The group is unsigned, so only the upper bound needs a test.
    if (!slot || group >= AnimGroupCount) return nullptr;
    if (slot->groups[group]) return slot->groups[group];
    // Sex 0 has a slot for any view, so this needs no null test. A female first-person request (1,
    // 1) reads slot (0, 1); a male request reads its own empty entry again and gives null.
    return FindBaseAnim(0, view)->groups[group];
}

VRK3AnimGroup* BaseAnimations::GetKnAAnimGroup(std::int32_t index, std::uint8_t group) const {
    if (index < 0 || index >= 3 || group >= AnimGroupCount) return nullptr;
    return knaAnims_[index].groups[group];
}

void BaseAnimations::ReleaseBaseAnim3D(BaseAnimation& slot) {
    // The loader is told while the slot still holds its reference, so the pointer passed is alive.
    // Without a loader the reference is just dropped.
    if (slot.root && handler_ && handler_->GetModelLoader())
        handler_->GetModelLoader()->ReleaseNIF(slot.root.Get());
    slot.root.Reset();
}

void BaseAnimations::ReleaseBaseAnimKeyframes(BaseAnimation& slot) {
    if (slot.keyframes && handler_ && handler_->GetModelLoader())
        handler_->GetModelLoader()->ReleaseKF(slot.keyframes);
    slot.keyframes = nullptr;
    // The table points at groups of the entry just given up, so it must not outlive it.
    for (VRK3AnimGroup*& group : slot.groups)
        group = nullptr;
}

void BaseAnimations::ClearBaseAnim3D(std::int32_t sex, std::int32_t view) {
    if (BaseAnimation* slot = FindBaseAnim(sex, view)) ReleaseBaseAnim3D(*slot);
}

void BaseAnimations::ClearKnA3D(std::int32_t index) {
    if (index >= 0 && index < 3) ReleaseBaseAnim3D(knaAnims_[index]);
}

void BaseAnimations::ReleaseBaseAnimKF(std::int32_t sex, std::int32_t view) {
    if (BaseAnimation* slot = FindBaseAnim(sex, view)) ReleaseBaseAnimKeyframes(*slot);
}

void BaseAnimations::ReleaseKnAKF(std::int32_t index) {
    if (index >= 0 && index < 3) ReleaseBaseAnimKeyframes(knaAnims_[index]);
}

void BaseAnimations::ClearAnimRoot(NiAVObject* root) {
    // A null root would match every empty slot.
    if (!root) return;
    // The scan goes on after a match, so every slot sharing the root lets it go.
    for (auto& row : baseAnims_)
        for (BaseAnimation& slot : row)
            if (slot.root.Get() == root) ReleaseBaseAnim3D(slot);
    for (BaseAnimation& slot : knaAnims_)
        if (slot.root.Get() == root) ReleaseBaseAnim3D(slot);
}

// Each slot holding the entry releases it once, just as each got it by its own LoadKF call.
void BaseAnimations::ReleaseAnimKF(KeyframeEntry* entry) {
    if (!entry) return;
    for (auto& row : baseAnims_)
        for (BaseAnimation& slot : row)
            if (slot.keyframes == entry) ReleaseBaseAnimKeyframes(slot);
    for (BaseAnimation& slot : knaAnims_)
        if (slot.keyframes == entry) ReleaseBaseAnimKeyframes(slot);
}

void BaseAnimations::ReleaseAll() {
    for (auto& row : baseAnims_)
        for (BaseAnimation& slot : row) {
            ReleaseBaseAnimKeyframes(slot);
            ReleaseBaseAnim3D(slot);
        }
    for (BaseAnimation& slot : knaAnims_) {
        ReleaseBaseAnimKeyframes(slot);
        ReleaseBaseAnim3D(slot);
    }
}

void BaseAnimations::LoadBaseAnimation(BaseAnimation& slot, const char* file, const char* label) {
    // The old contents go first, so a failed load leaves the slot empty rather than with the
    // previous animation.
    ReleaseBaseAnimKeyframes(slot);
    ReleaseBaseAnim3D(slot);
    ModelLoader* loader = handler_ ? handler_->GetModelLoader() : nullptr;
    if (!loader || !EnsureKeyframeFile(file)) return;
    slot.keyframes = loader->LoadKF(file, label);
    if (slot.keyframes)
        for (VRK3AnimGroup* group = slot.keyframes->groups; group; group = group->GetNext())
            slot.groups[group->GetGroup()] = group;
    const std::string model = MakeKeyframeFileName(file, "NIF", false);
    NiNode* root = loader->LoadNIF(model.c_str());
    // The keyframes and groups stay in the slot even when the model cannot be loaded, so a null
    // root does not mean an empty slot.
    if (!root) return;
    root->SetName(file);
    RemoveHelperNodes(root, true);
    // Comes after the helper nodes are removed, so that world transforms and bounds are computed
    // from what is left.
    root->Update(0.0f);
    slot.root = root;
}

namespace {

// The reference binds only to an array of exactly 150, so a change of AnimGroupCount has to be
// repeated here. Requirement code 1 means the group must exist, 255 that it must not; other codes
// are not reported.
void CheckRequiredGroups(VRK3AnimGroup* const (&groups)[150], int view, const char* file) {
    for (int group = 0; group < AnimGroupCount; ++group) {
        const uint8_t code = GetAnimGroupRequirement(group, view);
        if (code == 1 && !groups[group])
            ReportWarning("Missing required anim group (%s) in \"%s\".\r\n", AnimGroupNames[group], file);
        else if (code == 255 && groups[group])
            ReportWarning("Please remove anim group (%s) in \"%s\".\r\n", AnimGroupNames[group], file);
    }
}

} // namespace

void BaseAnimations::LoadBaseAnimations() {
    for (int sex = 0; sex < 2; ++sex)
        for (int view = 0; view < 2; ++view) {
            const char* file = GetBaseAnimFileName(sex, view);
            LoadBaseAnimation(baseAnims_[sex][view], file, sex ? "Female Base Anim" : "Male Base Anim");
            // The female animations fall back to the male ones, so only those are tested.
            if (sex == 0) CheckRequiredGroups(baseAnims_[sex][view].groups, view, file);
        }
    for (int index = 0; index < 3; ++index) {
        LoadBaseAnimation(knaAnims_[index], GetKnAFileName(index), GetKnAFileName(index));
        // Of the three only the first is held to the requirements, and to those of view 0.
        if (index == 0) CheckRequiredGroups(knaAnims_[0].groups, 0, GetKnAFileName(0));
    }
}

namespace {

// Because the key is an address, a store has to release its set before it goes; a later store at
// the same address would otherwise inherit the old one.
std::unordered_map<const DataHandler*, std::unique_ptr<BaseAnimations>>& Sets() {
    static std::unordered_map<const DataHandler*, std::unique_ptr<BaseAnimations>> sets;
    return sets;
}

} // namespace

BaseAnimations* GetBaseAnimations(DataHandler* handler) {
    if (!handler) return nullptr;
    // operator[] inserts an empty pointer for an unknown store, which is filled right below.
    std::unique_ptr<BaseAnimations>& set = Sets()[handler];
    if (!set) set = std::make_unique<BaseAnimations>(handler);
    return set.get();
}

BaseAnimations* FindBaseAnimations(DataHandler* handler) {
    auto found = Sets().find(handler);
    return found == Sets().end() ? nullptr : found->second.get();
}

void ReleaseBaseAnimations(DataHandler* handler) {
    auto found = Sets().find(handler);
    if (found == Sets().end()) return;
    // Has to precede the erase: destroying the set drops its root references but tells the loader
    // nothing.
    found->second->ReleaseAll();
    Sets().erase(found);
}
