#pragma once
// The seven shared base animations every NPC and creature of a kind plays:
// male and female, third (view 0) and first person (view 1), and the three
// "KnA" ones. Each keeps its model, its keyframes and its animation groups by
// group index. One set belongs to each store; a load fills it and clearing
// the store releases it. A sex of -1 gives null throughout.
#include "engine/NiNode.h"
#include "records/AnimGroupTables.h"

#include <cstdint>

class DataHandler;
class VRK3AnimGroup;
struct KeyframeEntry;

class BaseAnimations {
public:
    explicit BaseAnimations(DataHandler* handler) : handler_(handler) {}
    // Gives nothing back: the store releases the set while its loader lives.
    ~BaseAnimations() = default;
    BaseAnimations(const BaseAnimations&) = delete;
    BaseAnimations& operator=(const BaseAnimations&) = delete;

    // Null for a sex other than 0 and 1; a view other than 1 is third person.
    static const char* GetBaseAnimFileName(int32_t sex, int32_t view);
    static const char* GetKnAFileName(int32_t index);

    NiNode* GetBaseAnimRoot(int32_t sex, int32_t view) const;
    NiNode* GetKnARoot(int32_t index) const;
    KeyframeEntry* GetBaseAnimKF(int32_t sex, int32_t view) const;
    KeyframeEntry* GetKnAKF(int32_t index) const;
    VRK3AnimGroup* GetBaseAnimGroups(int32_t sex, int32_t view) const;
    VRK3AnimGroup* GetKnAAnimGroups(int32_t index) const;
    // The female slot falls back to the male one of the same view.
    VRK3AnimGroup* GetBaseAnimGroup(int32_t sex, int32_t view, uint8_t group) const;
    VRK3AnimGroup* GetKnAAnimGroup(int32_t index, uint8_t group) const;

    // Loads all seven and reports the groups the male and KnA animations lack
    // or must not have.
    void LoadBaseAnimations();
    void ClearBaseAnim3D(int32_t sex, int32_t view);
    void ClearKnA3D(int32_t index);
    void ReleaseBaseAnimKF(int32_t sex, int32_t view);
    void ReleaseKnAKF(int32_t index);
    // Whichever of the seven holds the root or the entry lets it go.
    void ClearAnimRoot(NiAVObject* root);
    void ReleaseAnimKF(KeyframeEntry* entry);
    void ReleaseAll();

private:
    struct BaseAnimation {
        RefPtr<NiNode> root;
        KeyframeEntry* keyframes = nullptr;
        VRK3AnimGroup* groups[AnimGroupCount] = {};
    };
    BaseAnimation* FindBaseAnim(int32_t sex, int32_t view);
    const BaseAnimation* FindBaseAnim(int32_t sex, int32_t view) const;
    void LoadBaseAnimation(BaseAnimation& slot, const char* file, const char* label);
    void ReleaseBaseAnim3D(BaseAnimation& slot);
    void ReleaseBaseAnimKeyframes(BaseAnimation& slot);

    DataHandler* handler_;
    BaseAnimation baseAnims_[2][2];
    BaseAnimation knaAnims_[3];
};

// The store's set, made on first use; null without a store.
BaseAnimations* GetBaseAnimations(DataHandler* handler);
// The store's set when it has one.
BaseAnimations* FindBaseAnimations(DataHandler* handler);
// Releases the store's set (clearing the store).
void ReleaseBaseAnimations(DataHandler* handler);
